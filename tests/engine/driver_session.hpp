#pragma once

#include <exception>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "console/windows_console.hpp"
#include "tests/support/screen.hpp"

namespace vx::engine::test {

// The organizer engine run line by line, as the organizer mode runs it on
// its user terminal: each line read from In is appended to the terminal's
// history and executed in the user's view window. For each line Out gets
//   > the line
//   outcome : ok | <error kind>: <message>
//   name    : the name variable
//   current : the current object's name, or (none)
//   path    : the path's names, root first, separated by " / "
//   costs   : the root's Low and High, or (no root)
//   | each non-blank line of the view window
// With Show_Screen, each line runs as after a full redraw of the organizer
// screen: Draw_Screen first, then the command, then the current object's
// summary in the user's tree window; Out then gets
//   screen  : ok | <error kind>: <message>   (of the redraw)
//   = each of the Lines rows of the screen as a person sees it
// The screen is an in-process terminal emulator of Lines × Columns.
// The kind of a failure ("Range_Error", "Is_Word", ...) alone.
std::string Error_Kind(const std::exception& error);

// Every line inside Window as a person sees it, trailing blanks removed.
std::vector<std::string> Window_Rows(const vx::test::Screen& screen, const windows_console::Window_Type& window);

void Run_Session(std::istream& in, std::ostream& out, int lines = 67, int columns = 240, bool show_screen = false);

}  // namespace vx::engine::test
