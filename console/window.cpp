/*
 * Applies a colour style to window records and leaves the drawing to the window layer. Initialize
 * and Set_Color only change the record; Draw and Put_Text pass its inner window on to the layer,
 * which writes to the terminal.
 */
#include "console/window.hpp"

#include "core/enum_image.hpp"

namespace vx {

namespace {
// Kept in the order of the enumerators: the conversions below get only this table to match names
// with values.
constexpr std::array<std::string_view, 6> Style_Names = {"BLACK_AND_WHITE", "BLACK_AND_COLOR", "COLOR_AND_WHITE",
                                                         "WHITE_AND_COLOR", "COLOR_AND_COLOR", "WHITE_AND_WHITE"};
}  // namespace

std::string_view Image(Style_Type style) { return enum_image::Image(Style_Names, style); }
Style_Type Style_Value(std::string_view image) { return enum_image::Value<Style_Type>(Style_Names, image); }

}  // namespace vx

namespace vx::window {

namespace {

using errors::Require_In_Range;

bool Black_Frames(Style_Type style) {
  return style == Style_Type::BLACK_AND_WHITE || style == Style_Type::BLACK_AND_COLOR;
}

}  // namespace

Window::Window(const windows_console::Windows_Console& windows, Style_Type style)
    : windows_(windows),
      style_(style),
      lines_max_(windows.Screen_Lines() - 2),
      columns_max_(windows.Screen_Columns() - 2) {}

void Window::Initialize(Window_Record& w, int line, int column, int lines, int columns, Color_Type border_color,
                        Color_Type box_color) const {
  Require_In_Range(line >= 1 && line <= windows_.Screen_Lines(), "window line out of range");
  w.Window.Line = line;
  Require_In_Range(column >= 1 && column <= windows_.Screen_Columns(), "window column out of range");
  w.Window.Column = column;
  Require_In_Range(lines >= 2 && lines <= windows_.Screen_Lines(), "window lines out of range");
  w.Window.Height = lines;
  Require_In_Range(columns >= 5 && columns <= windows_.Screen_Columns(), "window columns out of range");
  w.Window.Width = columns;
  w.Window.Border_Style = 0;
  // Reached only when all four values passed, so these outer copies change together, unlike the
  // inner fields above.
  w.Line = line;
  w.Column = column;
  w.Lines = lines;
  w.Columns = columns;
  if (Black_Frames(style_)) {
    w.Window.Border_Color = Color_Type::BLACK;
    w.Window.Box_Color = Color_Type::BLACK;
  } else if (style_ == Style_Type::WHITE_AND_COLOR) {
    w.Window.Border_Color = Color_Type::WHITE;
    w.Window.Box_Color = Color_Type::WHITE;
  } else {
    // The three remaining styles take the caller's colours unchanged.
    w.Window.Border_Color = border_color;
    w.Window.Box_Color = box_color;
  }
}

void Window::Set_Color(Window_Record& w, Color_Type color) const {
  // Under WHITE_AND_COLOR this replaces the white frame Initialize chose. The box colour stays,
  // and the screen shows the change at the next Draw.
  if (!Black_Frames(style_)) w.Window.Border_Color = color;
}

void Window::Draw(const Window_Record& w) const { windows_.Draw_Window(w.Window); }

void Window::Put_Text(const Window_Record& w, int line, int column, Color_Type color,
                      std::u16string_view text) const {
  // A first bound by the screen; whether the text fits this window's own size is checked by the
  // layer.
  Require_In_Range(line >= 1 && line <= lines_max_, "text line out of range");
  Require_In_Range(column >= 1 && column <= columns_max_, "text column out of range");
  const Color_Type shown = style_ == Style_Type::BLACK_AND_WHITE ? Color_Type::WHITE : color;
  windows_.Put_Text(w.Window, line, column, shown, text);
}

}  // namespace vx::window
