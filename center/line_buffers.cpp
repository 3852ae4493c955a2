/*
 * Moves text between UTF-8 files and bounded line sets, counts words, and wraps lines into a
 * window. Items are numbered from 1 to Last, and N is the capacity. Put_Lines and Top_Showing_Last
 * measure a line through the same helpers, Shown_Line, Blank_Row and Piece_End; a change to the
 * wrapping belongs there, or the scroll position no longer agrees with what is printed.
 */
#include "center/line_buffers.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"

namespace vx::center {

std::int32_t Load_Lines(strings::Wide_String_Set& set, const std::filesystem::path& file_name) {
  const std::string bytes = files::Read_All(file_name);
  // Decoded whole first: a file that is not UTF-8 leaves the set as it was.
  std::vector<std::u16string> lines;
  std::size_t number = 0;
  text::For_Each_Line(bytes, [&](std::string_view line) {
    // Counted before decoding, so the error message numbers lines from 1.
    ++number;
    try {
      lines.push_back(text::From_Utf8(line));
    } catch (const errors::Data_Error&) {
      throw errors::Data_Error(file_name.string() + ":" + std::to_string(number) + ": not UTF-8");
    }
  });
  // With N = 3 and five lines, items 1 to 3 are filled and Last becomes 3 before the error is
  // raised.
  const std::size_t kept = std::min(lines.size(), static_cast<std::size_t>(set.N));
  for (std::size_t i = 0; i < kept; ++i)
    set.Items[static_cast<int>(i) + 1] = strings::New_Wide_Text(std::move(lines[i]));
  set.Set_Last(static_cast<std::int32_t>(kept));
  if (lines.size() > kept)
    throw errors::Capacity_Error(file_name.string() + ": more than " + std::to_string(set.N) + " lines");
  return set.Last();
}

void Save_Lines(const std::filesystem::path& file_name, const strings::Wide_String_Set& set) {
  std::string bytes;
  for (int i = 1; i <= set.Last(); ++i) {
    const strings::Wide_Text_Access& item = set.Items[i];
    // A skipped item leaves no empty line, so after a reload the items behind it have moved up by
    // one.
    if (!item) continue;
    text::Append_Utf8(bytes, *item);
    bytes.push_back('\n');
  }
  files::Write_Atomic(file_name, bytes);
}

void Save_Lines(const docume::Docume_Record& document, const strings::Wide_String_Set& set) {
  if (!document.Name || document.Name->empty()) throw errors::Name_Error("the document has no file name");
  // The document's name is held as Latin-1, while the path is built from UTF-8.
  Save_Lines(std::filesystem::path(text::Latin1_To_Utf8(*document.Name)), set);
}

std::int32_t Append_Line(strings::Wide_String_Set& set, std::u16string_view line) {
  if (set.N == 0) throw errors::Capacity_Error("a line set of capacity 0 holds no line");
  // Copied before anything moves: LINE may be a view of text in this set, even of the oldest line
  // about to be dropped.
  strings::Wide_Text_Access copy = strings::New_Wide_Text(std::u16string(line));
  if (set.Last() == set.N) {
    // Only the references move; no text is copied.
    std::move(set.Items.begin() + 1, set.Items.end(), set.Items.begin());
    // With N = 3, a b c and a new d become b c d, and Last stays 3.
    set.Items[set.N] = std::move(copy);
    return set.Last();
  }
  set.Set_Last(set.Last() + 1);
  set.Items[set.Last()] = std::move(copy);
  return set.Last();
}

int Count_Words(std::u16string_view text, int /*max*/) {
  // Blanks alone would otherwise count 1 each.
  if (text::Trim_Blanks(text).empty()) return 0;
  int count = 0;
  bool letters = false;
  for (const char16_t c : text) {
    if (text::Is_Letter(c)) {
      letters = true;
      continue;
    }
    // "ab, c d" gives 2 for the comma, 1 for the blank after it and 2 for the blank after c: 5,
    // with the final d uncounted.
    count += letters ? 2 : 1;
    letters = false;
    // A step of 2 can go from 127 to 129, hence the comparison and the fixed result.
    if (count >= Max_Counted_Words) return Max_Counted_Words;
  }
  return count;
}

namespace {

// A line as Put_Lines shows it: stand-ins in, trailing blanks out.
std::u16string_view Shown_Line(std::u16string_view line, console::Colours_Type colours, std::u16string& shown) {
  // The result may point into SHOWN, so the caller must keep that string alive as long as the
  // view.
  if (console::Needs_Stand_Ins(line, colours)) line = shown = console::Shown_Text(line, colours);
  while (!line.empty() && line.back() == u' ') line.remove_suffix(1);
  return line;
}

// True when Line takes one blank row instead of its pieces.
bool Blank_Row(std::u16string_view line, int width, int height) {
  const int visible = line.empty() ? 0 : windows_console::Visible_Length(line);
  // With width 10 and height 3, a line of 29 columns is wrapped and one of 30 gets a blank row.
  return visible == 0 || width <= 0 || visible >= width * height;
}

// The end of the piece of Line that starts at Start: cut by the columns it
// shows, so a colour change never eats the text after it, a wide character
// is never cut in half and a TAB never reaches past the line's end.
std::size_t Piece_End(std::u16string_view line, std::size_t start, int width) {
  std::size_t end = start;
  int columns = 0;
  while (end < line.size()) {
    const console::Shown_Unit unit = console::Unit_At(line, end, console::Colours_Type::KEPT);
    // A unit too wide for an empty row is taken all the same, otherwise the callers' loops would
    // never advance. At width 10 with 9 columns used, a two-column character starts the next
    // piece.
    if (columns + unit.Columns > width && columns > 0) break;
    columns += unit.Columns;
    end += unit.Length;
  }
  return end;
}

int Text_Height(const window::Window_Record& window) { return std::max(1, static_cast<int>(window.Window.Height) - 2); }
// Can be zero or negative in a narrow window; Blank_Row then gives each line a blank row, so
// Piece_End is not reached.
int Text_Width(const window::Window_Record& window) { return static_cast<int>(window.Window.Width) - 3; }

}  // namespace

Lines_Printed Put_Lines(const window::Window& layer, const strings::Wide_String_Set& set,
                        const window::Window_Record& window, std::int32_t from, console::Colours_Type colours) {
  try {
    const int height = Text_Height(window);
    const int width = Text_Width(window);
    if (set.Last() == 0) return {true, 0};
    // Computed in 64 bits, since FROM plus the height could overflow 32.
    const std::int64_t upper = std::min<std::int64_t>(static_cast<std::int64_t>(from) + height, set.Last());
    if (static_cast<std::int64_t>(from) + 1 > upper) return {true, 0};
    int row = 0;
    // A negative FROM starts at item 1 but still shortens the range: -2 with height 10 prints
    // items 1 to 8 at most.
    for (std::int64_t i = std::max<std::int64_t>(from, 0) + 1; i <= upper; ++i) {
      const strings::Wide_Text_Access& item = set.Items[static_cast<int>(i)];
      if (!item) return {false, 0};
      std::u16string shown;
      const std::u16string_view line = Shown_Line(*item, colours, shown);
      if (Blank_Row(line, width, height)) {
        if (++row > height) return {true, row};
        continue;
      }
      std::size_t start = 0;
      while (start < line.size()) {
        const std::size_t end = Piece_End(line, start, width);
        layer.Put_Text(window, row + 1, 1, window::Color_Type::WHITE, line.substr(start, end - start));
        start = end;
        if (++row >= height) return {true, row};
      }
    }
    return {true, row};
  } catch (const std::exception&) {
    // Rows is 0 here even when some rows were already drawn.
    return {false, 0};
  }
}

// Walks up from the last line, adding rows until the next line no longer fits. With height 10,
// Last 8 and three rows per line, items 8, 7 and 6 take 9 rows and the result is 5, so Put_Lines
// starts at item 6. An empty set gives 0.
std::int32_t Top_Showing_Last(const strings::Wide_String_Set& set, const window::Window_Record& window,
                              console::Colours_Type colours) {
  const int height = Text_Height(window);
  const int width = Text_Width(window);
  int rows = 0;
  std::int32_t top = set.Last();
  while (top > 0) {
    const strings::Wide_Text_Access& item = set.Items[static_cast<int>(top)];
    int line_rows = 1;
    if (item) {
      std::u16string shown;
      const std::u16string_view line = Shown_Line(*item, colours, shown);
      if (!Blank_Row(line, width, height)) {
        line_rows = 0;
        // Cuts the line as Put_Lines does, but only counts the pieces.
        for (std::size_t start = 0; start < line.size(); start = Piece_End(line, start, width)) ++line_rows;
      }
    }
    // The last line always shows, from its first row, even when it is taller
    // than the window.
    if (rows > 0 && rows + line_rows > height) break;
    rows += line_rows;
    --top;
  }
  return top;
}

}  // namespace vx::center
