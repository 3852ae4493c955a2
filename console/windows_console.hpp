#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/ansi_console.hpp"
#include "core/errors.hpp"
#include "core/ranged.hpp"

// Framed text windows on the ANSI terminal and coloured text at positions
// inside them. An instance is built from the terminal geometry; every call
// checks that what it draws fits, writes nothing when it does not, and sends
// what it draws in one write.
namespace windows_console {

using ansi_console::Color_Type;

// The largest screen a window may lie on: the cursor's range.
inline constexpr std::int32_t Max_Screen_Extent = 1024;

// Each field refuses, where it is assigned, a value no screen allows; whether
// the window fits the actual screen is checked when it is drawn.
using Line_Type = vx::ranged::Ranged<std::int32_t, 1, Max_Screen_Extent>;
using Height_Type = vx::ranged::Ranged<std::int32_t, 2, Max_Screen_Extent>;
using Width_Type = vx::ranged::Ranged<std::int32_t, 5, Max_Screen_Extent>;
using Border_Style_Type = vx::ranged::Ranged<std::uint8_t, 0, 1>;

// A window, held and copied by its callers. Positions inside it count from
// its top-left border cell: text lines 1 .. Height - 2, columns 1 .. Width - 2.
// A fresh window is the smallest one, at the top-left corner.
struct Window_Type {
  Line_Type Line = 1;      // screen line of the top border
  Line_Type Column = 1;    // screen column of the left border
  Height_Type Height = 2;  // lines, both borders included
  Width_Type Width = 5;    // columns, both borders included
  Border_Style_Type Border_Style = 0;
  Color_Type Border_Color = Color_Type::BLACK;
  Color_Type Box_Color = Color_Type::BLACK;
  bool operator==(const Window_Type&) const = default;
};

// A window or a text that does not fit; the message names the failed check,
// such as "windows_console:134 instantiated at vexmor:306".
// An error of its own: neither an implementation limit nor a range error.
class Metric_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Screen columns Text occupies as Put_Text shows it: a TAB counts 4, a colour
// change (ESC "[" digits and ";" ... "m") nothing, another control character
// the stand-in it is shown as, a wide character 2, any other character 1.
int Visible_Length(std::u16string_view text);

class Windows_Console {
 public:
  // Range_Error unless both lie in 1 .. 1024 (the cursor's range).
  Windows_Console(int screen_lines, int screen_columns);

  int Screen_Lines() const { return screen_lines_; }
  int Screen_Columns() const { return screen_columns_; }

  // A window whose fields lie in their ranges (Line 1 .. Screen_Lines,
  // Column 1 .. Screen_Columns, Height 2 .. Screen_Lines, Width 5 ..
  // Screen_Columns, Border_Style 0 .. 1); Range_Error otherwise.
  Window_Type Make_Window(int line, int column, int height, int width, Color_Type border_color,
                          Color_Type box_color, int border_style = 0) const;

  // The frame in Border_Color with a close box "[X]" before the top-right
  // corner, its X in Box_Color, and the inside blanked.
  void Draw_Window(const Window_Type& window) const;

  // Text in bold Color at window position (Line, Column); an empty text only
  // moves the cursor there. The text is neither cut nor padded; its colour
  // changes pass, its other control characters are shown as stand-ins.
  void Put_Text(const Window_Type& window, int line, int column, Color_Type color, std::u16string_view text) const;
  void Put_Text(const Window_Type& window, int line, int column, std::u16string_view text, Color_Type color) const {
    Put_Text(window, line, column, color, text);
  }
  void Put_Text_White(const Window_Type& window, int line, int column, std::u16string_view text) const {
    Put_Text(window, line, column, Color_Type::WHITE, text);
  }
  void Put_Text_Cyan(const Window_Type& window, int line, int column, std::u16string_view text) const {
    Put_Text(window, line, column, Color_Type::CYAN, text);
  }
  void Put_Text_Magenta(const Window_Type& window, int line, int column, std::u16string_view text) const {
    Put_Text(window, line, column, Color_Type::MAGENTA, text);
  }

  // The cursor one column right of where Put_Text would start at (Line, Column).
  void Set_Cursor(const Window_Type& window, int line, int column) const;

 private:
  int screen_lines_;
  int screen_columns_;
};

}  // namespace windows_console
