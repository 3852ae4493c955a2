/*
 * Gives access to the standard streams, with Shown_Out filtering what is written to it through
 * Shown_Outside. Its buffer sets up no put area, so characters come one by one to overflow, which
 * holds them until a line feed or a flush.
 */
#include "console/terminal_door.hpp"

#include <iostream>
#include <streambuf>
#include <string>

#include "console/shown_text.hpp"

namespace vx::console::terminal_door {

namespace {

// Gathers a line, then passes it on to standard output as it may be shown.
class Shown_Lines : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    if (byte == '\n') {
      Pass_On();
      // Written apart from the line, since Shown_Outside would turn it into "^J".
      Out() << '\n';
    } else {
      pending_.push_back(byte);
    }
    return c;
  }
  int sync() override {
    Pass_On();
    Out().flush();
    return Out() ? 0 : -1;
  }

 private:
  void Pass_On() {
    if (!pending_.empty()) Out() << Shown_Outside(pending_);
    pending_.clear();
  }
  std::string pending_;
};

}  // namespace

std::ostream& Out() { return std::cout; }

std::ostream& Err() { return std::cerr; }

std::ostream& Shown_Out() {
  static Shown_Lines buffer;
  static std::ostream stream(&buffer);
  return stream;
}

}  // namespace vx::console::terminal_door
