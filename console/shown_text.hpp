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

// Cells apart of the tab stops a TAB moves to.
inline constexpr int Tab_Width = 8;

// The unit of Text that starts at Position (below Text's size), Column
// columns after the text's start. A kept colour change takes 0 columns; a
// TAB the blanks to the next multiple of Tab_Width; another C0 control
// character, ESC among them, and DEL take 2 ("^[", "^?"); a C1 control
// character and a lone surrogate 1 (U+FFFD); a wide character 2, a
// combining mark 0.
Shown_Unit Unit_At(std::u16string_view text, std::size_t position, Colours_Type colours, int column = 0);

// Columns Text takes once shown.
int Shown_Columns(std::u16string_view text, Colours_Type colours);

// The leading part of Text that fits in Width columns, never a part of a
// unit: a wide character that would pass the edge is left out whole.
std::u16string_view Fit_Columns(std::u16string_view text, int width, Colours_Type colours);

// Text with every control character replaced by its stand-in (caret
// notation for C0 and DEL, U+FFFD for C1), each TAB by the blanks to the next
// tab stop counted from the text's start, and, when Colours is KEPT, its
// colour changes left whole. Text itself when there is nothing to replace.
std::u16string Shown_Text(std::u16string_view text, Colours_Type colours);

// Whether Shown_Text would change Text.
bool Needs_Stand_Ins(std::u16string_view text, Colours_Type colours);

// The door to the terminal for a text the program did not make (a path, an
// option or environment value, a file name, a program's output), given as
// its bytes: read as UTF-8, or byte by byte as Latin-1 where it is not, and
// returned as the UTF-8 of its Shown_Text with colours SHOWN. Only the
// program's own literals may carry escape sequences to the terminal.
std::string Shown_Outside(std::string_view bytes);
std::string Shown_Outside(std::u16string_view text);
// The same for text of several lines: each line shown, its line feed kept.
std::string Shown_Outside_Lines(std::string_view bytes);

// The characters of a text from outside given as its bytes: its UTF-8
// reading, or byte by byte as Latin-1 where it is not UTF-8.
std::u16string Outside_Reading(std::string_view bytes);

}  // namespace vx::console
