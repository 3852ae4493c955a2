#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "center/center.hpp"
#include "console/menu_handler.hpp"
#include "core/task.hpp"

namespace vx::center {

// The owner of the mode: it passes every decoded key to the thread of the
// current mode, suspends and resumes the mode threads on a switch, runs the
// start-up sequence and the starting and halting menus, and signals the
// main loop when the user chooses Quit.
//
// A failing call into a mode thread rings the bell and changes nothing
// else; the end of the input passes to the caller. Errors of the login and
// the menus (Start, Poll_Menu) pass to the caller too.
class Console_Proc {
 public:
  explicit Console_Proc(Center_Record& center);
  ~Console_Proc();
  Console_Proc(const Console_Proc&) = delete;
  Console_Proc& operator=(const Console_Proc&) = delete;

  // In NULL_MODE: a login, then the halting menu; Quit tells whether the
  // user chose Quit (the main loop is then signalled). Otherwise returns at once.
  task::Call_Status Poll_Menu(bool& quit);
  // AUTH_MODE: login, first start of every mode thread, starting menu. Any
  // other mode: that mode becomes current, its thread resumed.
  task::Call_Status Start(Mode_Type mode, std::u16string_view input);
  task::Call_Status Key(char16_t c);
  task::Call_Status Absorb_Escape();
  task::Call_Status Switch_Mode(Mode_Type mode);
  // A switch to Mode, then the next devel editor state or multi sub-state.
  task::Call_Status Key_F8(Mode_Type mode);
  task::Call_Status Suspend_All();
  task::Call_Status Resume_Mode(Mode_Type mode);
  task::Call_Status Escape_Pending(bool pending);
  task::Call_Status Key_F9();
  task::Call_Status Key_F10();
  task::Call_Status Key_F11();
  task::Call_Status Key_Page_Down();
  task::Call_Status Key_Page_Up();
  task::Call_Status Key_Up();
  task::Call_Status Key_Down();
  task::Call_Status Key_Left();
  task::Call_Status Key_Right();
  task::Call_Status Key_F12();
  task::Call_Status Key_Delete();
  task::Call_Status Key_Home();
  task::Call_Status Key_End();
  task::Call_Status Key_Insert();
  // The current mode's whole screen again, through its Redraw entry (after a
  // stop, a resize, Ctrl+L); the menus and the login have no screen of a
  // mode to draw.
  task::Call_Status Redraw();
  static constexpr char16_t Redraw_Key = 12;  // Ctrl+L
  // Halts the mode threads and ends with "Console halted".
  task::Call_Status Halt();
  // Waits for the thread's end, its halted line written.
  void Await_End() { task_.Await_End(); }

 private:
  enum class Entry : std::uint8_t {
    Poll_Menu,
    Start,
    Key,
    Reserved_4,
    Absorb_Escape,
    Switch_Mode,
    Key_F8,
    Suspend_All,
    Resume_Mode,
    Redraw,
    Escape_Pending,
    Key_F9,
    Key_F10,
    Key_F11,
    Key_Page_Down,
    Key_Page_Up,
    Key_Up,
    Key_Down,
    Key_Left,
    Key_Right,
    Key_F12,
    Key_Delete,
    Key_Home,
    Key_End,
    Key_Insert,
    Reserved_26,
    Halt
  };
  static constexpr int Entry_Count = 27;

  void Body();
  // Runs Call; a mode's failure rings the bell, the end of the input passes on.
  void Guarded(const std::function<void()>& call);
  void Suspend_Mode(Mode_Type mode);
  void Resume_Of(Mode_Type mode);
  void Switch(Mode_Type mode);
  void Redraw_Mode();
  using Mode_Entry = task::Call_Status (mode_task::Mode_Task::*)();
  // F9 to F11: the organizer becomes current, then gets the key.
  task::Call_Status Organizer_Key(Entry entry, Mode_Entry key);
  // A navigation key for the thread of the current mode when it is one of
  // Modes; made after the rendezvous unless Inside.
  task::Call_Status Routed(Entry entry, Mode_Entry key, std::initializer_list<Mode_Type> modes, bool inside = false);
  int Choose(const dovevero::menu_handler::Menu_Record& menu);
  void Authenticate();
  void Clear_Screen();

  Center_Record& center_;
  dovevero::menu_handler::Menu_Handler menus_;
  dovevero::menu_handler::Menu_Record starting_menu_;
  dovevero::menu_handler::Menu_Record halting_menu_;
  bool quit_chosen_ = false;
  bool halted_ = false;
  // Work left for after the rendezvous.
  std::function<void()> after_;
  // The last call or the last drawing of the devel panels: the quiet is
  // measured from here, so a wait cut short by a call does not restart it.
  std::chrono::steady_clock::time_point quiet_since_ = std::chrono::steady_clock::now();
  task::Task<Entry> task_;
};

}  // namespace vx::center
