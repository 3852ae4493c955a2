#pragma once

#include <string>
#include <string_view>

#include "console/input_source.hpp"
#include "console/window.hpp"
#include "core/errors.hpp"

// The center's framed one-line input dialogs. They keep no state between
// calls and run on the calling thread, reading the one console input.
namespace vx::center {

// Esc in a dialog: the user gave up. It is an end-of-input error, so callers
// that treat both alike need nothing more; callers that must tell a closed
// input from a change of mind catch this one first.
class Escape_Pressed : public errors::End_Error {
 public:
  using End_Error::End_Error;
};

// Shows a dialog window of 5 lines and Length(Prompt) + Maximum + 7 columns
// with its top-left corner at (Line, Column) on Layer's screen, Title on its
// first line and Prompt on its second, and returns what the user typed
// (0 .. Maximum characters) when Enter is pressed. DEL erases the last
// character; a character past Maximum, or DEL on an empty line, rings the
// bell. Esc raises Escape_Pressed; the end of the input raises End_Error, and
// so does Ctrl+D on the empty line when End_On_Ctrl_D (a way out of the login).
// Keys sent as sequences (arrows, function keys) are read whole and dropped.
// Before drawing, Range_Error when Line lies outside 1 .. L, Column outside
// 1 .. C, L is below 5 or the window is wider than C (L, C: the screen).
std::u16string Get_Dialog_Line(const window::Window& layer, std::u16string_view title, std::u16string_view prompt,
                               int maximum, int line, int column, bool end_on_ctrl_d = false);

// The same dialog; unless Visible, the typed text shows as one red '*' per
// character.
std::u16string Get_Masked_Line(const window::Window& layer, std::u16string_view title, std::u16string_view prompt,
                               int maximum, int line, int column, bool visible, bool end_on_ctrl_d = false);

// The same dialog drawn only, as it stands before a key is typed: for a
// thread that may not read the keyboard now and lets the next key answer it.
void Show_Dialog(const window::Window& layer, std::u16string_view title, std::u16string_view prompt, int maximum,
                 int line, int column);

}  // namespace vx::center
