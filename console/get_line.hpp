#pragma once

#include <istream>
#include <string>

namespace dovevero {

// The next line of File, of any length, without its line feed (8-bit text),
// read in one pass however long it is.
// End_Error when File is already at its end.
std::string Get_Line(std::istream& file);

}  // namespace dovevero
