// A small program for the pseudo-terminal tests: it takes the terminal in a
// session, draws a framed window and waits for keys. "q" ends it normally,
// "a" aborts, "x" throws out of main, "e" calls exit, "s" raises SIGSEGV, "o" overflows the stack;
// any other key is shown in the window.
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "console/ansi_console.hpp"
#include "console/terminal_session.hpp"
#include "console/window.hpp"

namespace {

// Recursion that the optimiser cannot turn into a loop.
int Overflow(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return frame[0];
  return Overflow(depth + 1) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 2 ? std::atoi(argv[1]) : 24;
  const int columns = argc > 2 ? std::atoi(argv[2]) : 80;
  vx::console::Terminal_Session session;
  session.Key_Mode();
  const windows_console::Windows_Console windows(lines, columns);
  const vx::window::Window the_window(windows, vx::Style_Type::COLOR_AND_COLOR);
  vx::window::Window_Record frame;
  the_window.Initialize(frame, 3, 5, 6, 30, ansi_console::Color_Type::BLUE, ansi_console::Color_Type::YELLOW);
  ansi_console::Clear_Screen();
  the_window.Draw(frame);
  the_window.Put_Text(frame, 1, 2, ansi_console::Color_Type::GREEN, u"vexmor d\u00E9mo");
  the_window.Put_Text(frame, 2, 2, ansi_console::Color_Type::WHITE, u"ready");
  for (;;) {
    const char16_t key = ansi_console::Get_Character();
    if (key == u'q') return 0;
    if (key == u'a') std::abort();
    if (key == u'x') throw std::runtime_error("thrown out of main");
    if (key == u'e') std::exit(3);
    if (key == u's') std::raise(SIGSEGV);
    if (key == u'o') return Overflow(0);
    the_window.Put_Text(frame, 3, 2, ansi_console::Color_Type::CYAN, u"key " + std::u16string(1, key));
  }
}
