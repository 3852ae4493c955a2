/*
 * Keeps a libvterm terminal and translates between its cell grid, counted from 0, and positions
 * counted from 1. Feed changes the grid; Text is built from Row, and Row from At, which copies one
 * cell. Whatever is not a cell arrives through callbacks that run while Feed parses and add to the
 * title, the counters or answers_. They hold the address of this object, so it must not move.
 */
#include "tests/support/screen.hpp"

#include <vterm.h>

#include <cstdint>
#include <stdexcept>

#include "core/text.hpp"

namespace vx::test {

namespace {

constexpr std::uint32_t Wide_Right_Half = 0xFFFFFFFF;

int Colour_Index(const VTermColor& colour, bool foreground) {
  // The default mark is tested first, because a colour carries it in addition to being indexed or
  // direct.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // a direct colour; the program never sends one
}

}  // namespace

struct Screen_Callbacks {
  static int Set_Property(VTermProp property, VTermValue* value, void* user) {
    auto* screen = static_cast<Screen*>(user);
    // Title and icon name share one field, so the later of the two is kept.
    if ((property == VTERM_PROP_TITLE || property == VTERM_PROP_ICONNAME) && value->string != nullptr)
      screen->title_ = value->string;
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<Screen*>(user)->bells_;
    return 1;
  }
  static int Host_Csi(const char*, const long[], int, const char*, char, void* user) {
    ++static_cast<Screen*>(user)->host_sequences_;
    return 1;
  }
  static int Host_String(const char*, std::size_t, void* user) {
    ++static_cast<Screen*>(user)->host_sequences_;
    return 1;
  }
};

Screen::Screen(int lines, int columns) : lines_(lines), columns_(columns) {
  vt_ = vterm_new(lines, columns);
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &Screen::On_Output, this);
  screen_ = vterm_obtain_screen(vt_);
  // The library keeps the pointer to this table, not a copy, so the table must outlive every
  // Screen. One serves them all, since the object comes in as the user pointer.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks set{};
    set.settermprop = &Screen_Callbacks::Set_Property;
    set.bell = &Screen_Callbacks::Bell;
    return set;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  static const VTermParserCallbacks host = [] {
    VTermParserCallbacks set{};
    set.csi = &Screen_Callbacks::Host_Csi;
    set.osc = &Screen_Callbacks::Host_String;
    set.dcs = &Screen_Callbacks::Host_String;
    return set;
  }();
  vterm_screen_set_unrecognised_fallbacks(screen_, &host, this);
  vterm_screen_reset(screen_, 1);
}

Screen::~Screen() { vterm_free(vt_); }

void Screen::On_Output(const char* bytes, std::size_t length, void* user) {
  static_cast<Screen*>(user)->answers_.append(bytes, length);
}

void Screen::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

Cell Screen::At(int line, int column) const {
  if (line < 1 || line > lines_ || column < 1 || column > columns_) throw std::out_of_range("cell off the screen");
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{line - 1, column - 1}, &cell);
  Cell result;
  // The cell right of a wide character holds a marker, not a character.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0 && cell.chars[i] != Wide_Right_Half; ++i)
    result.Text.push_back(cell.chars[i]);
  result.Width = cell.width;
  result.Foreground = Colour_Index(cell.fg, true);
  result.Background = Colour_Index(cell.bg, false);
  result.Bold = cell.attrs.bold != 0;
  result.Underline = cell.attrs.underline != 0;
  result.Blink = cell.attrs.blink != 0;
  result.Reverse = cell.attrs.reverse != 0;
  return result;
}

std::string Screen::Row(int line) const {
  std::string row;
  for (int column = 1; column <= columns_; ++column) {
    const Cell cell = At(line, column);
    // A cell never written counts as a space, which keeps later text in its column: "a" in column
    // 1 and "b" in column 4 give "a", two spaces and "b".
    if (cell.Text.empty()) row.push_back(' ');
    for (char32_t c : cell.Text) text::Append_Code_Point_Utf8(row, c);
    // Steps over the right half, which would otherwise read as a space: a wide character in column
    // 3 moves column to 4, and the loop goes on at 5.
    if (cell.Width > 1) column += cell.Width - 1;
  }
  // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole row is erased.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

std::string Screen::Text() const {
  std::vector<std::string> rows;
  for (int line = 1; line <= lines_; ++line) rows.push_back(Row(line));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text.push_back('\n');
    text += rows[i];
  }
  return text;
}

Cursor Screen::Cursor_Position() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return {position.row + 1, position.col + 1};
}

std::string Screen::Take_Answers() {
  std::string taken;
  // The swap leaves answers_ empty, so each answer is handed out once and Pump does not send it
  // twice.
  taken.swap(answers_);
  return taken;
}

}  // namespace vx::test
