#include "center/line_output.hpp"

#include <algorithm>
#include <string>

#include "console/windows_console.hpp"

namespace vx::center {

namespace {

// The length of the unit of Text that starts at Position: a whole escape
// sequence, a surrogate pair or one character.
std::size_t Unit_Length(std::u16string_view text, std::size_t position) {
  const char16_t c = text[position];
  if (c == 27) {
    const std::size_t end = text.find(u'm', position + 1);
    return end == std::u16string_view::npos ? text.size() - position : end - position + 1;
  }
  if (c >= 0xD800 && c <= 0xDBFF && position + 1 < text.size() && text[position + 1] >= 0xDC00 &&
      text[position + 1] <= 0xDFFF)
    return 2;
  return 1;
}

int Unit_Width(std::u16string_view unit) {
  return windows_console::Visible_Length(unit);
}

// The last escape sequence of Text, or Before when it has none.
std::u16string_view Last_Escape(std::u16string_view text, std::u16string_view before) {
  const std::size_t start = text.rfind(char16_t{27});
  if (start == std::u16string_view::npos) return before;
  return text.substr(start, Unit_Length(text, start));
}

// A line as Put_Unbounded_Lines shows it: its pieces and the rows it takes.
struct Wrapped_Line {
  std::vector<std::u16string_view> Pieces;
  int Rows = 1;
};

Wrapped_Line Wrap_Line(std::u16string_view line, int row_width, int max_lines) {
  // Only the end is trimmed: leading blanks are part of what was printed.
  while (!line.empty() && line.back() == u' ') line.remove_suffix(1);
  Wrapped_Line wrapped;
  const int visible = windows_console::Visible_Length(line);
  const long long area = static_cast<long long>(row_width) * max_lines;
  if (visible > 0 && visible < area) {
    wrapped.Pieces = Split_Visible_Rows(line, row_width);
    wrapped.Rows = std::max(static_cast<int>(wrapped.Pieces.size()), std::min(visible / row_width, max_lines) + 1);
  }
  return wrapped;
}

}  // namespace

std::vector<std::u16string_view> Split_Visible_Rows(std::u16string_view text, int width) {
  std::vector<std::u16string_view> rows;
  if (width < 1) return rows;
  std::size_t start = 0;
  int used = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t length = Unit_Length(text, position);
    const int columns = Unit_Width(text.substr(position, length));
    // A colour change at a full row opens the next row, where it applies.
    if ((columns > 0 && used > 0 && used + columns > width) || (columns == 0 && used >= width)) {
      rows.push_back(text.substr(start, position - start));
      start = position;
      used = 0;
    }
    used += columns;
    position += length;
  }
  if (position > start) rows.push_back(text.substr(start, position - start));
  return rows;
}

std::u16string_view Clip_Visible(std::u16string_view text, int width) {
  int used = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t length = Unit_Length(text, position);
    const int columns = Unit_Width(text.substr(position, length));
    if (used + columns > width) break;
    used += columns;
    position += length;
  }
  return text.substr(0, position);
}

void Put_Unbounded_Lines(const window::Window& layer, const result::Result_Record* result,
                         const window::Window_Record& window, int start) noexcept {
  try {
    if (result == nullptr || !result->Lines) return;
    const result::Unbounded_Array& lines = *result->Lines;
    const int height = window.Window.Height;
    const int max_lines = height - 5;
    const int row_width = window.Window.Width - 2;
    if (max_lines < 1 || row_width < 1 || start < 0) return;
    const int last = static_cast<int>(std::min<long long>(static_cast<long long>(start) + max_lines, lines.Last()));
    int row = 0;
    for (int i = start + 1; i <= last; ++i) {
      const Wrapped_Line wrapped = Wrap_Line(lines[i], row_width, max_lines);
      const std::vector<std::u16string_view>& pieces = wrapped.Pieces;
      const int rows = wrapped.Rows;
      // Each row starts white; the colour the row before left on is put back.
      std::u16string_view colour;
      std::u16string shown_row;
      for (int j = 0; j < rows; ++j) {
        if (j < static_cast<int>(pieces.size())) {
          shown_row.assign(colour);
          // Only a TAB wider than the whole row can pass it.
          shown_row.append(Clip_Visible(pieces[j], row_width));
          layer.Put_Text_White(window, row + 1, 1, shown_row);
          colour = Last_Escape(pieces[j], colour);
        }
        ++row;
        if (row >= height - 2) return;
      }
    }
  } catch (...) {
    // The window refused a row: what is drawn stays, the caller's redraw goes on.
  }
}

int Last_Page_Start(const result::Unbounded_Array& lines, int height, int width) {
  const int max_lines = height - 5;
  const int row_width = width - 2;
  if (max_lines < 1 || row_width < 1) return 0;
  int start = lines.Last();
  int rows = 0;
  while (start > 0 && lines.Last() - start < max_lines) {
    const int more = Wrap_Line(lines[start], row_width, max_lines).Rows;
    // The last line is shown however many rows it takes.
    if (start < lines.Last() && rows + more > height - 2) break;
    rows += more;
    --start;
  }
  return start;
}

}  // namespace vx::center
