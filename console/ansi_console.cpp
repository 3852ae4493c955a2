/*
 * Builds ANSI escape sequences and sends them to the default output or to a given sink, and reads
 * single characters from an input. Most operations come in pairs that differ only in the
 * destination, and both end in Emit, which composes a Frame and sends it once. Plain text and
 * fixed sequences reach Emit through Put; sequences with parameters are composed by the small
 * helpers, which check positions and counts as they go. The names and codes of the enumerations
 * are kept in tables indexed by enumerator.
 */
#include "console/ansi_console.hpp"

#include <array>

#include "core/enum_image.hpp"

namespace ansi_console {

using vx::console::Frame;

namespace {

// The name tables follow the declaration order of their enumerations; an enumerator added or moved
// there needs the same change here.
constexpr std::array<std::string_view, 8> Color_Names = {"BLACK", "RED",     "GREEN", "YELLOW",
                                                         "BLUE",  "MAGENTA", "CYAN",  "WHITE"};
constexpr std::array<std::string_view, 13> Attribute_Names = {
    "DEFAULT_TEXT_ATTRIBUTES", "BOLD_TEXT",        "THIN_TEXT",           "STANDOUT_TEXT",
    "UNDERLINED_TEXT",         "BLINKING_TEXT",    "REVERSED_COLORS",     "HIDDEN_TEXT",
    "NORMAL_TEXT",             "NOT_STANDOUT_TEXT", "NOT_UNDERLINED_TEXT", "NOT_BLINKING_TEXT",
    "NOT_REVERSED_TEXT"};
constexpr std::array<std::string_view, 14> Mode_Names = {
    "MONOCHROME_TEXT_MODE_40X25",      "COLOR_TEXT_MODE_40X25",           "MONOCHROME_TEXT_MODE_80X25",
    "COLOR_TEXT_MODE_80X25",           "COLOR4_GRAPHIC_MODE_320X200",     "MONOCHROME_GRAPHIC_MODE_320X200",
    "MONOCHROME_GRAPHIC_MODE_640X200", "COLOR_GRAPHIC_MODE_320X200",      "COLOR16_GRAPHIC_MODE_640X200",
    "MONOCHROME_GRAPHIC_MODE_640X350", "COLOR16_GRAPHIC_MODE_640X350",    "MONOCHROME_GRAPHIC_MODE_640X480",
    "COLOR16_GRAPHIC_MODE_640X480",    "COLOR256_GRAPHIC_MODE_320X200"};
constexpr std::array<std::string_view, 4> Modifier_Names = {"NO_MODIFIER_KEY", "SHIFT_KEY", "CTRL_KEY",
                                                            "ALT_KEY"};

// Indexed by Text_Attribute_Type, whose positions are not the codes themselves: HIDDEN_TEXT is at
// position 7 but sends 8, and NORMAL_TEXT at position 8 sends 22.
constexpr std::array<int, 13> Attribute_Codes = {0, 1, 2, 3, 4, 5, 7, 8, 22, 23, 24, 25, 27};
// Indexed by Screen_Mode_Type. The numbers jump from 6 to 13, so COLOR_GRAPHIC_MODE_320X200, at
// position 7, sends 13. Number 7 is left out because it is line wrap, which Line_Wrap_On and
// Line_Wrap_Off send.
constexpr std::array<int, 14> Mode_Numbers = {0, 1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 17, 18, 19};

void Check_Position(int line, int column) {
  if (line < 1 || line > 1024 || column < 1 || column > 1024)
    throw vx::errors::Range_Error("cursor position outside 1 .. 1024");
}

void Check_Count(int count) {
  if (count < 0) throw vx::errors::Range_Error("negative cursor count");
}

// Composes one operation's bytes and sends them in one write, to the default
// output or to File.
template <typename Compose>
void Emit(Output_Sink* file, Compose compose) {
  Frame frame;
  // The checks run inside compose, so a position or count out of range throws before Send is
  // reached, and no part of the sequence goes out.
  compose(frame);
  if (file != nullptr) frame.Send(*file);
  else frame.Send();
}

// The final byte chooses the direction: A up, B down, C forward, D backward. A count of zero
// passes the check and its sequence is still sent.
void Move(Frame& frame, char final_byte, int count) {
  Check_Count(count);
  frame.Csi().Number(count).Byte(final_byte);
}

// Background codes start at 40 in the order of Color_Type, so BLUE, at position 4, gives 44.
void Background(Frame& frame, Color_Type color) { frame.Csi().Number(40 + static_cast<int>(color)).Byte('m'); }

void Attribute(Frame& frame, Text_Attribute_Type attribute) {
  frame.Csi().Number(vx::enum_image::At(Attribute_Codes, attribute)).Byte('m');
}

// The final byte h sets the mode and l resets it; the rest of the sequence is the same for both.
void Mode(Frame& frame, Screen_Mode_Type mode, char final_byte) {
  frame.Bytes("\x1b[=").Number(vx::enum_image::At(Mode_Numbers, mode)).Byte(final_byte);
}

void Redefine(Output_Sink* file, Key_Type key, Modifier_Type modifier, std::u16string_view text) {
  // Looked up before Emit is entered, so a key without a code throws before a frame exists.
  const std::u16string code = Key_Code(key, modifier);
  Emit(file, [&](Frame& f) { f.Csi().Wide(code).Byte(';').Wide(text).Byte('p'); });
}

}  // namespace

std::string_view Image(Color_Type color) { return vx::enum_image::Image(Color_Names, color); }
std::string_view Image(Text_Attribute_Type attribute) { return vx::enum_image::Image(Attribute_Names, attribute); }
std::string_view Image(Screen_Mode_Type mode) { return vx::enum_image::Image(Mode_Names, mode); }
std::string_view Image(Modifier_Type modifier) { return vx::enum_image::Image(Modifier_Names, modifier); }

namespace compose {

void Cursor_Position(Frame& frame, int line, int column) {
  Check_Position(line, column);
  frame.Csi().Number(line).Byte(';').Number(column).Byte('H');
}

// Foreground codes start at 30: RED gives 31, or 01;31 with bold. The bold parameter shares the
// sequence with the colour, so one write sets both.
void Foreground(Frame& frame, Color_Type color, bool bold) {
  frame.Csi();
  if (bold) frame.Bytes("01;");
  frame.Number(30 + static_cast<int>(color)).Byte('m');
}

}  // namespace compose

// The text is not filtered here: Beep, Clear_Screen and the other fixed sequences rely on their
// control characters going through.
void Put(std::u16string_view text) {
  Emit(nullptr, [&](Frame& f) { f.Wide(text); });
}
void Put(Output_Sink& file, std::u16string_view text) {
  Emit(&file, [&](Frame& f) { f.Wide(text); });
}
void Put(int line, int column, std::u16string_view text) {
  // The position is composed first and travels in the same write as the text; if it is out of
  // range, the text is not sent either.
  Emit(nullptr, [&](Frame& f) { compose::Cursor_Position(f, line, column); f.Wide(text); });
}
void Put(Output_Sink& file, int line, int column, std::u16string_view text) {
  Emit(&file, [&](Frame& f) { compose::Cursor_Position(f, line, column); f.Wide(text); });
}
// The view points at the parameter itself, which is enough because Put has sent the text by the
// time it returns.
void Put_Character(char16_t item) { Put(std::u16string_view(&item, 1)); }
void Put_Character(Output_Sink& file, char16_t item) { Put(file, std::u16string_view(&item, 1)); }
void Put_Character(int line, int column, char16_t item) { Put(line, column, std::u16string_view(&item, 1)); }
void Put_Character(Output_Sink& file, int line, int column, char16_t item) {
  Put(file, line, column, std::u16string_view(&item, 1));
}
void Beep() { Put_Character(u'\a'); }
void Beep(Output_Sink& file) { Put_Character(file, u'\a'); }

char16_t Get_Character() { return Get_Character(*vx::console::Current_Input()); }
char16_t Get_Character(Input_Source& file) {
  // An empty result from a waiting Take is not passed on but asked for again; only a character or
  // an exception leaves the loop.
  for (;;)
    if (const std::optional<char16_t> c = file.Take(true)) return *c;
}
std::optional<char16_t> Get_Character_Immediate() { return Get_Character_Immediate(*vx::console::Current_Input()); }
// The same Take without waiting; here an empty result goes back to the caller.
std::optional<char16_t> Get_Character_Immediate(Input_Source& file) { return file.Take(false); }

void Clear_Screen() { Put(u"\x1b[2J"); }
void Clear_Screen(Output_Sink& file) { Put(file, u"\x1b[2J"); }
void Clear_End_Of_Line() { Put(u"\x1b[K"); }
void Clear_End_Of_Line(Output_Sink& file) { Put(file, u"\x1b[K"); }

void Set_Foreground_Color(Color_Type color) {
  // The default output asks for bold as well, while the sink form below sends the colour alone, so
  // the two forms are not interchangeable.
  Emit(nullptr, [&](Frame& f) { compose::Foreground(f, color, true); });
}
void Set_Foreground_Color(Output_Sink& file, Color_Type color) {
  Emit(&file, [&](Frame& f) { compose::Foreground(f, color, false); });
}
void Set_Background_Color(Color_Type color) { Emit(nullptr, [&](Frame& f) { Background(f, color); }); }
void Set_Background_Color(Output_Sink& file, Color_Type color) { Emit(&file, [&](Frame& f) { Background(f, color); }); }
void Set_Text_Attribute(Text_Attribute_Type attribute) { Emit(nullptr, [&](Frame& f) { Attribute(f, attribute); }); }
void Set_Text_Attribute(Output_Sink& file, Text_Attribute_Type attribute) {
  Emit(&file, [&](Frame& f) { Attribute(f, attribute); });
}
void Set_Cursor_Position(int line, int column) {
  Emit(nullptr, [&](Frame& f) { compose::Cursor_Position(f, line, column); });
}
void Set_Cursor_Position(Output_Sink& file, int line, int column) {
  Emit(&file, [&](Frame& f) { compose::Cursor_Position(f, line, column); });
}
void Cursor_Up(int count) { Emit(nullptr, [&](Frame& f) { Move(f, 'A', count); }); }
void Cursor_Up(Output_Sink& file, int count) { Emit(&file, [&](Frame& f) { Move(f, 'A', count); }); }
void Cursor_Down(int count) { Emit(nullptr, [&](Frame& f) { Move(f, 'B', count); }); }
void Cursor_Down(Output_Sink& file, int count) { Emit(&file, [&](Frame& f) { Move(f, 'B', count); }); }
void Cursor_Forward(int count) { Emit(nullptr, [&](Frame& f) { Move(f, 'C', count); }); }
void Cursor_Forward(Output_Sink& file, int count) { Emit(&file, [&](Frame& f) { Move(f, 'C', count); }); }
void Cursor_Backward(int count) { Emit(nullptr, [&](Frame& f) { Move(f, 'D', count); }); }
void Cursor_Backward(Output_Sink& file, int count) { Emit(&file, [&](Frame& f) { Move(f, 'D', count); }); }
void Save_Cursor_Position() { Put(u"\x1b[s"); }
void Save_Cursor_Position(Output_Sink& file) { Put(file, u"\x1b[s"); }
void Restore_Cursor_Position() { Put(u"\x1b[u"); }
void Restore_Cursor_Position(Output_Sink& file) { Put(file, u"\x1b[u"); }
void Set_Screen_Mode(Screen_Mode_Type mode) { Emit(nullptr, [&](Frame& f) { Mode(f, mode, 'h'); }); }
void Set_Screen_Mode(Output_Sink& file, Screen_Mode_Type mode) { Emit(&file, [&](Frame& f) { Mode(f, mode, 'h'); }); }
void Reset_Screen_Mode(Screen_Mode_Type mode) { Emit(nullptr, [&](Frame& f) { Mode(f, mode, 'l'); }); }
void Reset_Screen_Mode(Output_Sink& file, Screen_Mode_Type mode) {
  Emit(&file, [&](Frame& f) { Mode(f, mode, 'l'); });
}
// The same form as a screen mode sequence, with 7 as its number; h turns wrapping on and l turns
// it off.
void Line_Wrap_On() { Put(u"\x1b[=7h"); }
void Line_Wrap_On(Output_Sink& file) { Put(file, u"\x1b[=7h"); }
void Line_Wrap_Off() { Put(u"\x1b[=7l"); }
void Line_Wrap_Off(Output_Sink& file) { Put(file, u"\x1b[=7l"); }
// Both forms share Redefine, where a null sink stands for the default output.
void Redefine_Key(Key_Type key, Modifier_Type modifier, std::u16string_view text) {
  Redefine(nullptr, key, modifier, text);
}
void Redefine_Key(Output_Sink& file, Key_Type key, Modifier_Type modifier, std::u16string_view text) {
  Redefine(&file, key, modifier, text);
}

}  // namespace ansi_console
