#pragma once

#include <string>
#include <vector>

#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "tests/support/console_screen.hpp"

namespace vx::classe::test {

// A screen, its window layer and one window over the whole screen.
struct Stage {
  Stage(int lines, int columns)
      : console(lines, columns),
        windows(lines, columns),
        the_window(windows, Style_Type::COLOR_AND_COLOR),
        window(windows.Make_Window(1, 1, lines, columns, windows_console::Color_Type::WHITE,
                                   windows_console::Color_Type::RED)) {}
  // Window line K as a person sees it (screen line K + 1).
  std::string Row(int k) { return console.Shown().Row(k + 1); }
  std::vector<std::string> Rows(int first, int last) {
    std::vector<std::string> rows;
    for (int k = first; k <= last; ++k) rows.push_back(Row(k));
    return rows;
  }
  vx::test::Console_Screen console;
  windows_console::Windows_Console windows;
  window::Window the_window;
  windows_console::Window_Type window;
};

}  // namespace vx::classe::test
