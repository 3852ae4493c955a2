/*
 * Builds cursor positions whose numbers carry a 0 in place of the leading blank that Integer_Image
 * gives; other images stay unchanged.
 */
#include "console/terminal_control.hpp"

#include "core/text.hpp"

namespace dovevero::terminal_control {

namespace {
std::string Filled_Image(int value) {
  std::string image = vx::text::Integer_Image(value);
  if (image[0] == ' ') image[0] = '0';
  return image;
}
}  // namespace

std::string Cursor_Position(int line, int column) {
  return "\x1b[" + Filled_Image(line) + ";" + Filled_Image(column) + "H";
}

}  // namespace dovevero::terminal_control
