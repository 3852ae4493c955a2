#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "console/ansi_console.hpp"
#include "console/output_sink.hpp"

namespace vx::console {
namespace {

class Output_Batch_Test : public ::testing::Test {
 protected:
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

}  // namespace
}  // namespace vx::console
