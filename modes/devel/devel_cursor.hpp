#pragma once

#include <cstdint>
#include <string_view>

#include "core/strings.hpp"

// Screen rows of wrapped document lines and the cursor step back over them.
// Pure functions over a line set: they draw nothing; the caller rings the bell.
namespace vx::center {

// Visible columns of a line (TAB 4, ESC .. "m" none) after its trailing blanks
// are cut; an absent line counts as empty.
int Trimmed_Visible_Length(const strings::Wide_String_Set& lines, int index);

// Rows that lines Top + 1 .. Last take in a window of Height rows of Width
// columns, at most Height: a blank line takes one row, a line of V visible
// columns V / Width + 1 rows, and a line of escape sequences only or one
// longer than the whole window one row. Range_Error for a Width or Height
// below 1.
int Count_Fitting_Lines(const strings::Wide_String_Set& lines, int top, int last, int height, int width);

struct Cursor_Place {
  int Top = 0;
  int Index = 1;
  int Cursor = 0;
  int Row = 1;
  int Column = 1;
  // The cursor could not move: the caller writes BEL.
  bool Bell = false;
  bool operator==(const Cursor_Place&) const = default;
};

// The cursor one character back from (Top, Index, Cursor, Row, Column):
// into the row above on a wrapped line, to the end of the previous line, or
// nowhere (Bell) at the top-left cell of the first line. Rows stay in
// 1 .. 82 and columns in 1 .. 320.
Cursor_Place Locate_Cursor(const strings::Wide_String_Set& lines, int top, int index, int cursor, int row,
                           int column, int height, int width);

}  // namespace vx::center
