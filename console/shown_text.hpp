#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text as the terminal is to show it. The terminal obeys whatever control
// characters it is sent, so a text the program did not make (a document, a
// command's output, a file name) must never reach it as it is: every control
// character is shown as a visible stand-in that takes its cells, and only a
// colour change (ESC "[" digits and ";" ... "m") may pass, where the caller
// made it. Widths are the terminal's columns.
namespace vx::console {

// Whether colour changes in a text pass to the terminal (the program's own,
// such as the highlighter's) or are shown as text like any other escape.
enum class Colours_Type : std::uint8_t { SHOWN, KEPT };

// One unit of a text: a colour change passed whole, a control character, a
// surrogate pair, or one character, with the columns it takes on the screen.
struct Shown_Unit {
  std::size_t Length;
  int Columns;
};

// The unit of Text that starts at Position (below Text's size). A kept colour
// change takes 0 columns; a C0 control character other than TAB, ESC among
// them, and DEL take 2 ("^[", "^?"); TAB 4; a C1 control character and a lone
// surrogate 1 (U+FFFD); a wide character 2, a combining mark 0.
Shown_Unit Unit_At(std::u16string_view text, std::size_t position, Colours_Type colours);

// Columns Text takes once shown.
int Shown_Columns(std::u16string_view text, Colours_Type colours);

// The leading part of Text that fits in Width columns, never a part of a
// unit: a wide character that would pass the edge is left out whole.
std::u16string_view Fit_Columns(std::u16string_view text, int width, Colours_Type colours);

// Text with every control character but TAB replaced by its stand-in (caret
// notation for C0 and DEL, U+FFFD for C1) and, when Colours is KEPT, its
// colour changes left whole. Text itself when there is nothing to replace.
std::u16string Shown_Text(std::u16string_view text, Colours_Type colours);

// Whether Shown_Text would change Text.
bool Needs_Stand_Ins(std::u16string_view text, Colours_Type colours);

}  // namespace vx::console
