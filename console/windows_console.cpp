/*
 * Draws framed windows and places text in them by composing colours, cursor moves and characters
 * into one Frame, sent once at the end. The checks come before the Frame is built, so a refused
 * call leaves the screen untouched. Arguments outside their plain ranges raise Range_Error, while
 * a window or text that does not fit raises Metric_Error. Window positions become screen positions
 * by adding the window's Line and Column, whose own cell is the top-left border.
 */
#include "console/windows_console.hpp"

#include <array>

#include "console/output_sink.hpp"
#include "console/shown_text.hpp"

namespace windows_console {

namespace {

using vx::errors::Require_In_Range;

using vx::console::Frame;

// Top-left, top-right, bottom-right, bottom-left, horizontal, vertical.
constexpr std::array<std::string_view, 2> Borders = {"++++-|", "++++-|"};

// The number is the caller's mark for the failed check and ends up in the message, so each call
// site passes its own.
[[noreturn]] void Metric(int check) {
  throw Metric_Error("windows_console:" + std::to_string(check) + " instantiated at vexmor:306");
}

// Writes exactly width characters. With width 10 and the close box: 1 corner, 5 fills, 3 for the
// box, 1 corner. Width 5 leaves no fill, which is why no window is narrower.
void Border_Line(Frame& frame, char left, char fill, char right, int width, bool close_box) {
  frame.Byte(left);
  const int fill_count = width - 2 - (close_box ? 3 : 0);
  for (int i = 0; i < fill_count; ++i) frame.Byte(fill);
  if (close_box) frame.Bytes("[X]");
  frame.Byte(right);
}

}  // namespace

// Measures with the same colour handling Put_Text shows with, so the width checked is the width
// drawn.
int Visible_Length(std::u16string_view text) {
  return vx::console::Shown_Columns(text, vx::console::Colours_Type::KEPT);
}

Windows_Console::Windows_Console(int screen_lines, int screen_columns)
    : screen_lines_(screen_lines), screen_columns_(screen_columns) {
  Require_In_Range(screen_lines >= 1 && screen_lines <= 1024, "screen lines outside 1 .. 1024");
  Require_In_Range(screen_columns >= 1 && screen_columns <= 1024, "screen columns outside 1 .. 1024");
}

// Each value is checked against the screen by itself, not the sums: a window on the last screen
// line passes here and is refused by Draw_Window.
Window_Type Windows_Console::Make_Window(int line, int column, int height, int width, Color_Type border_color,
                                         Color_Type box_color, int border_style) const {
  Require_In_Range(line >= 1 && line <= screen_lines_, "window line out of range");
  Require_In_Range(column >= 1 && column <= screen_columns_, "window column out of range");
  Require_In_Range(height >= 2 && height <= screen_lines_, "window height out of range");
  Require_In_Range(width >= 5 && width <= screen_columns_, "window width out of range");
  Require_In_Range(border_style >= 0 && border_style < static_cast<int>(Borders.size()), "border style out of range");
  // The style stands before the colours, as in the fields of Window_Type. It is narrowed only
  // after its range check, as 256 would otherwise turn into 0.
  return {line, column, height, width, static_cast<std::uint8_t>(border_style), border_color, box_color};
}

void Windows_Console::Draw_Window(const Window_Type& window) const {
  // Last column and line the window covers: Column 10 with Width 20 ends at 29.
  const long last = static_cast<long>(window.Column) + window.Width - 1;
  const long bottom = static_cast<long>(window.Line) + window.Height - 1;
  if (window.Column < 1 || last > screen_columns_ || window.Line < 1 || bottom > screen_lines_) Metric(134);
  if (window.Width < 5) Metric(137);
  if (window.Height < 2) Metric(140);
  Require_In_Range(window.Border_Style < Borders.size(), "border style out of range");
  const std::string_view border = Borders[window.Border_Style];

  Frame frame;
  ansi_console::compose::Foreground(frame, window.Border_Color, true);
  ansi_console::compose::Cursor_Position(frame, static_cast<int>(bottom), window.Column);
  Border_Line(frame, border[3], border[4], border[2], window.Width, false);
  ansi_console::compose::Cursor_Position(frame, window.Line, window.Column);
  Border_Line(frame, border[0], border[4], border[1], window.Width, true);
  // The blank fill erases what stood inside the window. A window of height 2 has no inner lines
  // and skips the loop.
  for (int line = window.Line + 1; line < bottom; ++line) {
    ansi_console::compose::Cursor_Position(frame, line, window.Column);
    Border_Line(frame, border[5], ' ', border[5], window.Width, false);
  }
  ansi_console::compose::Foreground(frame, window.Box_Color, true);
  // Overwrites the X of the close box in its own colour. With last at 29 the box covers 26 .. 28
  // and the corner 29, so the X is at 27.
  ansi_console::compose::Cursor_Position(frame, window.Line, static_cast<int>(last - 2));
  frame.Byte('X');
  frame.Send();
}

void Windows_Console::Put_Text(const Window_Type& window, int line, int column, Color_Type color,
                               std::u16string_view text) const {
  // Added as long, so that where long is wider than int a huge line or column is refused by the
  // checks instead of overflowing.
  const long screen_line = static_cast<long>(window.Line) + line;
  const long screen_column = static_cast<long>(window.Column) + column;
  Require_In_Range(screen_line >= 1 && screen_line <= screen_lines_, "text line off the screen");
  Require_In_Range(screen_column >= 1 && screen_column <= screen_columns_, "text column off the screen");
  const int length = Visible_Length(text);
  Require_In_Range(length <= screen_columns_, "text wider than the screen");
  if (screen_column + length - 1 > screen_columns_) Metric(225);
  // The text must end before the right border: in a window of width 20, 18 characters from column
  // 1 fit and 19 do not. Lines end at Height - 2 likewise.
  if (column < 1 || static_cast<long>(column) + length - 1 >= static_cast<long>(window.Width) - 1 || line < 1 ||
      line >= static_cast<long>(window.Height) - 1)
    Metric(228);

  Frame frame;
  ansi_console::compose::Foreground(frame, color, true);
  ansi_console::compose::Cursor_Position(frame, static_cast<int>(screen_line), static_cast<int>(screen_column));
  // Only the colours of a text reach the terminal; whatever else it holds is shown.
  if (vx::console::Needs_Stand_Ins(text, vx::console::Colours_Type::KEPT))
    frame.Wide(vx::console::Shown_Text(text, vx::console::Colours_Type::KEPT));
  else
    frame.Wide(text);
  frame.Send();
}

void Windows_Console::Set_Cursor(const Window_Type& window, int line, int column) const {
  if (line < 1) Metric(267);
  if (line >= window.Height - 1) Metric(269);
  // The limit is one lower than for text because the cursor lands one column further right: with
  // width 20, column 17 puts it in column 18, the last inside the frame.
  if (column >= window.Width - 2) Metric(273);
  const long screen_line = static_cast<long>(window.Line) + line;
  const long screen_column = static_cast<long>(window.Column) + column + 1;
  // Bounded by the cursor's range, not by this screen's own lines and columns.
  Require_In_Range(screen_line >= 1 && screen_line <= 1024 && screen_column >= 1 && screen_column <= 1024,
          "cursor position outside 1 .. 1024");
  ansi_console::Set_Cursor_Position(static_cast<int>(screen_line), static_cast<int>(screen_column));
}

}  // namespace windows_console
