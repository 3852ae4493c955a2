#pragma once

#include <termios.h>
#include <unistd.h>

// The one owner of the terminal's modes. A session saves the settings of the
// terminal when it starts and puts them back, with the colours reset, on
// every way out: its end, an exception, exit(), SIGINT, SIGTERM, SIGHUP,
// SIGQUIT and the fatal signals, and while the program is stopped (Ctrl+Z).
// A person's terminal is never left raw or coloured behind the program.
namespace vx::console {

class Terminal_Session {
 public:
  // Input is the terminal whose settings are kept; Output receives the reset
  // string. When Input is no terminal the modes are left alone. Use_Error when
  // another session is already active.
  explicit Terminal_Session(int input = STDIN_FILENO, int output = STDOUT_FILENO);
  Terminal_Session(const Terminal_Session&) = delete;
  Terminal_Session& operator=(const Terminal_Session&) = delete;
  ~Terminal_Session();

  bool Is_Terminal() const { return is_terminal_; }
  // Key by key: no canonical mode, no echo; carriage returns still arrive as
  // line feeds, and the interrupt keys still send their signals. Keys typed
  // before, while the terminal still edited lines, are read as they were
  // typed: an end of input among them (a NUL by then) as Ctrl+D.
  void Key_Mode();
  // Whole lines with echo, for numbered menus and line prompts: the keys
  // still come one by one and Console_Stream edits and echoes the lines.
  void Line_Mode();
  // A switch of modes that fails (a terminal that is gone) changes nothing
  // and is no error: the program goes on to its halt either way.

  // SIGINT, SIGTERM, SIGHUP and SIGQUIT end the keyboard (Interrupt_Input)
  // instead of the program, which then halts in order and tells the signal
  // by its status. Also, when given, is called first with the signal's
  // number, in the handler: it must be async-signal-safe.
  void Halt_On_Signals(void (*also)(int) = nullptr);
  // Counts the times the screen must be drawn anew: the program continued
  // after a stop (its modes are back by then) or the terminal was resized.
  static unsigned Redraw_Requests();

  // Written to the output when the session ends.
  static constexpr const char* Reset_String = "\x1b[0m";

 private:
  void Apply(const termios& settings);
  termios Keys_Settings() const;
  int input_;
  int output_;
  bool is_terminal_ = false;
  termios saved_{};
};

}  // namespace vx::console
