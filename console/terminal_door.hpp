#pragma once

#include <ostream>

// The program's lines outside the console windows (the option summary, the
// greeting, the halt lines, the errors that end it) reach standard output
// and standard error through these streams and no other way. What they
// carry is the program's own literals and, for every text it did not make,
// that text through console::Shown_Outside.
namespace vx::console::terminal_door {

std::ostream& Out();
std::ostream& Err();

// Standard output for a writer that mixes its literals with texts from
// outside and makes no escape sequence of its own (the option summary, the
// option errors): each line is shown through Shown_Outside as a whole.
std::ostream& Shown_Out();

}  // namespace vx::console::terminal_door
