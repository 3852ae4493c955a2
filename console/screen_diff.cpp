/*
 * Reduces the bytes of a redraw to those that change the screen, by keeping two grids of cells:
 * shown_, what the terminal has, and next_, what it is to have. Reduce has Apply interpret the
 * bytes into next_, with Touch noting the span written in each row, then compares those spans with
 * shown_ and sends the cells that differ. Between calls the two grids are equal, which is why the
 * other rows need no look. Bytes that Apply refuses are returned as they came, after next_ is put
 * back and both grids are marked unknown.
 */
#include "console/screen_diff.hpp"

#include <algorithm>
#include <array>

#include "core/errors.hpp"
#include "core/text.hpp"

namespace vx::console {

namespace {

void Append_Number(std::string& out, int value) { out += std::to_string(value); }

void Position(std::string& out, int line, int column) {
  out += "\x1b[";
  Append_Number(out, line);
  out.push_back(';');
  Append_Number(out, column);
  out.push_back('H');
}

// One code point of UTF-8 at Bytes[At]; 0 when malformed.
char32_t Decode(std::string_view bytes, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = byte(at);
  int extra = 0;
  char32_t c = 0;
  if (first < 0x80) {
    ++at;
    return first;
  } else if ((first & 0xE0) == 0xC0) {
    extra = 1;
    c = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    extra = 2;
    c = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    extra = 3;
    c = first & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the bytes counts as malformed; At moves only on success.
  if (at + static_cast<std::size_t>(extra) >= bytes.size()) return 0;
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 * 64 + 0x29 gives 0xE9.
    c = (c << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(extra) + 1;
  return c;
}

// Characters that take one column on every terminal we draw on.
bool Is_Narrow(char32_t c) { return c >= 0x20 && c != 0x7F && (c < 0x80 || (c >= 0xA0 && c < 0x300)); }

}  // namespace

bool Screen_Diff::Cell::Same_As(const Cell& other) const {
  // Tested before the blanks, so a written cell differs from a forgotten one even when both are
  // blank.
  if (Known != other.Known) return false;
  // A blank looks the same in every colour.
  if (Char == U' ' && other.Char == U' ') return true;
  return Char == other.Char && Attribute == other.Attribute;
}

Screen_Diff::Screen_Diff(int lines, int columns) : lines_(lines), columns_(columns) {
  errors::Require_In_Range(lines >= 1 && lines <= 1024 && columns >= 1 && columns <= 1024,
                           "screen size outside 1 .. 1024");
  // Cells start with Known false, so a first redraw that does not clear the screen sends every
  // cell it writes, blanks included.
  shown_.resize(static_cast<std::size_t>(lines) * static_cast<std::size_t>(columns));
  next_ = shown_;
  row_stamp_.assign(static_cast<std::size_t>(lines), 0U);
  row_first_.assign(static_cast<std::size_t>(lines), 0U);
  row_last_.assign(static_cast<std::size_t>(lines), 0U);
}

void Screen_Diff::Forget() {
  for (Cell& cell : shown_) cell.Known = false;
  // Both grids are marked because Reduce also compares the unwritten cells between two written
  // ones; with only shown_ unknown, those would differ and their old content would be sent.
  for (Cell& cell : next_) cell.Known = false;
  cursor_known_ = attribute_known_ = false;
}

// Changes next_, the cursor and the colour as it goes and stops at the first thing it does not
// understand, so a false return leaves them half done for Reduce to undo.
bool Screen_Diff::Apply(std::string_view bytes, bool& bell, bool& cleared) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == '\a') {
      bell = true;
      ++at;
      continue;
    }
    if (c == '\x1b') {
      if (at + 1 >= bytes.size() || bytes[at + 1] != '[') return false;
      std::size_t end = at + 2;
      while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
      if (end >= bytes.size()) return false;
      const std::string_view parameters = bytes.substr(at + 2, end - at - 2);
      const char final = bytes[end];
      at = end + 1;
      // At most two parameters in what the window layer writes; a few more
      // in the colours of highlighted text.
      std::array<int, 4> numbers{-1, -1, -1, -1};
      // An empty parameter counts too and stays -1: with none at all the count is 1, which 'm'
      // takes as a reset and 'H' refuses.
      std::size_t count = 1;
      for (const char p : parameters) {
        if (p == ';') {
          if (++count > numbers.size()) return false;
        } else {
          int& value = numbers[count - 1];
          value = (value < 0 ? 0 : value * 10) + (p - '0');
          // The bound is checked at every digit, so value * 10 cannot overflow.
          if (value > 100000) return false;
        }
      }
      switch (final) {
        case 'H':
          if (count != 2 || numbers[0] < 1 || numbers[1] < 1 || numbers[0] > lines_ ||
              numbers[1] > columns_)
            return false;
          line_ = numbers[0];
          column_ = numbers[1];
          break;
        case 'm': {
          // Reset, bold or normal, and the eight foreground colours: what the
          // window layer and the highlighter write.
          bool bold = attribute_ != 0 && ((attribute_ - 1) & 8) != 0;
          int colour = attribute_ == 0 ? -1 : (attribute_ - 1) & 7;
          for (std::size_t i = 0; i < count; ++i) {
            const int value = std::max(numbers[i], 0);
            if (value == 0) {
              bold = false;
              colour = -1;
            } else if (value == 1) {
              bold = true;
            } else if (value == 22) {
              bold = false;
            } else if (value >= 30 && value <= 37) {
              colour = value - 30;
            } else if (value == 39) {
              colour = -1;
            } else {
              return false;
            }
          }
          // Bold without a colour has no value in the attribute's encoding, so the bytes are
          // refused rather than drawn wrongly.
          if (colour < 0 && bold) return false;
          attribute_ = colour < 0 ? 0 : static_cast<std::uint8_t>(1 + (bold ? 8 : 0) + colour);
          break;
        }
        case 'J':
          if (count != 1 || numbers[0] != 2) return false;
          // Touching every cell makes Reduce compare the whole screen; the cursor stays where it
          // is.
          for (std::size_t i = 0; i < next_.size(); ++i) Touch(i, Cell{U' ', 0, true});
          cleared = true;
          break;
        case 's':
          if (!parameters.empty()) return false;
          saved_line_ = line_;
          saved_column_ = column_;
          break;
        case 'u':
          if (!parameters.empty()) return false;
          line_ = saved_line_;
          column_ = saved_column_;
          break;
        default:
          return false;
      }
      continue;
    }
    const char32_t character = Decode(bytes, at);
    // A malformed sequence arrives here as 0 and is refused, as are line feeds, tabs and
    // characters from U+0300 on.
    if (!Is_Narrow(character)) return false;
    // Nothing is written past the last column: wrapping is left to the raw bytes.
    if (column_ > columns_) return false;
    Touch(static_cast<std::size_t>(line_ - 1) * static_cast<std::size_t>(columns_) +
              static_cast<std::size_t>(column_ - 1),
          Cell{character, attribute_, true});
    // May become columns_ + 1: on 80 columns a character in the last one leaves 81, where a
    // further character is refused but a new position is fine.
    ++column_;
  }
  return true;
}

void Screen_Diff::Emit_Attribute(std::string& out, std::uint8_t attribute) const {
  if (attribute == 0) {
    out += "\x1b[0m";
    return;
  }
  // A normal colour resets first: bold stays on otherwise.
  out += ((attribute - 1) & 8) != 0 ? "\x1b[01;" : "\x1b[0;";
  // Attribute 10 gives ESC "[01;31m" and attribute 2 gives ESC "[0;31m".
  Append_Number(out, 30 + ((attribute - 1) & 7));
  out.push_back('m');
}

void Screen_Diff::Touch(std::size_t index, const Cell& cell) {
  const std::size_t row = index / static_cast<std::size_t>(columns_);
  // An old stamp means the span belongs to an earlier redraw, so it starts anew here and nothing
  // has to be reset between redraws.
  if (row_stamp_[row] != generation_) {
    row_stamp_[row] = generation_;
    row_first_[row] = index;
    row_last_[row] = index;
  } else {
    row_first_[row] = std::min(row_first_[row], index);
    row_last_[row] = std::max(row_last_[row], index);
  }
  next_[index] = cell;
}

std::string Screen_Diff::Reduce(std::string_view bytes) {
  // Only the cells the bytes write are looked at: next_ equals shown_
  // everywhere else.
  if (++generation_ == 0) {
    // Once the counter wraps, old stamps could match new redraws; 0 is kept for rows no redraw has
    // written since.
    std::fill(row_stamp_.begin(), row_stamp_.end(), 0U);
    generation_ = 1;
  }
  const int line = line_, column = column_, saved_line = saved_line_, saved_column = saved_column_;
  const std::uint8_t attribute = attribute_;
  bool bell = false;
  bool cleared = false;
  if (!Apply(bytes, bell, cleared)) {
    // Not ours to understand: the bytes go as they are, and what the screen,
    // the cursor and the colour are is learnt again from the next redraw.
    line_ = line;
    column_ = column;
    saved_line_ = saved_line;
    saved_column_ = saved_column;
    attribute_ = attribute;
    // shown_ still holds the state before the call, as it changes only after Apply succeeds, so
    // copying back the written spans makes the grids equal again.
    for (std::size_t row = 0; row < row_stamp_.size(); ++row)
      if (row_stamp_[row] == generation_)
        std::copy(shown_.begin() + static_cast<std::ptrdiff_t>(row_first_[row]),
                  shown_.begin() + static_cast<std::ptrdiff_t>(row_last_[row]) + 1,
                  next_.begin() + static_cast<std::ptrdiff_t>(row_first_[row]));
    Forget();
    return std::string(bytes);
  }
  std::string out;
  if (cleared) {
    // The clearing goes first and shown_ turns blank with it, so blanks written in the same redraw
    // cost nothing.
    out += "\x1b[2J";
    for (Cell& cell : shown_) cell = Cell{U' ', 0, true};
  }
  const auto width = static_cast<std::size_t>(columns_);
  for (std::size_t row_index = 0; row_index < row_stamp_.size(); ++row_index) {
    if (row_stamp_[row_index] != generation_) continue;
    const int row = static_cast<int>(row_index) + 1;
    for (std::size_t index = row_first_[row_index]; index <= row_last_[row_index]; ++index) {
      const Cell& want = next_[index];
      if (!want.Same_As(shown_[index])) {
        const int col = static_cast<int>(index % width) + 1;
        if (!cursor_known_ || terminal_line_ != row || terminal_column_ != col) Position(out, row, col);
        if (want.Char != U' ' && (want.Attribute != 0 || attribute_known_) &&
            (!attribute_known_ || want.Attribute != terminal_attribute_)) {
          Emit_Attribute(out, want.Attribute);
          terminal_attribute_ = want.Attribute;
          attribute_known_ = true;
        }
        text::Append_Code_Point_Utf8(out, want.Char);
        terminal_line_ = row;
        terminal_column_ = col + 1;
        cursor_known_ = true;
      }
      // Copied even when nothing was sent: a blank may have changed only its colour, and the grids
      // must end up equal.
      shown_[index] = want;
    }
  }
  if ((attribute_ != 0 || attribute_known_) && (!attribute_known_ || attribute_ != terminal_attribute_)) {
    Emit_Attribute(out, attribute_);
    terminal_attribute_ = attribute_;
    attribute_known_ = true;
  }
  if (!cursor_known_ || terminal_line_ != line_ || terminal_column_ != column_) {
    Position(out, line_, column_);
    terminal_line_ = line_;
    terminal_column_ = column_;
    cursor_known_ = true;
  }
  // However many bells the bytes held, one is sent, after the drawing.
  if (bell) out.push_back('\a');
  return out;
}

}  // namespace vx::console
