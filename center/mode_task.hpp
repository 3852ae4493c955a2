#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/task.hpp"
#include "core/vx.hpp"

namespace vx::center {
class Center_Record;
}

// The frame every work-mode thread of the center stands on: an idle wait, an
// active loop entered on Start or Resume, and a halt that writes the mode's
// halted message under the center's console lock.
//
// A mode is a subclass that overrides the hooks it needs and calls Launch()
// as the last line of its constructor and Close() first in its destructor:
//
//   class Organizer_Task : public vx::center::mode_task::Mode_Task {
//    public:
//     explicit Organizer_Task(Center_Record& center) : Mode_Task(center, "Organizer halted") { Launch(); }
//     ~Organizer_Task() override { Close(); }
//    private:
//     void On_Start(std::u16string_view) override { Redraw(); }
//     void On_Key(char16_t c) override { Edit(c); }
//     std::optional<vx::task::Time_Span> Active_Timeout() const override { return tick_; }
//     void On_Active_Timeout() override { Tick_Clock(); }
//   };
//
// Every hook runs on the mode's own thread. Hooks named On_<entry> run inside
// the rendezvous (the caller waits); After_Rendezvous runs once the caller
// has gone on. An exception out of a hook reaches the caller, and the thread
// goes on waiting. The frame holds no lock while it waits for a call.
namespace vx::center::mode_task {

using task::Call_Status;
using task::Time_Span;

// The entries a mode thread offers. The named ones are those the console and
// the keyboard reader call; Own_1 .. Own_Count are free for a mode's own
// entries, reached through Call_Own.
enum class Entry : std::uint8_t {
  Halt,
  Start,
  Key,
  Suspend,
  Resume,
  Key_Page_Down,
  Key_Page_Up,
  Key_Up,
  Key_Down,
  Key_Left,
  Key_Right,
  Key_Home,
  Key_End,
  Key_Insert,
  Key_Delete,
  Key_F9,
  Key_F10,
  Key_F11,
  Key_F12,
  Escape_Pending,
  Get_Editor_State,
  Show_Editor_State,
  Get_State,
  Set_State,
  Show_State_Panels,
  Rank_Classes,
  Redraw,
  Own_1
};
inline constexpr int Own_Count = 24;
inline constexpr int Entry_Count = static_cast<int>(Entry::Own_1) + Own_Count;

// What an entry does while the thread is idle.
enum class Idle_Policy : std::uint8_t {
  SERVE,  // accepted and its hook runs
  DROP,   // accepted, nothing happens: the caller is never held by an idle mode
  WAIT    // not accepted until the thread is active
};

class Mode_Task {
 public:
  Mode_Task(const Mode_Task&) = delete;
  Mode_Task& operator=(const Mode_Task&) = delete;
  virtual ~Mode_Task();

  // Entries. Each returns the task primitive's status: TERMINATED once the
  // thread has ended, which callers treat like a time-out.
  Call_Status Halt();
  // Waits for the thread's end, its halted line written.
  void Await_End() { task_.Await_End(); }
  // Input is the start-up text (the dialog mode's); the others ignore it.
  Call_Status Start(std::u16string_view input = {});
  Call_Status Key(char16_t c);
  Call_Status Suspend();
  Call_Status Resume();
  Call_Status Key_Page_Down();
  Call_Status Key_Page_Up();
  Call_Status Key_Up();
  Call_Status Key_Down();
  Call_Status Key_Left();
  Call_Status Key_Right();
  Call_Status Key_Home();
  Call_Status Key_End();
  Call_Status Key_Insert();
  Call_Status Key_Delete();
  Call_Status Key_F9();
  Call_Status Key_F10();
  Call_Status Key_F11();
  Call_Status Key_F12();
  Call_Status Escape_Pending(bool pending);
  // The devel editor's state (0 document, 1 search, 2 command).
  Call_Status Get_Editor_State(std::uint8_t& state);
  Call_Status Show_Editor_State(std::uint8_t state);
  // The multi mode's sub-state (0 .. 3).
  Call_Status Get_State(std::uint8_t& state);
  Call_Status Set_State(std::uint8_t state);
  Call_Status Show_State_Panels(std::optional<Time_Span> limit = std::nullopt);
  Call_Status Rank_Classes(const std::shared_ptr<Ranked_Array>& ranked);
  // The mode's current screen drawn whole, as it is, changing nothing else
  // (after a resize, a stop, Ctrl+L); an idle mode takes it and does nothing.
  Call_Status Redraw();

  // Seen from other threads; for tests and status lines.
  bool Is_Active() const { return active_seen_.load(); }
  bool Is_Terminated() const { return task_.Is_Terminated(); }
  const std::string& Halted_Message() const { return halted_message_; }

 protected:
  // Halted_Message is written as one line when the thread ends.
  Mode_Task(Center_Record& center, std::string halted_message);

  // Starts the thread: the last line of the most-derived constructor.
  void Launch();
  // Ends the thread at once (pending calls return TERMINATED): the first
  // line of the most-derived destructor, since the body calls its hooks.
  void Close();

  Center_Record& Center() const { return center_; }
  bool Active() const { return active_; }  // on the mode's thread only

  // A mode's own entry number N (1 .. Own_Count), with the body to run in
  // the rendezvous. Body runs only while active unless Own_Idle_Policy says SERVE.
  Call_Status Call_Own(int n, const std::function<void()>& body, std::optional<Time_Span> timeout = std::nullopt);
  virtual Idle_Policy Own_Idle_Policy(int /*n*/) const { return Idle_Policy::WAIT; }

  // Lifecycle hooks.
  virtual void On_Start(std::u16string_view /*input*/) {}
  virtual void On_Resume() {}
  // Returns whether the thread leaves the active loop (the shell stays).
  virtual bool On_Suspend() { return true; }
  // Halts the mode's auxiliary threads; runs in the halt rendezvous.
  virtual void On_Halt() {}
  // Writes the halted message; by default one line under the console lock.
  virtual void Write_Halted_Message();

  // Entry hooks, run only while active (or when the idle policy serves them).
  virtual void On_Key(char16_t /*c*/) {}
  virtual void On_Key_Page_Down() {}
  virtual void On_Key_Page_Up() {}
  virtual void On_Key_Up() {}
  virtual void On_Key_Down() {}
  virtual void On_Key_Left() {}
  virtual void On_Key_Right() {}
  virtual void On_Key_Home() {}
  virtual void On_Key_End() {}
  virtual void On_Key_Insert() {}
  virtual void On_Key_Delete() {}
  virtual void On_Key_F9() {}
  virtual void On_Key_F10() {}
  virtual void On_Key_F11() {}
  virtual void On_Key_F12() {}
  virtual void On_Escape_Pending(bool /*pending*/) {}
  virtual void On_Get_Editor_State(std::uint8_t& /*state*/) {}
  virtual void On_Show_Editor_State(std::uint8_t /*state*/) {}
  virtual void On_Get_State(std::uint8_t& /*state*/) {}
  virtual void On_Set_State(std::uint8_t /*state*/) {}
  virtual void On_Show_State_Panels() {}
  virtual void On_Rank_Classes(const std::shared_ptr<Ranked_Array>& /*ranked*/) {}
  virtual void On_Redraw() {}

  // The guard of an entry in the active wait.
  virtual bool Is_Open(Entry /*entry*/) const { return true; }
  // What a named entry other than Halt, Start, Suspend and Resume does while
  // idle: DROP by default.
  virtual Idle_Policy Named_Idle_Policy(Entry /*entry*/) const { return Idle_Policy::DROP; }
  // Whether the idle wait takes Suspend and Resume (the shell's takes only
  // Start and Halt).
  virtual bool Idle_Takes_Suspend_Resume() const { return true; }
  // The active wait's time limit and what happens when it passes.
  virtual std::optional<Time_Span> Active_Timeout() const { return std::nullopt; }
  virtual void On_Active_Timeout() {}
  // Runs after each rendezvous, the caller gone on.
  virtual void After_Rendezvous(Entry /*entry*/) {}

 private:
  void Body();
  // Runs Hook when the thread is active or the idle policy serves Entry.
  Call_Status Serve(Entry entry, const std::function<void()>& hook, std::optional<Time_Span> timeout = std::nullopt);
  Idle_Policy Policy(Entry entry) const;
  void Set_Active(bool active);

  Center_Record& center_;
  const std::string halted_message_;
  bool active_ = false;
  bool done_ = false;
  std::atomic<bool> active_seen_{false};
  task::Task<Entry> task_;
};

}  // namespace vx::center::mode_task
