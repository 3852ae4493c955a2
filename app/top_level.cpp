#include "app/top_level.hpp"

#include <iostream>
#include <string_view>

#include "app/main_menu.hpp"
#include "console/input_source.hpp"

namespace vx::app {

namespace {

// The halt prints the center's own lines; ours must be out before them.
void Halt(Center_Control& center, std::ostream& out) {
  out.flush();
  std::cout.flush();
  center.Shutdown();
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
      Halt(center, out);
      throw;
    }
    // A signal halts as Realy Quit does: no word of an aborted input.
    if (console::Input_Interrupt() == 0) out << "End error : Program aborted by user" << std::endl;
    Halt(center, out);
    return 0;
  } catch (const errors::Spec_Error&) {
    out << "Specification error" << std::endl;
    Halt(center, out);
    throw;
  } catch (const errors::Impl_Limit&) {
    out << "Implementation limit" << std::endl;
    Halt(center, out);
    throw;
  } catch (...) {
    Halt(center, out);
    throw;
  }
}

void Session_Terminal::Key_Mode() {
  if (session_) session_->Key_Mode();
}

void Session_Terminal::Line_Mode() {
  if (session_) session_->Line_Mode();
}

}  // namespace vx::app
