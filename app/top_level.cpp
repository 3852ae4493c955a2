#include "app/top_level.hpp"

#include <unistd.h>

#include <exception>
#include <string>
#include <string_view>

#include "app/main_menu.hpp"
#include "console/input_source.hpp"
#include "console/shown_text.hpp"
#include "console/terminal_control.hpp"
#include "console/terminal_door.hpp"
#include "core/vx.hpp"

namespace vx::app {

namespace {

// The halt prints the center's own lines; ours must be out before them.
void Halt(Center_Control& center, std::ostream& out) {
  out.flush();
  console::terminal_door::Out().flush();
  center.Shutdown();
}

// The error last reported, held so that its address stays its own: a
// rethrown error is the same object.
std::exception_ptr reported_hold;
const std::exception* reported = nullptr;

std::string Failure_Text(const std::exception& error) {
  if (dynamic_cast<const errors::Invalid_Switch*>(&error) != nullptr)
    return "no option -" + std::string(error.what()) + " (vexmor -h lists the options)";
  return error.what();
}

}  // namespace

void Report_Failure(const std::exception& error) {
  if (Reported(error)) return;
  console::terminal_door::Out().flush();
  // An error names paths and values from outside: shown, never obeyed.
  console::terminal_door::Err() << Product_Name << ": " << console::Shown_Outside(Failure_Text(error)) << std::endl;
  reported_hold = std::current_exception();
  reported = reported_hold ? &error : nullptr;
}

bool Reported(const std::exception& error) { return reported == &error; }

namespace {

// The cause first: the halt's lines would push it out of sight.
void Report_Before_Halt(std::ostream& out, const std::exception& error) {
  out.flush();
  Report_Failure(error);
}

}  // namespace

bool Is_Input_End(const errors::End_Error& error) {
  return dynamic_cast<const Input_Ended*>(&error) != nullptr || std::string_view(error.what()) == "end of input";
}

int Center_Level(Center_Control& center, std::ostream& out, const std::function<int()>& body) {
  try {
    return body();
  } catch (const errors::End_Error& error) {
    if (!Is_Input_End(error)) {
      Report_Before_Halt(out, error);
      Halt(center, out);
      throw;
    }
    // A signal halts as Realy Quit does: no word of an aborted input.
    if (console::Input_Interrupt() == 0) out << "End error : Program aborted by user" << std::endl;
    Halt(center, out);
    return 0;
  } catch (const errors::Spec_Error& error) {
    out << "Specification error" << std::endl;
    Report_Before_Halt(out, error);
    Halt(center, out);
    throw;
  } catch (const errors::Impl_Limit& error) {
    out << "Implementation limit" << std::endl;
    Report_Before_Halt(out, error);
    Halt(center, out);
    throw;
  } catch (const std::exception& error) {
    Report_Before_Halt(out, error);
    Halt(center, out);
    throw;
  } catch (...) {
    Halt(center, out);
    throw;
  }
}

void Clear_Terminal_Screen(std::ostream& out) {
  out.flush();
  console::terminal_door::Out().flush();
  if (::isatty(STDOUT_FILENO) == 1) out << dovevero::terminal_control::Clear_Screen << std::flush;
}

void Session_Terminal::Key_Mode() {
  if (session_) session_->Key_Mode();
}

void Session_Terminal::Line_Mode() {
  if (session_) session_->Line_Mode();
}

}  // namespace vx::app
