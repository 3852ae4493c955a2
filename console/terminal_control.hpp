#pragma once

#include <string>
#include <string_view>

// Fixed 8-bit escape strings of the numbered menus.
namespace dovevero::terminal_control {

inline constexpr std::string_view Reverse_Video = "\x1b[7m";
inline constexpr std::string_view Blink = "\x1b[5m";
inline constexpr std::string_view Underline = "\x1b[4m";
inline constexpr std::string_view Bold = "\x1b[1m";
inline constexpr std::string_view Normal = "\x1b[0m";
inline constexpr std::string_view Restore_Cursor = "\x1b[u";
inline constexpr std::string_view Save_Cursor = "\x1b[s";
inline constexpr std::string_view Cursor_Report_Request = "\x1b[6n";
inline constexpr std::string_view Cursor_Left_One = "\x1b[1D";
inline constexpr std::string_view Cursor_Right_One = "\x1b[1C";
inline constexpr std::string_view Cursor_Down_One = "\x1b[1B";
inline constexpr std::string_view Cursor_Up_One = "\x1b[1A";
inline constexpr std::string_view Clear_To_End_Of_Line = "\x1b[0K";
inline constexpr std::string_view Clear_Screen = "\x1b[;H\x1b[2J";

// ESC "[" L ";" C "H" with each number's leading blank written as 0:
// (5, 12) gives ESC "[05;012H".
std::string Cursor_Position(int line, int column);

}  // namespace dovevero::terminal_control
