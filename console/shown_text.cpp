/*
 * Splits a text into units and gives each the columns it takes on the terminal, so that measuring,
 * cutting and replacing agree. Unit_At makes the decisions; Shown_Columns, Fit_Columns and
 * Shown_Text walk a text with it, passing the columns used so far because a TAB's width depends on
 * them. Text from outside is first decoded by Outside_Reading, then goes through Shown_Text with
 * no colour change kept.
 */
#include "console/shown_text.hpp"

#include <algorithm>

#include "core/errors.hpp"
#include "core/text.hpp"

namespace vx::console {

namespace {

constexpr char16_t Escape = 27;
constexpr char16_t Replacement = 0xFFFD;

bool Is_C0_Or_Del(char16_t c) { return (c < 32 && c != u'\t') || c == 127; }
// At column 10 this gives 6, reaching 16; at a tab stop it gives a full 8, never 0.
int Tab_Columns(int column) { return Tab_Width - column % Tab_Width; }
bool Is_C1(char16_t c) { return c >= 0x80 && c <= 0x9F; }
bool Is_High_Surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool Is_Low_Surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Length of the colour change at Position, 0 when none starts there.
std::size_t Colour_Change_Length(std::u16string_view text, std::size_t position) {
  if (text[position] != Escape || position + 1 >= text.size() || text[position + 1] != u'[') return 0;
  std::size_t end = position + 2;
  while (end < text.size() && ((text[end] >= u'0' && text[end] <= u'9') || text[end] == u';')) ++end;
  // An unfinished sequence, or one with another final character, is no colour change and gives 0.
  if (end >= text.size() || text[end] != u'm') return 0;
  return end - position + 1;
}

}  // namespace

Shown_Unit Unit_At(std::u16string_view text, std::size_t position, Colours_Type colours, int column) {
  const char16_t c = text[position];
  if (c == Escape && colours == Colours_Type::KEPT) {
    // An ESC that starts no colour change falls through to the control characters below and takes
    // 2 columns.
    if (const std::size_t length = Colour_Change_Length(text, position); length > 0) return {length, 0};
  }
  if (c == u'\t') return {1, Tab_Columns(column)};
  if (Is_C0_Or_Del(c)) return {1, 2};
  if (Is_C1(c)) return {1, 1};
  if (Is_High_Surrogate(c) && position + 1 < text.size() && Is_Low_Surrogate(text[position + 1])) {
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const char32_t code = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[position + 1] - 0xDC00);
    return {2, text::Terminal_Columns(code)};
  }
  if (Is_High_Surrogate(c) || Is_Low_Surrogate(c)) return {1, 1};
  if (c < 0x300) return {1, 1};
  return {1, text::Terminal_Columns(c)};
}

int Shown_Columns(std::u16string_view text, Colours_Type colours) {
  int columns = 0;
  for (std::size_t position = 0; position < text.size();) {
    const Shown_Unit unit = Unit_At(text, position, colours, columns);
    columns += unit.Columns;
    position += unit.Length;
  }
  return columns;
}

// Units of no width are still taken once the width is used up, so a combining mark stays with its
// character. Two wide characters in width 3 leave only the first, as 2 + 2 passes 3. The result
// points into Text.
std::u16string_view Fit_Columns(std::u16string_view text, int width, Colours_Type colours) {
  int used = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    const Shown_Unit unit = Unit_At(text, position, colours, used);
    if (used + unit.Columns > width) break;
    used += unit.Columns;
    position += unit.Length;
  }
  return text.substr(0, position);
}

bool Needs_Stand_Ins(std::u16string_view text, Colours_Type colours) {
  for (std::size_t position = 0; position < text.size(); ++position) {
    const char16_t c = text[position];
    if (c == Escape && colours == Colours_Type::KEPT) {
      const std::size_t length = Colour_Change_Length(text, position);
      if (length == 0) return true;
      // One less than the length, as the loop's own step adds the last.
      position += length - 1;
    } else if (Is_C0_Or_Del(c) || Is_C1(c) || c == u'\t') {
      return true;
    }
  }
  return false;
}

std::u16string Shown_Text(std::u16string_view text, Colours_Type colours) {
  if (!Needs_Stand_Ins(text, colours)) return std::u16string(text);
  std::u16string shown;
  shown.reserve(text.size() + 8);
  int column = 0;
  for (std::size_t position = 0; position < text.size();) {
    const Shown_Unit unit = Unit_At(text, position, colours, column);
    const char16_t c = text[position];
    column += unit.Columns;
    if (c == u'\t') {
      shown.append(static_cast<std::size_t>(unit.Columns), u' ');
    } else if (Is_C0_Or_Del(c) && unit.Length == 1) {
      shown.push_back(u'^');
      shown.push_back(c == 127 ? u'?' : static_cast<char16_t>(c + 64));
    } else if (Is_C1(c)) {
      shown.push_back(Replacement);
    } else {
      // A kept colour change begins with ESC too, but is at least three characters long, so the
      // length test above lets it through to here whole.
      shown.append(text.substr(position, unit.Length));
    }
    position += unit.Length;
  }
  return shown;
}

std::string Shown_Outside(std::u16string_view text) {
  if (!Needs_Stand_Ins(text, Colours_Type::SHOWN)) return text::To_Utf8(text);
  return text::To_Utf8(Shown_Text(text, Colours_Type::SHOWN));
}

std::u16string Outside_Reading(std::string_view bytes) {
  try {
    return text::From_Utf8(bytes);
  } catch (const errors::Data_Error&) {
    // One malformed sequence turns the whole text to Latin-1, its well-formed parts included.
    return text::Widen(bytes);
  }
}

std::string Shown_Outside(std::string_view bytes) {
  return Shown_Outside(std::u16string_view(Outside_Reading(bytes)));
}

std::string Shown_Outside_Lines(std::string_view bytes) {
  std::string shown;
  for (std::size_t start = 0; start < bytes.size();) {
    // Without a further line feed the line runs to the end, and start then passes the size and
    // ends the loop. Each line is read alone, so a malformed one leaves the others' UTF-8 reading
    // intact.
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    shown += Shown_Outside(bytes.substr(start, end - start));
    if (end < bytes.size()) shown.push_back('\n');
    start = end + 1;
  }
  return shown;
}

}  // namespace vx::console
