/*
 * Runs a work mode on its own thread as a loop of rendezvous. Other threads call the public
 * entries, which hand a closure to task_, directly for the lifecycle calls and through Serve for
 * the others; Body accepts one call at a time and the closure runs the matching hook. The flags
 * active_ and done_ change inside those closures or at the end of Body, so the thread reads them
 * without a lock. Before each wait Body works out afresh which entries are open.
 */
#include "center/mode_task.hpp"

#include <cctype>
#include <string>
#include <string_view>

#include "center/center.hpp"
#include "console/ansi_console.hpp"
#include "core/errors.hpp"

namespace vx::center::mode_task {

Mode_Task::Mode_Task(Center_Record& center, std::string halted_message)
    : center_(center), halted_message_(std::move(halted_message)) {}

Mode_Task::~Mode_Task() { task_.Close(); }

namespace {

// "Dialog halted" runs as "dialog_proc", "Multi Command halted" as
// "command_proc": the names the threads have in /proc/<pid>/task/*/comm.
std::string Thread_Name(std::string_view halted_message) {
  // Without " halted" in the message rfind gives npos and the whole text is kept. "Multi Command
  // halted" is cut to "Multi Command", then to "Command" after the blank at index 5.
  std::string_view mode = halted_message.substr(0, halted_message.rfind(" halted"));
  if (const std::size_t blank = mode.rfind(' '); blank != std::string_view::npos) mode.remove_prefix(blank + 1);
  std::string name;
  for (const char c : mode) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name + "_proc";
}

}  // namespace

void Mode_Task::Launch() {
  task_.Start([this] { Body(); }, Thread_Name(halted_message_));
}

void Mode_Task::Close() { task_.Close(); }

// Keeps two copies in step: active_ for the mode's own thread, and the atomic active_seen_ that
// Is_Active reads from others.
void Mode_Task::Set_Active(bool active) {
  active_ = active;
  active_seen_.store(active);
}

Idle_Policy Mode_Task::Policy(Entry entry) const {
  switch (entry) {
    case Entry::Halt:
    case Entry::Start:
      return Idle_Policy::SERVE;
    case Entry::Suspend:
    case Entry::Resume:
      return Idle_Takes_Suspend_Resume() ? Idle_Policy::SERVE : Idle_Policy::WAIT;
    default:
      break;
  }
  // Named entries come before Own_1 and give a negative difference; Own_1 gives 0, which is own
  // entry number 1.
  const int own = static_cast<int>(entry) - static_cast<int>(Entry::Own_1);
  if (own >= 0) return Own_Idle_Policy(own + 1);
  return Named_Idle_Policy(entry);
}

Call_Status Mode_Task::Serve(Entry entry, const std::function<void()>& hook, std::optional<Time_Span> timeout) {
  return task_.Call(
      entry,
      [&] {
        // Tested when the call is accepted, not when it is made, so a mode suspended in between
        // counts as idle. A DROP entry then completes its call without running the hook.
        if (active_ || Policy(entry) == Idle_Policy::SERVE) hook();
      },
      timeout);
}

Call_Status Mode_Task::Halt() {
  return task_.Call(Entry::Halt, [this] {
    // Done is set first: a failing halt of the auxiliaries still ends the mode.
    done_ = true;
    On_Halt();
  });
}

Call_Status Mode_Task::Start(std::u16string_view input) {
  return task_.Call(Entry::Start, [&] {
    // Active first, so that On_Start already sees Active() true; the mode stays active even if
    // On_Start throws.
    Set_Active(true);
    On_Start(input);
  });
}

Call_Status Mode_Task::Suspend() {
  return task_.Call(Entry::Suspend, [this] {
    // An idle mode never reaches On_Suspend, and a hook that returns false keeps the mode active.
    if (active_ && On_Suspend()) Set_Active(false);
  });
}

Call_Status Mode_Task::Resume() {
  return task_.Call(Entry::Resume, [this] {
    Set_Active(true);
    On_Resume();
  });
}

Call_Status Mode_Task::Key(char16_t c) {
  return Serve(Entry::Key, [&] { On_Key(c); });
}
Call_Status Mode_Task::Key_Page_Down() {
  return Serve(Entry::Key_Page_Down, [this] { On_Key_Page_Down(); });
}
Call_Status Mode_Task::Key_Page_Up() {
  return Serve(Entry::Key_Page_Up, [this] { On_Key_Page_Up(); });
}
Call_Status Mode_Task::Key_Up() {
  return Serve(Entry::Key_Up, [this] { On_Key_Up(); });
}
Call_Status Mode_Task::Key_Down() {
  return Serve(Entry::Key_Down, [this] { On_Key_Down(); });
}
Call_Status Mode_Task::Key_Left() {
  return Serve(Entry::Key_Left, [this] { On_Key_Left(); });
}
Call_Status Mode_Task::Key_Right() {
  return Serve(Entry::Key_Right, [this] { On_Key_Right(); });
}
Call_Status Mode_Task::Key_Home() {
  return Serve(Entry::Key_Home, [this] { On_Key_Home(); });
}
Call_Status Mode_Task::Key_End() {
  return Serve(Entry::Key_End, [this] { On_Key_End(); });
}
Call_Status Mode_Task::Key_Insert() {
  return Serve(Entry::Key_Insert, [this] { On_Key_Insert(); });
}
Call_Status Mode_Task::Key_Delete() {
  return Serve(Entry::Key_Delete, [this] { On_Key_Delete(); });
}
Call_Status Mode_Task::Key_F9() {
  return Serve(Entry::Key_F9, [this] { On_Key_F9(); });
}
Call_Status Mode_Task::Key_F10() {
  return Serve(Entry::Key_F10, [this] { On_Key_F10(); });
}
Call_Status Mode_Task::Key_F11() {
  return Serve(Entry::Key_F11, [this] { On_Key_F11(); });
}
Call_Status Mode_Task::Key_F12() {
  return Serve(Entry::Key_F12, [this] { On_Key_F12(); });
}
Call_Status Mode_Task::Escape_Pending(bool pending) {
  return Serve(Entry::Escape_Pending, [&] { On_Escape_Pending(pending); });
}
// An idle mode that drops the call leaves State untouched, so the caller should set it beforehand.
Call_Status Mode_Task::Get_Editor_State(std::uint8_t& state) {
  return Serve(Entry::Get_Editor_State, [&] { On_Get_Editor_State(state); });
}
Call_Status Mode_Task::Show_Editor_State(std::uint8_t state) {
  return Serve(Entry::Show_Editor_State, [&] { On_Show_Editor_State(state); });
}
Call_Status Mode_Task::Get_State(std::uint8_t& state) {
  return Serve(Entry::Get_State, [&] { On_Get_State(state); });
}
Call_Status Mode_Task::Set_State(std::uint8_t state) {
  return Serve(Entry::Set_State, [&] { On_Set_State(state); });
}
Call_Status Mode_Task::Show_State_Panels(std::optional<Time_Span> limit) {
  return Serve(Entry::Show_State_Panels, [this] { On_Show_State_Panels(); }, limit);
}
Call_Status Mode_Task::Rank_Classes(const std::shared_ptr<Ranked_Array>& ranked) {
  return Serve(Entry::Rank_Classes, [&] { On_Rank_Classes(ranked); });
}

Call_Status Mode_Task::Redraw() {
  return Serve(Entry::Redraw, [this] { On_Redraw(); });
}

Call_Status Mode_Task::Call_Own(int n, const std::function<void()>& body, std::optional<Time_Span> timeout) {
  errors::Require_In_Range(n >= 1 && n <= Own_Count, "own entry number out of range");
  // Number 1 maps to Own_1 itself, and 24 to Entry_Count - 1, the last entry Body walks over.
  return Serve(static_cast<Entry>(static_cast<int>(Entry::Own_1) + n - 1), body, timeout);
}

void Mode_Task::Write_Halted_Message() {
  const task::Seize lock(center_.Console_Lock);
  Put_Line(halted_message_);
}

void Mode_Task::Body() {
  while (!done_) {
    task::Entry_Set<Entry> open;
    for (int e = 0; e < Entry_Count; ++e) {
      const auto entry = static_cast<Entry>(e);
      // While active, Is_Open can shut out an entry but not Halt. While idle, DROP entries are
      // open as well as SERVE ones, and the callers of WAIT entries stay queued.
      if (active_)
        open.Add(entry, Is_Open(entry) || entry == Entry::Halt);
      else
        open.Add(entry, Policy(entry) != Idle_Policy::WAIT);
    }
    // Only an active mode has a time limit; an idle one waits until a call comes. An empty result
    // means that the limit passed.
    const auto served = task_.Accept(open, active_ ? Active_Timeout() : std::nullopt);
    // No caller is left to take an error of these two: the mode rings the
    // bell and goes on waiting rather than dying behind the console's back.
    try {
      // The halt call has set done_ by now, so it gets no After_Rendezvous.
      if (!served)
        On_Active_Timeout();
      else if (!done_)
        After_Rendezvous(*served);
    } catch (const std::exception&) {
      ansi_console::Beep();
    }
  }
  Set_Active(false);
  Write_Halted_Message();
}

}  // namespace vx::center::mode_task
