/*
 * Serves the calls made to the console on one thread and directs them to the mode threads. A call
 * finds its target from the shared current mode when it is served, and either finishes the work
 * within the rendezvous or leaves it in after_, which the loop runs before it accepts another
 * call. A switch suspends the old mode, stores the new one, clears the screen and resumes the new
 * one, in that order. Logins and menus run on this thread too, so other calls wait until they are
 * answered. When calls stay away long enough in devel mode, the loop refreshes that mode's state
 * panels.
 */
#include "center/console_proc.hpp"

#include <algorithm>
#include <thread>

#include "center/auth_proc.hpp"
#include "center/line_dialog.hpp"
#include "center/work_proc.hpp"
#include "console/ansi_console.hpp"

namespace vx::center {

namespace {

using ansi_console::Color_Type;
using dovevero::menu_handler::Menu_Record;
using mode_task::Mode_Task;

// Choices are numbered from 1 in the order given, and Poll_Menu and Start turn these numbers into
// modes, so reordering a list changes what an answer does. The default is the first choice: Dialog
// in the starting menu, Quit in the halting menu.
Menu_Record Make_Menu(const dovevero::menu_handler::Menu_Handler& handler, std::string_view header,
                      std::initializer_list<std::string_view> choices) {
  Menu_Record menu(handler, static_cast<int>(choices.size()));
  menu.Set_Header(header);
  int number = 1;
  for (std::string_view choice : choices) menu.Set_Choice(number++, choice);
  menu.Has_Default = true;
  menu.Default_Choice = 1;
  return menu;
}

}  // namespace

// The menu area is the screen less 5 in each direction, but at least 1: 24 lines give 19, and 4
// lines give 1 instead of -1. menus_ is declared before the two menus because both are built from
// it, and the thread starts once all members exist.
Console_Proc::Console_Proc(Center_Record& center)
    : center_(center),
      menus_(std::max(1, center.Screen_Lines() - 5), std::max(1, center.Screen_Columns() - 5)),
      starting_menu_(Make_Menu(menus_, "Choose the starting mode", {"Dialog", "Devel", "Organizer", "Multi"})),
      halting_menu_(Make_Menu(menus_, "Choose the halting mode",
                              {"Quit", "Auth", "Dialog", "Devel", "Organizer", "Multi"})) {
  task_.Start([this] { Body(); });
}

Console_Proc::~Console_Proc() { task_.Close(); }

void Console_Proc::Clear_Screen() { ansi_console::Clear_Screen(); }

// The end of the input has its own handler ahead of the general one, so that it leaves this method
// instead of becoming a beep. For the calls made by the reader thread it arrives in
// Center_Proc::Console_Call, which stops the reading.
void Console_Proc::Guarded(const std::function<void()>& call) {
  try {
    call();
  } catch (const Escape_Pressed&) {
    ansi_console::Beep();
  } catch (const errors::End_Error&) {
    throw;
  } catch (const std::exception&) {
    ansi_console::Beep();
  }
}

// A mode without a thread gives a null pointer and is passed over.
void Console_Proc::Suspend_Mode(Mode_Type mode) {
  if (Mode_Task* thread = center_.Mode_Thread(mode)) Guarded([&] { thread->Suspend(); });
}

void Console_Proc::Resume_Of(Mode_Type mode) {
  if (Mode_Task* thread = center_.Mode_Thread(mode)) Guarded([&] { thread->Resume(); });
}

// The old mode is suspended before the screen is cleared, so that it does not draw over the new
// one. From DIALOG_MODE to DEVEL_MODE the previous mode becomes DIALOG_MODE; a second switch to
// DEVEL_MODE leaves it so. A suspend that fails beeps, and the switch still goes through.
void Console_Proc::Switch(Mode_Type mode) {
  Suspend_Mode(center_.Mode.load());
  // A switch to the current mode keeps the way back to the one before it.
  if (center_.Mode.load() != mode) center_.Previous_Mode.store(center_.Mode.load());
  center_.Mode.store(mode);
  Clear_Screen();
  Resume_Of(mode);
}

int Console_Proc::Choose(const Menu_Record& menu) {
  // Menus read whole lines, which a person wants to see as typed.
  if (center_.Session) center_.Session->Line_Mode();
  // The destructor restores key mode on every way out, also when Get_Choice throws; otherwise the
  // reader would get its keys only as whole lines. Without a session there is nothing to restore.
  struct Back_To_Keys {
    console::Terminal_Session* session;
    ~Back_To_Keys() {
      if (session) session->Key_Mode();
    }
  } back{center_.Session};
  return menus_.Get_Choice(menu);
}

void Console_Proc::Authenticate() { center_.auth_proc().Authenticate(); }

task::Call_Status Console_Proc::Poll_Menu(bool& quit) {
  return task_.Call(Entry::Poll_Menu, [&] {
    quit = false;
    quit_chosen_ = false;
    if (center_.Mode.load() != Mode_Type::NULL_MODE) return;
    // The login comes before the menu, so a login that throws leaves the mode at NULL_MODE and
    // quit at false.
    Authenticate();
    const int choice = Choose(halting_menu_);
    // Asks for a login again before the chosen mode starts, and stores the mode only once that
    // login has returned. The mode must have a thread, since the pointer is used without a test. A
    // null Input_Copy becomes an empty text.
    const auto start = [this](Mode_Type mode) {
      Authenticate();
      center_.Mode.store(mode);
      Mode_Task& thread = *center_.Mode_Thread(mode);
      const strings::Wide_Text_Access input = center_.Input_Copy;
      Guarded([&] { thread.Start(input ? std::u16string_view(*input) : std::u16string_view()); });
    };
    switch (choice) {
      case 1:
        quit = true;
        quit_chosen_ = true;
        break;
      case 2:
        // A new login, then back to the dialog the double escapes left: the
        // only mode they halt from, and a screen that takes keys.
        start(Mode_Type::DIALOG_MODE);
        break;
      default: {
        // The order must follow the halting menu from its third choice on: Organizer is choice 5,
        // which takes chosen[2]. Only 3 to 6 may arrive here.
        static constexpr Mode_Type chosen[] = {Mode_Type::DIALOG_MODE, Mode_Type::DEVEL_MODE,
                                               Mode_Type::ORGANIZER_MODE, Mode_Type::MULTI_MODE};
        start(chosen[choice - 3]);
        break;
      }
    }
    if (quit_chosen_) {
      // Left for after the rendezvous, so the reader has its answer before the main loop is
      // signalled. Putting the previous mode back takes the center out of NULL_MODE, so the
      // halting menu does not come up again as soon as the keyboard is handed back.
      after_ = [this] {
        quit_chosen_ = false;
        center_.Mode.store(center_.Previous_Mode.load());
        Put_Line("");
        center_.work_proc().Signal(Wait_Status::QUIT_CHOSEN);
      };
    }
  });
}

task::Call_Status Console_Proc::Start(Mode_Type mode, std::u16string_view input) {
  return task_.Call(Entry::Start, [&] {
    // Outside AUTH_MODE there is no login and no first start. The mode is stored in any case, but
    // a thread is resumed only for the four modes named here.
    if (mode != Mode_Type::AUTH_MODE) {
      center_.Mode.store(mode);
      if (mode == Mode_Type::DIALOG_MODE || mode == Mode_Type::DEVEL_MODE || mode == Mode_Type::ORGANIZER_MODE ||
          mode == Mode_Type::MULTI_MODE)
        Resume_Of(mode);
      return;
    }
    Clear_Screen();
    Authenticate();
    Clear_Screen();
    // Gives the thread just suspended time to finish its output, then wipes it, so the next thread
    // starts on an empty screen.
    const auto settle = [this] {
      std::this_thread::sleep_for(center_.Timing().Mode_Settle);
      Clear_Screen();
    };
    Guarded([&] { center_.dialog_proc().Start(input); });
    // Kept because the halting menu passes the same text to the mode it starts later.
    center_.Input_Copy = strings::New_Wide_Text(std::u16string(input));
    Guarded([&] { center_.dialog_proc().Suspend(); });
    settle();
    // Each thread is started and suspended before the next one starts, so they take the screen in
    // turn. The shell is started here as well, though the starting menu does not offer it.
    for (Mode_Task* thread : {&center_.devel_proc(), &center_.organizer_proc(), &center_.multi_proc(),
                              &center_.shell_proc()}) {
      Guarded([&] { thread->Start(); });
      Guarded([&] { thread->Suspend(); });
      settle();
    }
    const int choice = Choose(starting_menu_);
    // Turns a menu number into a Mode_Type value: choice 1, Dialog, becomes 3 and choice 4, Multi,
    // becomes 6. The order of the menu and the values of Mode_Type must therefore change together.
    center_.Mode.store(static_cast<Mode_Type>(choice + 2));
    Clear_Screen();
    Resume_Of(center_.Mode.load());
  });
}

// The mode thread's Key is called within the rendezvous, so the reader goes on only after the mode
// has taken the character or failed on it.
task::Call_Status Console_Proc::Key(char16_t c) {
  return task_.Call(Entry::Key, [&] {
    quit_chosen_ = false;
    // Ctrl+L is the same whole redraw in every mode as a resize's.
    if (c == Redraw_Key) {
      Redraw_Mode();
      return;
    }
    if (Mode_Task* thread = center_.Mode_Thread(center_.Mode.load())) Guarded([&] { thread->Key(c); });
  });
}

// The empty body still has one effect: like any served call, it makes Body measure the quiet time
// afresh.
task::Call_Status Console_Proc::Absorb_Escape() { return task_.Call(Entry::Absorb_Escape, [] {}); }

task::Call_Status Console_Proc::Switch_Mode(Mode_Type mode) {
  return task_.Call(Entry::Switch_Mode, [&] { Switch(mode); });
}

// The state moves on after the switch, even when Mode was already current. Devel goes 0, 1, 2 and
// back to 0; multi goes 0, 1, 2, 3 and back to 0. When reading the state fails, the guard beeps
// and no new state is set.
task::Call_Status Console_Proc::Key_F8(Mode_Type mode) {
  return task_.Call(Entry::Key_F8, [&] {
    Switch(mode);
    if (mode == Mode_Type::DEVEL_MODE) {
      Guarded([&] {
        std::uint8_t state = 0;
        center_.devel_proc().Get_Editor_State(state);
        center_.devel_proc().Show_Editor_State(state < 2 ? state + 1 : 0);
      });
    } else if (mode == Mode_Type::MULTI_MODE) {
      Guarded([&] {
        std::uint8_t state = 0;
        center_.multi_proc().Get_State(state);
        center_.multi_proc().Set_State(state < 3 ? state + 1 : 0);
      });
    }
  });
}

// Mode keeps its value, which is how Resume_Mode later knows the one thread to resume. Each
// suspend is guarded apart, so a failing one does not spare the next.
task::Call_Status Console_Proc::Suspend_All() {
  return task_.Call(Entry::Suspend_All, [this] {
    for (Mode_Task* thread :
         {&center_.dialog_proc(), &center_.devel_proc(), &center_.organizer_proc(), &center_.multi_proc()})
      Guarded([&] { thread->Suspend(); });
  });
}

task::Call_Status Console_Proc::Resume_Mode(Mode_Type) {
  return task_.Call(Entry::Resume_Mode, [this] { Resume_Of(center_.Mode.load()); });
}

// Shared by the Redraw entry and by Key, which is already inside an entry and so must not call
// another one of its own task.
void Console_Proc::Redraw_Mode() {
  if (Mode_Task* thread = center_.Mode_Thread(center_.Mode.load())) Guarded([&] { thread->Redraw(); });
}

task::Call_Status Console_Proc::Redraw() {
  return task_.Call(Entry::Redraw, [this] { Redraw_Mode(); });
}

task::Call_Status Console_Proc::Escape_Pending(bool pending) {
  return task_.Call(Entry::Escape_Pending, [&] {
    center_.Escape.store(pending);
    // Read once, so the three tests below agree on the mode. The Escape flag is stored in every
    // mode, while the hint is shown in these three.
    const Mode_Type mode = center_.Mode.load();
    if (mode == Mode_Type::DIALOG_MODE) Guarded([&] { center_.dialog_proc().Escape_Pending(pending); });
    if (mode == Mode_Type::DEVEL_MODE) Guarded([&] { center_.devel_proc().Escape_Pending(pending); });
    if (mode == Mode_Type::QUIT_MODE) {
      const window::Window_Record& status = center_.Screen_Frame(7).Window;
      // The hint needs the status panel, which the dialog view places.
      if (status.Window.Height == 0) return;
      Guarded([&] {
        center_.Layer().Put_Text(status, 1, 2, Color_Type::CYAN, pending ? u"one esc to quit" : u"two esc to quit");
      });
    }
  });
}

// F9 pressed in DEVEL_MODE makes DEVEL_MODE the previous mode and ORGANIZER_MODE the current one;
// pressed in ORGANIZER_MODE it leaves both as they are. The organizer is resumed before it gets
// the key, and the separate guards let the key through even when the resume fails.
task::Call_Status Console_Proc::Organizer_Key(Entry entry, Mode_Entry key) {
  return task_.Call(entry, [this, key] {
    Suspend_Mode(center_.Mode.load());
    if (center_.Mode.load() != Mode_Type::ORGANIZER_MODE) {
      center_.Previous_Mode.store(center_.Mode.load());
      center_.Mode.store(Mode_Type::ORGANIZER_MODE);
    }
    Clear_Screen();
    Mode_Task& organizer = center_.organizer_proc();
    Guarded([&] { organizer.Resume(); });
    Guarded([&] { (organizer.*key)(); });
  });
}

task::Call_Status Console_Proc::Key_F9() { return Organizer_Key(Entry::Key_F9, &Mode_Task::Key_F9); }
task::Call_Status Console_Proc::Key_F10() { return Organizer_Key(Entry::Key_F10, &Mode_Task::Key_F10); }
task::Call_Status Console_Proc::Key_F11() { return Organizer_Key(Entry::Key_F11, &Mode_Task::Key_F11); }

// The mode is tested when the call is served, and a key that the mode does not take is dropped
// without a beep.
task::Call_Status Console_Proc::Routed(Entry entry, Mode_Entry key, std::initializer_list<Mode_Type> modes,
                                       bool inside) {
  return task_.Call(entry, [&] {
    quit_chosen_ = false;
    const Mode_Type mode = center_.Mode.load();
    if (std::find(modes.begin(), modes.end(), mode) == modes.end()) return;
    Mode_Task* thread = center_.Mode_Thread(mode);
    if (!thread) return;
    if (inside)
      Guarded([&] { (thread->*key)(); });
    else
      after_ = [thread, key] { (thread->*key)(); };
  });
}

namespace {
// Short names for the lists below. ORGANIZER_MODE is in none of them, so these keys do nothing
// there.
constexpr Mode_Type Dialog = Mode_Type::DIALOG_MODE;
constexpr Mode_Type Devel = Mode_Type::DEVEL_MODE;
constexpr Mode_Type Multi = Mode_Type::MULTI_MODE;
}  // namespace

task::Call_Status Console_Proc::Key_Page_Down() {
  return Routed(Entry::Key_Page_Down, &Mode_Task::Key_Page_Down, {Dialog, Devel, Multi});
}
task::Call_Status Console_Proc::Key_Page_Up() {
  return Routed(Entry::Key_Page_Up, &Mode_Task::Key_Page_Up, {Dialog, Devel, Multi});
}
task::Call_Status Console_Proc::Key_Up() { return Routed(Entry::Key_Up, &Mode_Task::Key_Up, {Dialog, Devel, Multi}); }
task::Call_Status Console_Proc::Key_Down() {
  return Routed(Entry::Key_Down, &Mode_Task::Key_Down, {Dialog, Devel, Multi});
}
task::Call_Status Console_Proc::Key_Left() {
  return Routed(Entry::Key_Left, &Mode_Task::Key_Left, {Dialog, Devel, Multi});
}
task::Call_Status Console_Proc::Key_Right() {
  return Routed(Entry::Key_Right, &Mode_Task::Key_Right, {Dialog, Devel, Multi});
}
// Made within the rendezvous, so an end of input met by multi mode still passes to the caller.
task::Call_Status Console_Proc::Key_F12() { return Routed(Entry::Key_F12, &Mode_Task::Key_F12, {Multi}, true); }
task::Call_Status Console_Proc::Key_Delete() { return Routed(Entry::Key_Delete, &Mode_Task::Key_Delete, {Dialog}); }
task::Call_Status Console_Proc::Key_Home() {
  return Routed(Entry::Key_Home, &Mode_Task::Key_Home, {Dialog, Devel, Multi});
}
task::Call_Status Console_Proc::Key_End() { return Routed(Entry::Key_End, &Mode_Task::Key_End, {Dialog, Devel, Multi}); }
// The route is chosen by the mode at the time of the call: devel handles the key within the
// rendezvous, the dialog after it. Routed tests the mode again when the call is served.
task::Call_Status Console_Proc::Key_Insert() {
  if (center_.Mode.load() == Devel) return Routed(Entry::Key_Insert, &Mode_Task::Key_Insert, {Devel}, true);
  return Routed(Entry::Key_Insert, &Mode_Task::Key_Insert, {Dialog});
}

task::Call_Status Console_Proc::Halt() {
  return task_.Call(Entry::Halt, [this] {
    halted_ = true;
    // Each mode is halted even when another one fails on the way.
    // Each mode's halted line comes before the next mode's halting line.
    const auto halt = [this](Mode_Task& thread) {
      // Only a served halt is followed by the wait, as a thread that did not take the halt may
      // have no end to wait for.
      Guarded([&] {
        if (thread.Halt() == task::Call_Status::SERVED) thread.Await_End();
      });
    };
    Put_Line("Halting Dialog");
    halt(center_.dialog_proc());
    Put_Line("Halting multi");
    halt(center_.multi_proc());
    halt(center_.shell_proc());
    Put_Line("Halting devel");
    halt(center_.devel_proc());
    Put_Line("Halting Organizer");
    halt(center_.organizer_proc());
    Put_Line("Shutdown console...");
  });
}

// Waits for a call until the quiet time is over, then does the work left behind or refreshes the
// panels. With a Console_Wait of 10 seconds, a call served at second 4 moves the next refresh to
// second 14. When the due time has already passed, Accept gets zero instead of a negative wait.
void Console_Proc::Body() {
  while (!halted_) {
    task::Entry_Set<Entry> open;
    // Entry_Count must match the enumeration: Halt is the last of 27 entries, with value 26, and a
    // count of 26 would leave it closed, so the thread could not be halted.
    for (int e = 0; e < Entry_Count; ++e) open.Add(static_cast<Entry>(e));
    const auto due = quiet_since_ + center_.Timing().Console_Wait;
    const auto now = std::chrono::steady_clock::now();
    const auto served = task_.Accept(open, due > now ? due - now : task::Time_Span::zero());
    if (served) quiet_since_ = std::chrono::steady_clock::now();
    // Moved out and cleared before it runs, so the work is done once even if it throws. The
    // explicit null is needed because a moved-from std::function may still hold something.
    std::function<void()> after = std::move(after_);
    after_ = nullptr;
    try {
      if (after) {
        after();
      } else if (std::chrono::steady_clock::now() >= quiet_since_ + center_.Timing().Console_Wait) {
        // Set before the drawing, so panels that fail to draw wait a full Console_Wait before the
        // next attempt.
        quiet_since_ = std::chrono::steady_clock::now();
        if (center_.Mode.load() == Mode_Type::DEVEL_MODE) {
          Mode_Task& devel = center_.devel_proc();
          // The ranking follows only when the panels call was served within Panels_Limit; a devel
          // thread busy for longer is left alone until the next quiet time.
          if (devel.Show_State_Panels(center_.Timing().Panels_Limit) == task::Call_Status::SERVED)
            devel.Rank_Classes(center_.Ranked);
        }
      }
    } catch (const std::exception&) {
      // Nobody is waiting on this work: the bell is all the user gets.
      ansi_console::Beep();
    }
  }
  // Taken for the closing line alone, after the loop, so the lock is not held while calls are
  // served.
  const task::Seize lock(center_.Console_Lock);
  Put_Line("Console halted");
}

}  // namespace vx::center
