#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/input_source.hpp"
#include "console/output_sink.hpp"
#include "core/errors.hpp"

// Colours, text attributes, cursor moves and screen modes of an ANSI
// terminal, and the PC keyboard codes. Each output operation writes its whole
// sequence in one piece to the default output; the form taking an
// Output_Sink writes the same characters there (Set_Foreground_Color alone
// differs: the default output also turns bold on).
namespace ansi_console {

using vx::console::Input_Source;
using vx::console::Output_Sink;

enum class Color_Type : std::uint8_t { BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE };

enum class Text_Attribute_Type : std::uint8_t {
  DEFAULT_TEXT_ATTRIBUTES,
  BOLD_TEXT,
  THIN_TEXT,
  STANDOUT_TEXT,
  UNDERLINED_TEXT,
  BLINKING_TEXT,
  REVERSED_COLORS,
  HIDDEN_TEXT,
  NORMAL_TEXT,
  NOT_STANDOUT_TEXT,
  NOT_UNDERLINED_TEXT,
  NOT_BLINKING_TEXT,
  NOT_REVERSED_TEXT
};

enum class Screen_Mode_Type : std::uint8_t {
  MONOCHROME_TEXT_MODE_40X25,
  COLOR_TEXT_MODE_40X25,
  MONOCHROME_TEXT_MODE_80X25,
  COLOR_TEXT_MODE_80X25,
  COLOR4_GRAPHIC_MODE_320X200,
  MONOCHROME_GRAPHIC_MODE_320X200,
  MONOCHROME_GRAPHIC_MODE_640X200,
  COLOR_GRAPHIC_MODE_320X200,
  COLOR16_GRAPHIC_MODE_640X200,
  MONOCHROME_GRAPHIC_MODE_640X350,
  COLOR16_GRAPHIC_MODE_640X350,
  MONOCHROME_GRAPHIC_MODE_640X480,
  COLOR16_GRAPHIC_MODE_640X480,
  COLOR256_GRAPHIC_MODE_320X200
};

enum class Modifier_Type : std::uint8_t { NO_MODIFIER_KEY, SHIFT_KEY, CTRL_KEY, ALT_KEY };

enum class Key_Type : std::uint8_t {
  KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12,
  KEYPAD_HOME, KEYPAD_UP_ARROW, KEYPAD_PAGE_UP, KEYPAD_LEFT_ARROW, KEYPAD_RIGHT_ARROW, KEYPAD_END,
  KEYPAD_DOWN_ARROW, KEYPAD_PAGE_DOWN, KEYPAD_INSERT, KEYPAD_DELETE,
  KEY_HOME, KEY_UP_ARROW, KEY_PAGE_UP, KEY_LEFT_ARROW, KEY_RIGHT_ARROW, KEY_END, KEY_DOWN_ARROW,
  KEY_PAGE_DOWN, KEY_INSERT, KEY_DELETE,
  KEY_PRINT_SCREEN, KEY_PAUSE_BREAK, KEY_ESCAPE, KEY_BACKSPACE, KEY_ENTER, KEY_TAB, KEY_NULL,
  KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
  KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
  KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
  KEY_MINUS, KEY_EQUAL, KEY_LEFT_SQUARE, KEY_RIGHT_SQUARE, KEY_SPACE, KEY_SEMICOLON,
  KEY_SINGLE_QUOTE, KEY_COMMA, KEY_DOT, KEY_SLASH, KEY_LEFT_SINGLE_QUOTE,
  KEYPAD_ENTER, KEYPAD_SLASH, KEYPAD_STAR, KEYPAD_MINUS, KEYPAD_PLUS, KEYPAD_MIDDLE
};

struct Keystroke {
  Key_Type Key = Key_Type::KEY_F1;
  Modifier_Type Modifier = Modifier_Type::NO_MODIFIER_KEY;
  char16_t Character = 0;
  bool Is_Key = false;
  bool Is_Character = false;
  bool operator==(const Keystroke&) const = default;
};

// A key and modifier that have no key code. An error of its own, so no
// handler of bad options or of out-of-range values takes it for one of those.
class Illegal_Keystroke : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string_view Image(Color_Type color);
std::string_view Image(Text_Attribute_Type attribute);
std::string_view Image(Screen_Mode_Type mode);
std::string_view Image(Modifier_Type modifier);
std::string_view Image(Key_Type key);

// Lines and columns range over 1 .. 1024 (Range_Error otherwise); counts are
// natural numbers.
void Put(std::u16string_view text);
void Put(Output_Sink& file, std::u16string_view text);
void Put(int line, int column, std::u16string_view text);
void Put(Output_Sink& file, int line, int column, std::u16string_view text);
void Put_Character(char16_t item);
void Put_Character(Output_Sink& file, char16_t item);
void Put_Character(int line, int column, char16_t item);
void Put_Character(Output_Sink& file, int line, int column, char16_t item);
void Beep();
void Beep(Output_Sink& file);

// Waits for one character (End_Error at the end of the input).
char16_t Get_Character();
char16_t Get_Character(Input_Source& file);
// One character if one is waiting, without waiting.
std::optional<char16_t> Get_Character_Immediate();
std::optional<char16_t> Get_Character_Immediate(Input_Source& file);

void Clear_Screen();
void Clear_Screen(Output_Sink& file);
void Clear_End_Of_Line();
void Clear_End_Of_Line(Output_Sink& file);
void Set_Foreground_Color(Color_Type color);
void Set_Foreground_Color(Output_Sink& file, Color_Type color);
void Set_Background_Color(Color_Type color);
void Set_Background_Color(Output_Sink& file, Color_Type color);
void Set_Text_Attribute(Text_Attribute_Type attribute);
void Set_Text_Attribute(Output_Sink& file, Text_Attribute_Type attribute);
void Set_Cursor_Position(int line, int column);
void Set_Cursor_Position(Output_Sink& file, int line, int column);
void Cursor_Up(int count);
void Cursor_Up(Output_Sink& file, int count);
void Cursor_Down(int count);
void Cursor_Down(Output_Sink& file, int count);
void Cursor_Forward(int count);
void Cursor_Forward(Output_Sink& file, int count);
void Cursor_Backward(int count);
void Cursor_Backward(Output_Sink& file, int count);
void Save_Cursor_Position();
void Save_Cursor_Position(Output_Sink& file);
void Restore_Cursor_Position();
void Restore_Cursor_Position(Output_Sink& file);
void Set_Screen_Mode(Screen_Mode_Type mode);
void Set_Screen_Mode(Output_Sink& file, Screen_Mode_Type mode);
void Reset_Screen_Mode(Screen_Mode_Type mode);
void Reset_Screen_Mode(Output_Sink& file, Screen_Mode_Type mode);
void Line_Wrap_On();
void Line_Wrap_On(Output_Sink& file);
void Line_Wrap_Off();
void Line_Wrap_Off(Output_Sink& file);
// Illegal_Keystroke, with nothing written, for a key without a code.
void Redefine_Key(Key_Type key, Modifier_Type modifier, std::u16string_view text);
void Redefine_Key(Output_Sink& file, Key_Type key, Modifier_Type modifier, std::u16string_view text);

// Reads without waiting and updates the caller's keystroke.
void Get_Key(Keystroke& keystroke);
void Get_Key(Input_Source& file, Keystroke& keystroke);
// Illegal_Keystroke for a combination without a code.
std::u16string Key_Code(Key_Type key, Modifier_Type modifier);
bool Has_Key_Code(Key_Type key, Modifier_Type modifier);

// Sequences for composing one write out of several pieces (the window layer
// and the menus); the operations above are built from them.
namespace compose {
void Cursor_Position(vx::console::Frame& frame, int line, int column);
void Foreground(vx::console::Frame& frame, Color_Type color, bool bold);
}  // namespace compose

}  // namespace ansi_console
