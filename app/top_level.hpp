#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <ostream>

#include "app/center_port.hpp"
#include "console/terminal_session.hpp"
#include "core/errors.hpp"

// How the program ends once the center's threads exist: every way out halts
// the center first, so no thread is left waiting and the objects can go.
namespace vx::app {

// The end of the keyboard, as the main thread's prompts and the center
// report it (a data file that ends early is another error).
bool Is_Input_End(const errors::End_Error& error);

// "vexmor: " and what failed, in words, on the error output: the line an
// error that ends the program leaves, once per error.
void Report_Failure(const std::exception& error);
// Whether Error's line is out already.
bool Reported(const std::exception& error);

// Clears the screen when the output is a terminal: the lines that follow a
// full-screen drawing then start on a clean screen.
void Clear_Terminal_Screen(std::ostream& out);

// Runs Body, the part of the program that holds the running center. End of
// input: "End error : Program aborted by user", the center halted, status 0.
// Spec_Error and Impl_Limit: their line, then as any other error: its
// Report_Failure before the halt's lines, the center halted, the error passed
// on.
int Center_Level(Center_Control& center, std::ostream& out, const std::function<int()>& body);

// The real terminal: the one session of the program, ended (and the
// terminal's own settings back) before another program gets it.
class Session_Terminal : public Terminal_Port {
 public:
  // Takes the terminal, once: the session lives from here on.
  void Begin() {
    if (!session_) session_.emplace();
  }
  void Key_Mode() override;
  void Line_Mode() override;
  void Restore() override { session_.reset(); }
  console::Terminal_Session* Session() { return session_ ? &*session_ : nullptr; }

 private:
  std::optional<console::Terminal_Session> session_;
};

}  // namespace vx::app
