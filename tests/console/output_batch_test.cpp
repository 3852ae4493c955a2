/*
 * Checks that console output put while a batch is open is held back for its own thread and reaches
 * the sink as one write. The fixture swaps in a capturing sink and puts the former one back, and
 * the tests compare the bytes taken with the number of writes. Taking the bytes does not reset
 * that number, so it adds up over a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "console/ansi_console.hpp"
#include "console/output_sink.hpp"

namespace vx::console {
namespace {

class Output_Batch_Test : public ::testing::Test {
 protected:
  // sink_ is declared before previous_, so it is already made when Set_Sink installs it.
  Output_Batch_Test() : sink_(std::make_shared<Capture_Sink>()), previous_(Set_Sink(sink_)) {}
  ~Output_Batch_Test() override { Set_Sink(previous_); }
  std::shared_ptr<Capture_Sink> sink_;
  std::shared_ptr<Output_Sink> previous_;
};

TEST_F(Output_Batch_Test, Gathers_A_Threads_Frames_Into_One_Write) {
  {
    Output_Batch batch;
    ansi_console::Put(u"a");
    {
      Output_Batch inner;
      ansi_console::Put(u"b");
    }
    ansi_console::Beep();
    // Another thread's output is not held back by this one's batch.
    std::thread([] { ansi_console::Put(u"other"); }).join();
    EXPECT_EQ(sink_->Writes(), 1U);
    EXPECT_EQ(sink_->Take(), "other");
  }
  // The end of the inner batch wrote nothing; only the outer one adds a write, 1 + 1 = 2.
  EXPECT_EQ(sink_->Writes(), 2U);
  EXPECT_EQ(sink_->Take(), "ab\a");
  ansi_console::Put(u"c");
  EXPECT_EQ(sink_->Writes(), 3U);
}

TEST_F(Output_Batch_Test, Flush_Writes_What_Was_Gathered) {
  Output_Batch batch;
  ansi_console::Put(u"x");
  batch.Flush();
  batch.Flush();
  EXPECT_EQ(sink_->Take(), "x");
  EXPECT_EQ(sink_->Writes(), 1U);
}

TEST_F(Output_Batch_Test, Drop_Forgets_What_Was_Gathered) {
  {
    Output_Batch quiet;
    ansi_console::Put(u"progress");
    {
      Output_Batch joined;
      ansi_console::Put(u" more");
      joined.Drop();
    }
    quiet.Drop();
    // A drop does not close the batch: this text is still gathered and goes out when quiet ends.
    ansi_console::Put(u"kept");
  }
  EXPECT_EQ(sink_->Take(), "kept");
  EXPECT_EQ(sink_->Writes(), 1U);
}

TEST_F(Output_Batch_Test, A_Filter_Shapes_What_Is_Written_And_Nothing_Is_No_Write) {
  {
    Output_Batch batch([](std::string_view bytes) { return std::string(bytes.size(), '*'); });
    ansi_console::Put(u"abc");
    // Within an open batch this filter has no say: the outer one masks all 3 + 1 characters.
    Output_Batch joined([](std::string_view) { return std::string("ignored"); });
    ansi_console::Put(u"d");
  }
  EXPECT_EQ(sink_->Take(), "****");
  {
    Output_Batch batch([](std::string_view) { return std::string(); });
    ansi_console::Put(u"unchanged");
  }
  EXPECT_EQ(sink_->Writes(), 1U);
}

}  // namespace
}  // namespace vx::console
