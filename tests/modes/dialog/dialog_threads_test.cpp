#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "console/output_sink.hpp"
#include "language/neural.hpp"
#include "modes/dialog/dialog_task.hpp"
#include "tests/modes/dialog/dialog_fixture.hpp"
#include "tests/support/center_fixture.hpp"
#include "tests/support/screen.hpp"

namespace vx::center {
namespace {

using namespace std::chrono_literals;
using dialog_task::Dialog_Proc;
using dialog_task::Dialog_Settings;
using test::Eventually;

// Shortens the clock and the call limits so that the tests end quickly. The self-talk period is
// left to the test: a few milliseconds keep the deamon busy, an hour keeps it out of the way.
Dialog_Settings Fast(std::chrono::milliseconds self_talk) {
  Dialog_Settings settings;
  settings.Clock_Tick = 5ms;
  settings.Self_Talk = self_talk;
  settings.Answer_Limit = 100ms;
  settings.Update_Limit = 200ms;
  return settings;
}

// A center whose dialog mode is the real one, on a network of its own.
class Dialog_Thread_Test : public test::Center_Test {
 protected:
  // Builds the center around a dialog that owns the fake network, and keeps a plain pointer to the
  // fake for counting its queries.
  Dialog_Proc& Make_Dialog(std::chrono::milliseconds self_talk) {
    auto network = std::make_unique<test::Fake_Network>();
    // Taken before the move below, which empties the local pointer but leaves the object at its
    // address.
    network_ = network.get();
    // A lambda that captured the unique_ptr itself could not be copied. The shared holder can be,
    // and the network is moved out of it when the dialog is made, so the factory can supply a
    // network for one dialog only.
    auto owned = std::make_shared<std::unique_ptr<test::Fake_Network>>(std::move(network));
    Make([owned, self_talk](Center_Record& center, Mode_Type mode) -> std::unique_ptr<mode_task::Mode_Task> {
      if (mode != Mode_Type::DIALOG_MODE) return stand_in_modes::Make_Stand_In(center, mode);
      return std::make_unique<Dialog_Proc>(center, Fast(self_talk), std::move(*owned));
    });
    return dynamic_cast<Dialog_Proc&>(Center().dialog_proc());
  }
  // Not owned: it is valid as long as the dialog that holds the network.
  test::Fake_Network* network_ = nullptr;
};

TEST_F(Dialog_Thread_Test, The_Deamon_Is_Silent_While_The_Dialog_Is_Suspended) {
  Dialog_Proc& dialog = Make_Dialog(10ms);
  // Start is called directly here, not through the center's own keys, so the test sets the current
  // mode itself.
  Center().Mode.store(Mode_Type::DIALOG_MODE);
  ASSERT_EQ(dialog.Start(u""), task::Call_Status::SERVED);
  // Not armed before a sentence is sent.
  EXPECT_FALSE(dialog.Deamon_Armed());
  dialog.Key(u'a');
  dialog.Key(u'\n');
  EXPECT_TRUE(dialog.Deamon_Armed());
  // The sentence accounts for two queries. Reaching six takes further exchanges, which the deamon
  // must have started.
  ASSERT_TRUE(Eventually([&] { return network_->Asked() >= 6; }));
  ASSERT_EQ(dialog.Suspend(), task::Call_Status::SERVED);
  EXPECT_TRUE(dialog.Deamon_Inhibited());
  // Read after Suspend was served, so an exchange that was still running before it is already
  // counted.
  const int asked = network_->Asked();
  // Ten self-talk periods of 10 ms, enough for a deamon that was not held back to show itself.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(network_->Asked(), asked);
  // A Start while idle leaves the deamon inhibited; Resume frees it.
  ASSERT_EQ(dialog.Start(u""), task::Call_Status::SERVED);
  EXPECT_TRUE(dialog.Deamon_Inhibited());
  ASSERT_EQ(dialog.Resume(), task::Call_Status::SERVED);
  // An exchange makes two queries, so more than two new ones means that the deamon is going round
  // again.
  EXPECT_TRUE(Eventually([&] { return network_->Asked() > asked + 2; }));
}

TEST_F(Dialog_Thread_Test, Halt_Ends_The_Clock_Then_The_Dialog) {
  Dialog_Proc& dialog = Make_Dialog(1ms);
  Center().Mode.store(Mode_Type::DIALOG_MODE);
  ASSERT_EQ(dialog.Start(u""), task::Call_Status::SERVED);
  // An empty line is a sentence as well, and sending it is enough to arm the deamon.
  dialog.Key(u'\n');
  // The deamon calls Answer all the time: the halt meets it mid-call.
  ASSERT_TRUE(Eventually([&] { return network_->Asked() >= 10; }));
  ASSERT_EQ(dialog.Halt(), task::Call_Status::SERVED);
  ASSERT_TRUE(Eventually([&] { return dialog.Is_Terminated(); }));
  // Read once the dialog has terminated, when both halt messages have been written and their order
  // is final.
  const std::string output = Output();
  const std::size_t clock = output.find("Clocking halted\n");
  const std::size_t halted = output.find("Dialog halted\n");
  ASSERT_NE(clock, std::string::npos);
  ASSERT_NE(halted, std::string::npos);
  EXPECT_LT(clock, halted);
}

TEST(Deamon_Network, Halt_Is_Taken_While_The_Dialog_Never_Answers) {
  // A dialog busy for good: the deamon's calls of Answer time out.
  enum class Never : std::uint8_t { Answer };
  task::Task<Never> busy;
  // The task sleeps for an hour and never accepts Answer, so each call made to it must run into
  // its time limit.
  busy.Start([&] { busy.Delay(std::chrono::hours(1)); });
  std::atomic<int> tries{0};
  // The deamon is declared after the task and the counter that its callback uses, so it is
  // destroyed before them.
  dialog_task::Deamon_Network deamon(
      1ms, [] { return true; },
      [&] {
        ++tries;
        // The 20 ms limit is what returns control to the deamon. Without it the first call would
        // block and Halt could not be taken.
        busy.Call(Never::Answer, [] {}, 20ms);
      });
  // A second try proves that the first call gave up and that the deamon went on.
  ASSERT_TRUE(Eventually([&] { return tries.load() >= 2; }));
  EXPECT_EQ(deamon.Halt(), task::Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return deamon.Is_Terminated(); }));
}

TEST(Deamon_Network, Update_Makes_The_Two_Retraining_Samples) {
  // With a period of an hour and a condition that is false the deamon does not talk by itself,
  // which leaves Update as the one thing tested.
  dialog_task::Deamon_Network deamon(1h, [] { return false; }, [] {});
  // Three different vectors, so that a swapped pair would be noticed.
  const dialog_request::Vector answer_2{1, 0}, question{0, 1}, answer_1{1, 1};
  dialog_request::Samples_Set samples;
  ASSERT_EQ(deamon.Update(answer_2, question, answer_1, samples, 1s), task::Call_Status::SERVED);
  ASSERT_EQ(samples.size(), 2U);
  EXPECT_EQ(samples[0].Input, answer_2);
  EXPECT_EQ(samples[0].Output, question);
  EXPECT_EQ(samples[1].Input, question);
  EXPECT_EQ(samples[1].Output, answer_1);
}

TEST_F(Dialog_Thread_Test, A_Sentence_Typed_Through_The_Center_Gets_Two_Answers) {
  // An hour between self-talks keeps the deamon from adding lines under the two answers checked
  // below.
  Make_Dialog(1h);
  Start_In(1);
  Type(u"bonjour toi.\r");
  test::Screen screen(Lines, Columns);
  ASSERT_TRUE(Eventually([&] {
    // Take empties the sink, so each piece has to go to the same screen for the picture to build
    // up.
    screen.Feed(sink_->Take());
    return screen.Text().find("answer 2") != std::string::npos;
  }));
  // The dialog frame starts at row 22, so its first text row is 23. Skipping two characters passes
  // over the borders to column 3.
  EXPECT_EQ(screen.Row(23).substr(2, 12), "bonjour toi.");
  EXPECT_EQ(screen.Row(24).substr(2, 8), "answer 1");
  EXPECT_EQ(screen.Row(25).substr(2, 8), "answer 2");
  // A digit rings the bell and changes nothing on the screen; the title-bar
  // clock (row 2) ticks on by itself.
  const auto without_clock = [&screen] {
    std::string rows;
    for (int line = 1; line <= Lines; ++line)
      if (line != 2) rows += screen.Row(line) + '\n';
    return rows;
  };
  const std::string before = without_clock();
  Type(u"3");
  // A drained input means that the key was read, not that it was answered, so the bell is awaited
  // separately.
  ASSERT_TRUE(Eventually([&] { return input_->Drained(); }));
  std::string bytes;
  ASSERT_TRUE(Eventually([&] {
    // Collected over the polls, because a piece taken without the bell must still reach the screen
    // before the comparison.
    bytes += sink_->Take();
    return bytes.find('\a') != std::string::npos;
  }));
  screen.Feed(bytes);
  EXPECT_EQ(without_clock(), before);
}

// The fake's answers, with a retraining of a small real network that goes on
// until it is stopped.
class Learning_Network : public test::Fake_Network {
 public:
  explicit Learning_Network(std::filesystem::path weights) : network_(Settings(std::move(weights))) {}
  void Retrain(const dialog_request::Samples_Set& samples, const std::atomic<bool>& stop) override {
    // Set before the training begins, so the test can tell that a retraining is under way.
    started.store(true);
    // The epochs' progress lines have no place on the screen.
    console::Output_Batch quiet;
    // The huge epoch count with a target of 0.0 keeps the training going for longer than any test,
    // so in practice the stop flag ends it.
    network_.Train(samples, 1'000'000'000, false, 0.0L, &stop);
    quiet.Drop();
    // Reached once Train has returned. While it is false, the training is still running or has not
    // begun.
    ended.store(true);
  }
  // Atomic because the retraining sets the flags while the test's thread reads them.
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};

 private:
  // Static because it is called from the initializer of network_, before the object is complete.
  static neural::Neural_Settings Settings(std::filesystem::path weights) {
    neural::Neural_Settings settings;
    settings.Num_Inputs = 8;
    settings.Num_Outputs = 8;
    settings.Num_Patterns = 2;
    settings.Weights_Filename = std::move(weights);
    settings.Workers = 0;
    return settings;
  }
  neural::Neural network_;
};

TEST_F(Dialog_Thread_Test, Keys_Echo_During_A_Retraining_And_Halt_Stops_It_With_A_Whole_Weights_File) {
  const std::filesystem::path weights = home_.Path() / "dialog.wgt2";
  auto owned = std::make_shared<std::unique_ptr<Learning_Network>>(std::make_unique<Learning_Network>(weights));
  // Bound before the factory moves the pointer out. The object does not move, so the reference
  // holds while the dialog lives.
  Learning_Network& network = **owned;
  Make([owned](Center_Record& center, Mode_Type mode) -> std::unique_ptr<mode_task::Mode_Task> {
    if (mode != Mode_Type::DIALOG_MODE) return stand_in_modes::Make_Stand_In(center, mode);
    return std::make_unique<Dialog_Proc>(center, Fast(1h), std::move(*owned));
  });
  Start_In(1);
  Type(u"bonjour toi.\r");
  test::Screen screen(Lines, Columns);
  // The answers are shown while the network learns from them.
  ASSERT_TRUE(Eventually([&] {
    // Both conditions are needed: the answers may appear before the training has started.
    screen.Feed(sink_->Take());
    return screen.Text().find("answer 2") != std::string::npos && network.started.load();
  }));
  Type(u"encore");
  ASSERT_TRUE(Eventually([&] {
    screen.Feed(sink_->Take());
    return screen.Text().find("encore") != std::string::npos;
  }));
  // "encore" was echoed while the training still ran, so the keys are not held up by it.
  EXPECT_FALSE(network.ended.load()) << "the keys did not wait for the retraining";
  ASSERT_EQ(Center().dialog_proc().Halt(), task::Call_Status::SERVED);
  // Checked without waiting: when Halt returns, the training must already have stopped.
  EXPECT_TRUE(network.ended.load()) << "halt waits for the retraining to stop";
  // Whole: the file reads back as a set of weights of the network's size.
  neural::Neural_Settings check;
  // The sizes must match those of Learning_Network, because the file is checked against the
  // network that reads it.
  check.Num_Inputs = 8;
  check.Num_Outputs = 8;
  check.Weights_Filename = weights;
  EXPECT_NO_THROW(neural::Neural(check).Weights());
}

}  // namespace
}  // namespace vx::center
