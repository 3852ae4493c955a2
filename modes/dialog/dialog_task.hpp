#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>

#include "center/mode_task.hpp"
#include "core/errors.hpp"
#include "core/task.hpp"
#include "modes/dialog/dialog_request.hpp"
#include "modes/dialog/dialog_view.hpp"

namespace vx::center {
class Center_Record;
}

// The dialog mode: the user types sentences on one input line; each is sent
// to the retraining network, whose two chained answers are shown beside the
// conversation, the training samples and the word glossary. A clock ticks in
// the title bar and, once a first sentence was sent, a deamon makes the
// network talk on by itself after a long silence.
namespace vx::center::dialog_task {

using dialog_request::Vector;

// Every delay and size of the dialog's threads.
struct Dialog_Settings {
  std::chrono::milliseconds Clock_Tick{1000};    // the title-bar clock
  std::chrono::milliseconds Self_Talk{90'000};   // silence before the network talks on
  std::chrono::milliseconds Answer_Limit{500};   // the deamon's wait for the dialog
  std::chrono::milliseconds Update_Limit{1000};  // the dialog's wait for the deamon
  int Retrain_Epochs = 100;
};

// What the editor needs of the center.
struct Editor_Links {
  std::function<errors::Mode_Type()> Mode = [] { return errors::Mode_Type::DIALOG_MODE; };
  std::function<void(bool)> Set_Escape = [](bool) {};
};

// The dialog's state and every entry's work, without threads: the thread
// below calls one operation per entry. Every drawing happens under the
// dialog lock, each in one write.
class Dialog_Editor {
 public:
  // Windows are the window records of frames 1 .. 8; every reference must
  // outlive the editor.
  Dialog_Editor(const window::Window& layer, std::array<window::Window_Record*, 8> windows, int lines, int columns,
                dialog_request::Dialog_Network& network, dialog_request::Answer_Slots slots,
                dialog_view::View_Links view_links = {}, Editor_Links links = {},
                dialog_request::Deamon_Update update = {}, dialog_request::Learning learning = {});

  // Start while idle: the whole screen, then Input's turn (when not empty).
  void Start(std::u16string_view input);
  // Start while active: the skeleton and the side pane again.
  void Restart();
  void Resume();
  // Form feed.
  void Clear_And_Redraw();
  void Key(char16_t c);
  void Key_Page_Down();
  void Key_Page_Up();
  void Key_Up();
  void Key_Down();
  void Key_Left();
  void Key_Right();
  void Key_Home();
  void Key_End();
  void Key_Insert();
  void Key_Delete();
  void Escape_Pending(bool pending);
  void Answer();
  // The clock in the title bar.
  void Tick(std::chrono::system_clock::time_point now);

  const dialog_view::Dialog_State& State() const { return state_; }
  dialog_view::Dialog_View& View() { return view_; }
  dialog_request::Dialog_Requests& Requests() { return requests_; }
  const dialog_request::Dialog_Requests& Requests() const { return requests_; }
  dialog_view::Dialog_Lock& Lock() { return lock_; }

 private:
  // The whole screen afresh, whatever drew on it last; the lock held.
  void Draw_Screen();
  // The conversation from its first row, then the input line if any.
  void Put_Conversation();
  // What follows every key: the conversation, the status panel, the input line.
  void Final_Redraw();
  void Bell();
  void Edit(char16_t c);
  void Toggle_Side_Pane();
  void Scroll_Redraw();
  void Side_Redraw();

  dialog_view::Dialog_State state_;
  dialog_view::Dialog_Lock lock_;
  dialog_view::Dialog_View view_;
  dialog_request::Answer_Slots slots_;
  Editor_Links links_;
  dialog_request::Dialog_Requests requests_;
};

// The title-bar clock: paused, or ticking every Tick while running.
class Clock_Tasking {
 public:
  enum class Entry : std::uint8_t { Halt, Pause, Run };
  // On_Tick draws the time; On_Halt writes the halted message.
  Clock_Tasking(std::chrono::milliseconds tick, std::function<void()> on_tick, std::function<void()> on_halt);
  Clock_Tasking(const Clock_Tasking&) = delete;
  Clock_Tasking& operator=(const Clock_Tasking&) = delete;

  // The halted message is written before the caller goes on.
  task::Call_Status Halt() { return task_.Call(Entry::Halt, [this] { on_halt_(); }); }
  task::Call_Status Pause() { return task_.Call(Entry::Pause, [this] { running_ = false; }); }
  task::Call_Status Run() { return task_.Call(Entry::Run, [this] { running_ = true; }); }
  bool Is_Terminated() const { return task_.Is_Terminated(); }

 private:
  void Body();
  const std::chrono::milliseconds tick_;
  const std::function<void()> on_tick_;
  const std::function<void()> on_halt_;
  bool running_ = false;
  task::Task<Entry> task_;
};

// Keeps the two samples of the last exchange and, after Self_Talk without
// an update, asks the dialog to talk on while Should_Talk holds.
class Deamon_Network {
 public:
  enum class Entry : std::uint8_t { Update, Halt };
  // Answer is the dialog's entry, called with a time limit: a dialog that
  // does not take it in time (it may be halting) leaves the deamon free.
  Deamon_Network(std::chrono::milliseconds self_talk, std::function<bool()> should_talk,
                 std::function<void()> answer);
  Deamon_Network(const Deamon_Network&) = delete;
  Deamon_Network& operator=(const Deamon_Network&) = delete;

  // Sample 1: second answer in, question out; sample 2: question in, first
  // answer out. Samples receives the pair.
  task::Call_Status Update(const Vector& answer_2, const Vector& question, const Vector& answer_1,
                           dialog_request::Samples_Set& samples, std::optional<task::Time_Span> limit);
  task::Call_Status Halt() { return task_.Call(Entry::Halt, [] {}); }
  bool Is_Terminated() const { return task_.Is_Terminated(); }

 private:
  void Body();
  const std::chrono::milliseconds self_talk_;
  const std::function<bool()> should_talk_;
  const std::function<void()> answer_;
  dialog_request::Samples_Set samples_;
  task::Task<Entry> task_;
};

// The dialog's retraining, beside the keys: the answers are shown and the
// line edits while the network learns from the last exchange. One
// retraining at a time; a new one waits for the one under way.
class Retraining {
 public:
  enum class Entry : std::uint8_t { Learn, Wait };
  explicit Retraining(dialog_request::Dialog_Network& network);
  Retraining(const Retraining&) = delete;
  Retraining& operator=(const Retraining&) = delete;
  // Stops the retraining under way at its next epoch.
  ~Retraining();

  // Starts a retraining on Samples once the one under way has ended.
  void Learn(dialog_request::Samples_Set samples);
  // Returns once no retraining runs.
  void Wait();
  // Ends the retraining under way at the end of its epoch, its weights file
  // whole, and every later one at its first: the mode is halting.
  void Stop() { stop_.store(true); }
  bool Running() const { return running_.load(); }
  // The last retraining's failure to keep what it learnt, once.
  std::optional<std::u16string> Take_Failure();

 private:
  void Body();
  dialog_request::Dialog_Network& network_;
  std::mutex failure_mutex_;
  std::optional<std::u16string> failure_;  // under failure_mutex_
  dialog_request::Samples_Set samples_;  // the one asked for, set in the rendezvous
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  task::Task<Entry> task_;
};

// dialog_proc: the editor on the mode frame, with its clock, deamon and retraining.
class Dialog_Proc : public mode_task::Mode_Task {
 public:
  // Network: the program's (the Hander's retraining network) when null.
  Dialog_Proc(Center_Record& center, Dialog_Settings settings = {},
              std::unique_ptr<dialog_request::Dialog_Network> network = nullptr);
  ~Dialog_Proc() override;

  // The deamon's entry: one more exchange of the network with itself.
  task::Call_Status Answer(std::optional<task::Time_Span> limit = std::nullopt);

  // For tests: read on any thread.
  bool Deamon_Inhibited() const { return inhibited_.load(); }
  bool Deamon_Armed() const { return editor_.Requests().Deamon_Armed(); }
  // For tests: the editor, touched only while the thread waits.
  Dialog_Editor& Editor() { return editor_; }

 private:
  void On_Start(std::u16string_view input) override;
  void On_Resume() override;
  bool On_Suspend() override;
  void On_Halt() override;
  void On_Key(char16_t c) override { editor_.Key(c); }
  void On_Key_Page_Down() override { editor_.Key_Page_Down(); }
  void On_Key_Page_Up() override { editor_.Key_Page_Up(); }
  void On_Key_Up() override { editor_.Key_Up(); }
  void On_Key_Down() override { editor_.Key_Down(); }
  void On_Key_Left() override { editor_.Key_Left(); }
  void On_Key_Right() override { editor_.Key_Right(); }
  void On_Key_Home() override { editor_.Key_Home(); }
  void On_Key_End() override { editor_.Key_End(); }
  void On_Key_Insert() override { editor_.Key_Insert(); }
  void On_Key_Delete() override { editor_.Key_Delete(); }
  void On_Escape_Pending(bool pending) override { editor_.Escape_Pending(pending); }

  const Dialog_Settings settings_;
  std::unique_ptr<dialog_request::Dialog_Network> network_;
  std::atomic<bool> inhibited_{false};
  bool running_ = false;  // between Start or Resume and Suspend
  Dialog_Editor editor_;
  // Threads last: they end before the editor they draw through.
  Clock_Tasking clock_;
  Deamon_Network deamon_;
  Retraining retraining_;
};

// The dialog mode of Center, for the center's mode factory.
std::unique_ptr<mode_task::Mode_Task> Make_Dialog(Center_Record& center, Dialog_Settings settings = {},
                                                  std::unique_ptr<dialog_request::Dialog_Network> network = nullptr);

}  // namespace vx::center::dialog_task
