#include "center/line_output.hpp"

#include <algorithm>
#include <string>

#include "console/windows_console.hpp"

namespace vx::center {

namespace {

using console::Colours_Type;

// The length and columns of the unit of Text that starts at Position.
console::Shown_Unit Unit_At(std::u16string_view text, std::size_t position) {
  return console::Unit_At(text, position, Colours_Type::KEPT);
}

// Line as it is shown, not replayed: its control characters, colour
// changes among them, as stand-ins (kept in Storage when there are any).
std::u16string_view Shown_Line(std::u16string_view line, std::u16string& storage) {
  if (!console::Needs_Stand_Ins(line, Colours_Type::SHOWN)) return line;
  storage = console::Shown_Text(line, Colours_Type::SHOWN);
  return storage;
}

// A shown line as Put_Unbounded_Lines puts it: its pieces and the rows it takes.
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
    const auto [length, columns] = Unit_At(text, position);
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
  return console::Fit_Columns(text, width, Colours_Type::KEPT);
}

std::u16string_view Clip_Visible_End(std::u16string_view text, int width) {
  int excess = windows_console::Visible_Length(text) - width;
  std::size_t position = 0;
  while (excess > 0 && position < text.size()) {
    const auto [length, columns] = Unit_At(text, position);
    excess -= columns;
    position += length;
  }
  return text.substr(position);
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
      std::u16string shown_line;
      const Wrapped_Line wrapped = Wrap_Line(Shown_Line(lines[i], shown_line), row_width, max_lines);
      const std::vector<std::u16string_view>& pieces = wrapped.Pieces;
      const int rows = wrapped.Rows;
      for (int j = 0; j < rows; ++j) {
        // Only a TAB wider than the whole row can pass it.
        if (j < static_cast<int>(pieces.size()))
          layer.Put_Text_White(window, row + 1, 1, Clip_Visible(pieces[j], row_width));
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
    std::u16string shown_line;
    const int more = Wrap_Line(Shown_Line(lines[start], shown_line), row_width, max_lines).Rows;
    // The last line is shown however many rows it takes.
    if (start < lines.Last() && rows + more > height - 2) break;
    rows += more;
    --start;
  }
  return start;
}

}  // namespace vx::center
