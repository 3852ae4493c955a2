/*
 * Stands between the console and a target thread, by default the center's command_proc. Start,
 * resume, redraw and halt are handed on whatever the relay state is, while typed characters and
 * navigation keys are first checked against it. The state lives in the center record, not in this
 * object, and is read anew for each call, so a change applies from the next key on.
 */
#include "modes/shell/multi_mode.hpp"

#include "center/center.hpp"

namespace vx::center {

Multi_Proc::Multi_Proc(Center_Record& center, std::function<mode_task::Mode_Task&()> target)
    : Mode_Task(center, "Multi halted"), target_(std::move(target)) {
  // Launch comes last, so that the thread finds target_ already set.
  Launch();
}

// Close is called while target_ and these overrides still exist; from the base destructor, virtual
// calls would no longer reach them.
Multi_Proc::~Multi_Proc() { Close(); }

mode_task::Mode_Task& Multi_Proc::Target() { return target_ ? target_() : Center().command_proc(); }

std::uint8_t Multi_Proc::State() const { return Center().Multi_State.load(); }

template <typename Call>
void Multi_Proc::Navigate(Call&& call) {
  if (Passes_Navigation(State())) call(Target());
}

void Multi_Proc::On_Start(std::u16string_view) {
  Target().Start();
  // Each start goes back to state 0, so a state left from an earlier run cannot hold the keys
  // back.
  Center().Multi_State.store(0);
}

void Multi_Proc::On_Resume() { Target().Resume(); }

bool Multi_Proc::On_Suspend() {
  // The full view is off the screen with the mode: the double escape
  // belongs to the next mode again.
  Center().Command_Running.store(false);
  return true;
}

void Multi_Proc::On_Halt() {
  // The command thread's halted line comes before the mode's own.
  mode_task::Mode_Task& target = Target();
  // Only a halt that was served is waited for; with any other status the method returns at once.
  if (target.Halt() == task::Call_Status::SERVED) target.Await_End();
}

void Multi_Proc::On_Key(char16_t c) {
  if (Passes_Keys(State())) Target().Key(c);
}

void Multi_Proc::On_Key_Page_Down() {
  Navigate([](mode_task::Mode_Task& t) { t.Key_Page_Down(); });
}
void Multi_Proc::On_Key_Page_Up() {
  Navigate([](mode_task::Mode_Task& t) { t.Key_Page_Up(); });
}
void Multi_Proc::On_Key_Up() {
  Navigate([](mode_task::Mode_Task& t) { t.Key_Up(); });
}
void Multi_Proc::On_Key_Down() {
  Navigate([](mode_task::Mode_Task& t) { t.Key_Down(); });
}
void Multi_Proc::On_Key_Left() {
  Navigate([](mode_task::Mode_Task& t) { t.Key_Left(); });
}
void Multi_Proc::On_Key_Right() {
  Navigate([](mode_task::Mode_Task& t) { t.Key_Right(); });
}
void Multi_Proc::On_Key_Home() {
  Navigate([](mode_task::Mode_Task& t) { t.Key_Home(); });
}
void Multi_Proc::On_Key_End() {
  Navigate([](mode_task::Mode_Task& t) { t.Key_End(); });
}
void Multi_Proc::On_Key_F12() {
  Navigate([](mode_task::Mode_Task& t) { t.Key_F12(); });
}

void Multi_Proc::On_Redraw() { Target().Redraw(); }

void Multi_Proc::On_Escape_Pending(bool) {
  // The argument is ignored: the flag is read from the center at the moment it is relayed.
  if (State() == 0) Target().Escape_Pending(Center().Escape.load());
}

void Multi_Proc::On_Get_State(std::uint8_t& state) { state = State(); }

void Multi_Proc::On_Set_State(std::uint8_t state) { Center().Multi_State.store(state); }

}  // namespace vx::center
