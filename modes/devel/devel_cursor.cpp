/*
 * Counts the screen rows that wrapped lines take and steps a cursor one place back over them.
 * Locate_Cursor tries its cases in order, from the top-left cell to a plain step along the row,
 * and the first that fits returns. When it moves to the previous line it takes the row from
 * Count_Fitting_Lines. Nothing is kept between calls.
 */
#include "modes/devel/devel_cursor.hpp"

#include <algorithm>

#include "console/windows_console.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"

namespace vx::center {

namespace {

constexpr int Max_Row = 82;
constexpr int Max_Column = 320;

int Visible_At(const strings::Wide_String_Set& lines, int index) {
  if (index < 1 || index > lines.N || !lines.Items[index]) return 0;
  return windows_console::Visible_Length(*lines.Items[index]);
}

// The cell after Cursor columns on wrapped rows: at Width 40, a cursor of 39 gives column 40, 40
// gives column 1 and 41 gives column 2.
int Column_Of(int cursor, int width) {
  const int remainder = cursor % width;
  return remainder == 0 ? 1 : remainder + 1;
}

Cursor_Place Bounded(Cursor_Place place) {
  place.Row = std::clamp(place.Row, 1, Max_Row);
  place.Column = std::clamp(place.Column, 1, Max_Column);
  return place;
}

}  // namespace

int Trimmed_Visible_Length(const strings::Wide_String_Set& lines, int index) {
  if (index < 1 || index > lines.N || !lines.Items[index]) return 0;
  const std::u16string& line = *lines.Items[index];
  std::size_t end = line.size();
  while (end > 0 && line[end - 1] == u' ') --end;
  return windows_console::Visible_Length(std::u16string_view(line).substr(0, end));
}

int Count_Fitting_Lines(const strings::Wide_String_Set& lines, int top, int last, int height, int width) {
  errors::Require_In_Range(height >= 1 && width >= 1, "window of no rows or no columns");
  if (top + 1 > last) return 0;
  int rows = 0;
  for (int i = std::max(top + 1, 1); i <= last; ++i) {
    if (rows >= height) return rows;
    // A line that exactly fills its row counts one more: 40 visible columns at Width 40 make 40 /
    // 40 + 1 = 2 rows.
    const int visible = Trimmed_Visible_Length(lines, i);
    // Compared in 64 bits: a window's area can pass what an int holds only in
    // theory, but the lengths come from files.
    if (visible > 0 && static_cast<long long>(visible) < static_cast<long long>(width) * height)
      rows = std::min(height, rows + visible / width + 1);
    else
      ++rows;
  }
  return rows;
}

Cursor_Place Locate_Cursor(const strings::Wide_String_Set& lines, int top, int index, int cursor, int row,
                           int column, int height, int width) {
  errors::Require_In_Range(height >= 1 && width >= 1, "window of no rows or no columns");
  Cursor_Place place{top, index, cursor, row, column, false};
  if (row == 1 && column == 1) {
    if (top <= 0 || index <= 1) {
      place.Bell = true;
      place.Row = 1;
      place.Column = 1;
      return place;
    }
    // Top and Index go down together, so the line just above the old view becomes its first one.
    place.Index = index - 1;
    place.Top = top - 1;
    // Counted in visible columns with trailing blanks, which the row count below leaves out.
    place.Cursor = Visible_At(lines, place.Index);
    place.Row = Count_Fitting_Lines(lines, place.Top, place.Index, height, width);
    place.Column = Column_Of(place.Cursor, width);
    return Bounded(place);
  }
  // At least a full row lies behind the cursor, so the line is wrapped: at Width 40, cursor 40
  // goes to 39, in column 40 of the row above.
  if (column == 1 && cursor >= width) {
    place.Cursor = cursor - 1;
    place.Row = row - 1;
    place.Column = Column_Of(place.Cursor, width);
    return Bounded(place);
  }
  if (column == 1 && row > 1) {
    if (index <= 1) {
      place.Bell = true;
      return place;
    }
    place.Index = index - 1;
    // The count never passes Height, so the view keeps its top line.
    place.Row = std::max(Count_Fitting_Lines(lines, place.Top, place.Index, height, width), row - 1);
    place.Cursor = Visible_At(lines, place.Index);
    place.Column = Column_Of(place.Cursor, width);
    return Bounded(place);
  }
  if (column > 1 && cursor > 0) {
    place.Cursor = cursor - 1;
    place.Column = Column_Of(place.Cursor, width);
    return Bounded(place);
  }
  place.Bell = true;
  return place;
}

}  // namespace vx::center
