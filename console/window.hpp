#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/windows_console.hpp"

namespace vx {

// The user's colour style (the STYLE setting).
enum class Style_Type : std::uint8_t {
  BLACK_AND_WHITE,
  BLACK_AND_COLOR,
  COLOR_AND_WHITE,
  WHITE_AND_COLOR,
  COLOR_AND_COLOR,
  WHITE_AND_WHITE
};
std::string_view Image(Style_Type style);
// By literal name in either case; Range_Error for a text that names none.
Style_Type Style_Value(std::string_view image);

}  // namespace vx

// Window objects of the program's panels: a window that remembers its place
// and size, drawn and written through a window layer under a colour style.
namespace vx::window {

using ansi_console::Color_Type;

class Window_Record {
 public:
  virtual ~Window_Record() = default;
  std::int32_t Line = 1;
  std::int32_t Column = 1;
  std::int32_t Lines = 67;
  std::int32_t Columns = 240;
  std::uint8_t Spare = 6;  // carried and compared, never read
  windows_console::Window_Type Window;
  bool operator==(const Window_Record&) const = default;
};

// The instance: a window layer and a style, with text limits of the layer's
// lines - 2 and columns - 2. The layer must outlive it.
class Window {
 public:
  Window(const windows_console::Windows_Console& windows, Style_Type style);

  const windows_console::Windows_Console& Windows() const { return windows_; }
  Style_Type Style() const { return style_; }
  int Lines_Max() const { return lines_max_; }
  int Columns_Max() const { return columns_max_; }

  // Position, size and colours as the style allows; nothing is drawn. The
  // first value out of range raises Range_Error, the earlier ones stay stored.
  void Initialize(Window_Record& w, int line, int column, int lines, int columns, Color_Type border_color,
                  Color_Type box_color) const;
  // The frame colour, unless the style keeps frames black.
  void Set_Color(Window_Record& w, Color_Type color) const;
  void Draw(const Window_Record& w) const;
  // Range_Error outside 1 .. Lines_Max and 1 .. Columns_Max; then the
  // layer's own checks. White text whatever Color says under BLACK_AND_WHITE.
  void Put_Text(const Window_Record& w, int line, int column, Color_Type color, std::u16string_view text) const;

  void Put_Text_Yellow(const Window_Record& w, int line, int column, std::u16string_view text) const {
    Put_Text(w, line, column, Color_Type::YELLOW, text);
  }
  void Put_Text_White(const Window_Record& w, int line, int column, std::u16string_view text) const {
    Put_Text(w, line, column, Color_Type::WHITE, text);
  }
  void Put_Text_Cyan(const Window_Record& w, int line, int column, std::u16string_view text) const {
    Put_Text(w, line, column, Color_Type::CYAN, text);
  }
  void Put_Text_Line_1(const Window_Record& w, int column, Color_Type color, std::u16string_view text) const {
    Put_Text(w, 1, column, color, text);
  }
  void Put_Text_Line_2(const Window_Record& w, int column, Color_Type color, std::u16string_view text) const {
    Put_Text(w, 2, column, color, text);
  }
  void Put_Text_Line_3(const Window_Record& w, int column, Color_Type color, std::u16string_view text) const {
    Put_Text(w, 3, column, color, text);
  }

 private:
  const windows_console::Windows_Console& windows_;
  Style_Type style_;
  int lines_max_;
  int columns_max_;
};

}  // namespace vx::window
