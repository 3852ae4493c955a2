/*
 * Runs the thread that reads the keyboard; its loop takes waiting calls first, then work that is
 * due without a key, then one key. A character goes through the key decoder with the present
 * terminal and mode state, and the actions that come out are carried out in order, nearly all as
 * calls of the console thread. The started, ending and ended-input flags steer the loop, while the
 * modes and the logout request come from the shared center record. No key is read before Start is
 * served. A halt stops the configuration first, then the other threads one by one, then this loop.
 */
#include "center/center_proc.hpp"

#include "center/astar_proc.hpp"
#include "center/auth_proc.hpp"
#include "center/console_proc.hpp"
#include "center/line_dialog.hpp"
#include "center/work_proc.hpp"
#include "console/ansi_console.hpp"
#include "console/input_source.hpp"
#include "console/terminal_session.hpp"

namespace vx::center {

using key_decoder::Action;
using key_decoder::Action_Kind;

// The count starts at its present value, so redraws requested before this object existed are not
// acted on.
Center_Proc::Center_Proc(Center_Record& center)
    : center_(center), redraws_seen_(console::Terminal_Session::Redraw_Requests()) {
  // The reader sleeps in the read, not in Accept: a call wakes it there,
  // through a pipe made before any call can come.
  console::Prepare_Input_Interrupt();
  // The waker is set before the thread starts, so there is no moment when the thread sleeps in the
  // read and a call cannot reach it.
  task_.Set_Waker([] { console::Current_Input()->Wake(); });
  task_.Start([this] { Body(); });
}

// task_ is closed while the decoder and the flags that Body uses still exist; as the last member
// it is also the first to be destroyed.
Center_Proc::~Center_Proc() { task_.Close(); }

task::Call_Status Center_Proc::Start(Mode_Type mode, std::u16string_view input) {
  return task_.Call(Entry::Start, [&] { Take_Start(mode, input); });
}

// The rendezvous itself is the message: the body is empty, and the call has an effect only in
// Wait_For_Resume, which returns on it.
task::Call_Status Center_Proc::Resume() { return task_.Call(Entry::Resume, [] {}); }

task::Call_Status Center_Proc::Halt() {
  return task_.Call(Entry::Halt, [this] { Take_Halt(); });
}

// Only the first report signals the main loop; later ones return at once. With the flag set
// Reads_Keys is false, so Body waits for calls alone.
void Center_Proc::End_Of_Input() {
  if (input_ended_) return;
  input_ended_ = true;
  decoder_.Reset();
  center_.work_proc().Signal(Wait_Status::END_OF_INPUT);
}

template <typename Call>
void Center_Proc::Console_Call(Call&& call) {
  // The first handler that matches is taken, so the one for std::exception stands last: an ended
  // input stops the reading, while another failure costs a beep and leaves the loop running.
  try {
    call();
  } catch (const Escape_Pressed&) {
    ansi_console::Beep();
  } catch (const errors::End_Error&) {
    End_Of_Input();
  } catch (const errors::Io_Error&) {
    End_Of_Input();  // the terminal is gone: no key will come
  } catch (const std::exception&) {
    ansi_console::Beep();
  }
}

void Center_Proc::Take_Start(Mode_Type mode, std::u16string_view input) {
  // Set before the call, so that a start that fails still lets Body leave its first loop, and a
  // later Halt takes the started branch.
  started_ = true;
  try {
    center_.console_proc().Start(mode, input);
  } catch (const Escape_Pressed&) {
    throw;
  } catch (const errors::End_Error&) {
    End_Of_Input();
  } catch (const errors::Io_Error&) {
    End_Of_Input();
  }
}

// When Halt_Configuration refuses, ending_ stays false and Body goes on. Before a start the modes
// were suspended for the attempt, and the current one is then resumed.
void Center_Proc::Take_Halt() {
  Console_Proc& console = center_.console_proc();
  if (!started_) Console_Call([&] { console.Suspend_All(); });
  const bool stopped = center_.Halt_Configuration();
  if (!stopped) {
    if (!started_) Console_Call([&] { console.Resume_Mode(center_.Mode.load()); });
    return;
  }
  // Each step waits for the last line of the thread it ends, so the
  // transcript comes in the same order every time.
  if (started_) {
    Put_Line("Haltin Astar process...");
    if (center_.astar_proc().Halt() == task::Call_Status::SERVED) center_.astar_proc().Await_End();
  }
  if (center_.work_proc().Halt() == task::Call_Status::SERVED) center_.work_proc().Await_End();
  if (console.Halt() == task::Call_Status::SERVED) console.Await_End();
  // auth_proc is halted after the console, because the console's logins call it.
  if (center_.auth_proc().Halt() == task::Call_Status::SERVED) center_.auth_proc().Await_End();
  Put_Line("Halting Center...");
  ending_ = true;
}

// Each action has a Console_Call of its own, so when one key yields several actions, a failure in
// the first does not hold back the second.
void Center_Proc::Dispatch(const Action& action) {
  Console_Proc& console = center_.console_proc();
  Console_Call([&] {
    switch (action.Kind) {
      case Action_Kind::KEY:
        console.Key(action.C);
        break;
      case Action_Kind::ESCAPE_PENDING:
        console.Escape_Pending(action.Pending);
        break;
      case Action_Kind::SWITCH_MODE:
        console.Switch_Mode(action.Mode);
        break;
      // Only the stored mode changes here. Unlike SWITCH_MODE, no thread is suspended or resumed,
      // the screen is not cleared and Previous_Mode keeps its value.
      case Action_Kind::SET_MODE:
        center_.Mode.store(action.Mode);
        break;
      case Action_Kind::ABSORB_ESCAPE:
        console.Absorb_Escape();
        break;
      case Action_Kind::SUSPEND_ALL:
        console.Suspend_All();
        break;
      case Action_Kind::KEY_F8:
        console.Key_F8(action.Mode);
        break;
      case Action_Kind::KEY_F9:
        console.Key_F9();
        break;
      case Action_Kind::KEY_F10:
        console.Key_F10();
        break;
      case Action_Kind::KEY_F11:
        console.Key_F11();
        break;
      case Action_Kind::KEY_F12:
        console.Key_F12();
        break;
      case Action_Kind::KEY_PAGE_DOWN:
        console.Key_Page_Down();
        break;
      case Action_Kind::KEY_PAGE_UP:
        console.Key_Page_Up();
        break;
      case Action_Kind::KEY_UP:
        console.Key_Up();
        break;
      case Action_Kind::KEY_DOWN:
        console.Key_Down();
        break;
      case Action_Kind::KEY_LEFT:
        console.Key_Left();
        break;
      case Action_Kind::KEY_RIGHT:
        console.Key_Right();
        break;
      case Action_Kind::KEY_DELETE:
        console.Key_Delete();
        break;
      case Action_Kind::KEY_HOME:
        console.Key_Home();
        break;
      case Action_Kind::KEY_END:
        console.Key_End();
        break;
      case Action_Kind::KEY_INSERT:
        console.Key_Insert();
        break;
    }
  });
}

// Halt is accepted besides Resume, so the center can be halted while the main loop owns the
// keyboard. Start is not accepted during this wait.
void Center_Proc::Wait_For_Resume() {
  const auto served = task_.Accept({Entry::Resume, Entry::Halt});
  (void)served;
}

void Center_Proc::Between_Keys() {
  Console_Proc& console = center_.console_proc();
  // The exchange reads and clears the request in one step, so a logout is handled once. From
  // DIALOG_MODE the first Poll_Menu returns at once with quit false, Switch_Mode stores NULL_MODE
  // with DIALOG_MODE as the previous mode, and the poll at the end of this method then shows the
  // halting menu, if the terminal reads keys.
  if (center_.Logout.exchange(false)) {
    Console_Call([&] { center_.multi_proc().Suspend(); });
    bool quit = false;
    Console_Call([&] { console.Poll_Menu(quit); });
    if (quit) {
      decoder_.Set_Armed(true);
      Wait_For_Resume();
      return;
    }
    if (center_.Mode.load() == Mode_Type::NULL_MODE) {
      Console_Call([&] { console.Escape_Pending(true); });
      Console_Call([&] { console.Switch_Mode(Mode_Type::QUIT_MODE); });
    } else {
      Console_Call([&] { console.Switch_Mode(Mode_Type::NULL_MODE); });
      Console_Call([&] { console.Escape_Pending(false); });
    }
    decoder_.Set_Armed(false);
  }
  if (input_ended_ || !key_decoder::Key_Decoder::Reads_Keys(center_.Term.load())) return;
  const unsigned redraws = console::Terminal_Session::Redraw_Requests();
  // Requests are counted, so a count gone from 3 to 5 gives one redraw, and a request made during
  // the drawing is seen on the next pass.
  if (redraws != redraws_seen_) {
    redraws_seen_ = redraws;
    Console_Call([&] { console.Redraw(); });
  }
  // The halting menu is the one thing shown without a key: in every other
  // mode the console has nothing to do until a key comes.
  if (center_.Mode.load() != Mode_Type::NULL_MODE) return;
  // Starts false, so a poll that fails in the login or the menu does not count as Quit.
  bool quit = false;
  Console_Call([&] { console.Poll_Menu(quit); });
  if (quit) {
    Wait_For_Resume();
    decoder_.Set_Armed(false);
  }
}

bool Center_Proc::Reads_Keys() const {
  return !input_ended_ && !ending_ && key_decoder::Key_Decoder::Reads_Keys(center_.Term.load());
}

void Center_Proc::Read_Key() {
  std::optional<char16_t> c;
  try {
    c = console::Current_Input()->Take_Until_Woken();
  } catch (const errors::End_Error&) {
    End_Of_Input();
    return;
  } catch (const errors::Io_Error&) {
    End_Of_Input();
    return;
  } catch (const std::exception&) {
    ansi_console::Beep();
    return;
  }
  // Woken: a call, a redraw or the halting menu is due.
  if (!c) return;
  // The state is taken once, before any action is dispatched, so an action that switches the mode
  // does not change how its own key is decoded.
  const key_decoder::Key_State state{center_.Term.load(), center_.Mode.load(), center_.Previous_Mode.load(),
                                     center_.Command_Running.load()};
  for (const Action& action : decoder_.Feed(*c, state)) Dispatch(action);
}

void Center_Proc::Body() {
  const task::Entry_Set<Entry> calls{Entry::Start, Entry::Resume, Entry::Halt};
  while (!started_ && !ending_) task_.Accept(calls);
  while (!ending_) {
    // Calls come first: a Halt never waits for a key.
    if (task_.Accept(calls, task::Time_Span::zero()) || ending_) continue;
    Between_Keys();
    // Between_Keys may have served a Halt inside Wait_For_Resume; no key may be read after that.
    if (ending_) continue;
    // Between two keys the thread sleeps in the read; a call or a redraw
    // request wakes it. Without keys to read, only a call can.
    if (Reads_Keys())
      Read_Key();
    else
      task_.Accept(calls);
  }
  // The lock keeps this last line from mixing with output that others write under the same lock.
  const task::Seize lock(center_.Console_Lock);
  Put_Line("Center halted.");
}

}  // namespace vx::center
