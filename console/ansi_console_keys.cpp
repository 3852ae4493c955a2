/*
 * Turns values waiting on an input source into a Keystroke and, in the other direction, gives the
 * code string for a key with a modifier. Get_Key takes a value without waiting: after 0 or 224 it
 * takes a second one, which Function_Key and the two lookup tables decode, while other values, 240
 * apart, go to Plain and are also kept as characters. Store writes the outcome into the caller's
 * record. Key_Code works separately, from Key_Codes. The tables and the arithmetic lean on the
 * order of Key_Type and Modifier_Type, so a key added or moved there has to be followed here.
 */
#include <array>
#include <string_view>

#include "console/ansi_console.hpp"
#include "core/enum_image.hpp"

// The keyboard side of the console: PC console key codes decoded into keys,
// and the ANSI.SYS code string of each key for Redefine_Key.
namespace ansi_console {

namespace {

using K = Key_Type;
using M = Modifier_Type;

// Image picks the name by the key's place, so the order must follow Key_Type, and the rows of
// Key_Codes must keep the same order. A name out of place would also put the wrong key into the
// text of Illegal_Keystroke.
constexpr std::array<std::string_view, 92> Key_Names = {
    "KEY_F1",
    "KEY_F2",
    "KEY_F3",
    "KEY_F4",
    "KEY_F5",
    "KEY_F6",
    "KEY_F7",
    "KEY_F8",
    "KEY_F9",
    "KEY_F10",
    "KEY_F11",
    "KEY_F12",
    "KEYPAD_HOME",
    "KEYPAD_UP_ARROW",
    "KEYPAD_PAGE_UP",
    "KEYPAD_LEFT_ARROW",
    "KEYPAD_RIGHT_ARROW",
    "KEYPAD_END",
    "KEYPAD_DOWN_ARROW",
    "KEYPAD_PAGE_DOWN",
    "KEYPAD_INSERT",
    "KEYPAD_DELETE",
    "KEY_HOME",
    "KEY_UP_ARROW",
    "KEY_PAGE_UP",
    "KEY_LEFT_ARROW",
    "KEY_RIGHT_ARROW",
    "KEY_END",
    "KEY_DOWN_ARROW",
    "KEY_PAGE_DOWN",
    "KEY_INSERT",
    "KEY_DELETE",
    "KEY_PRINT_SCREEN",
    "KEY_PAUSE_BREAK",
    "KEY_ESCAPE",
    "KEY_BACKSPACE",
    "KEY_ENTER",
    "KEY_TAB",
    "KEY_NULL",
    "KEY_A",
    "KEY_B",
    "KEY_C",
    "KEY_D",
    "KEY_E",
    "KEY_F",
    "KEY_G",
    "KEY_H",
    "KEY_I",
    "KEY_J",
    "KEY_K",
    "KEY_L",
    "KEY_M",
    "KEY_N",
    "KEY_O",
    "KEY_P",
    "KEY_Q",
    "KEY_R",
    "KEY_S",
    "KEY_T",
    "KEY_U",
    "KEY_V",
    "KEY_W",
    "KEY_X",
    "KEY_Y",
    "KEY_Z",
    "KEY_0",
    "KEY_1",
    "KEY_2",
    "KEY_3",
    "KEY_4",
    "KEY_5",
    "KEY_6",
    "KEY_7",
    "KEY_8",
    "KEY_9",
    "KEY_MINUS",
    "KEY_EQUAL",
    "KEY_LEFT_SQUARE",
    "KEY_RIGHT_SQUARE",
    "KEY_SPACE",
    "KEY_SEMICOLON",
    "KEY_SINGLE_QUOTE",
    "KEY_COMMA",
    "KEY_DOT",
    "KEY_SLASH",
    "KEY_LEFT_SINGLE_QUOTE",
    "KEYPAD_ENTER",
    "KEYPAD_SLASH",
    "KEYPAD_STAR",
    "KEYPAD_MINUS",
    "KEYPAD_PLUS",
    "KEYPAD_MIDDLE"
};

// Code strings by key, then by modifier (none, Shift, Ctrl, Alt); empty for
// a combination without a code.
constexpr std::array<std::array<std::u16string_view, 4>, 92> Key_Codes = {{
    {u"0;59", u"0;84", u"0;94", u"0;104"},  // KEY_F1
    {u"0;60", u"0;85", u"0;95", u"0;105"},  // KEY_F2
    {u"0;61", u"0;86", u"0;96", u"0;106"},  // KEY_F3
    {u"0;62", u"0;87", u"0;97", u"0;107"},  // KEY_F4
    {u"0;63", u"0;88", u"0;98", u"0;108"},  // KEY_F5
    {u"0;64", u"0;89", u"0;99", u"0;109"},  // KEY_F6
    {u"0;65", u"0;90", u"0;100", u"0;110"},  // KEY_F7
    {u"0;66", u"0;91", u"0;101", u"0;111"},  // KEY_F8
    {u"0;67", u"0;92", u"0;102", u"0;112"},  // KEY_F9
    {u"0;68", u"0;93", u"0;103", u"0;113"},  // KEY_F10
    {u"0;133", u"0;135", u"0;137", u"0;139"},  // KEY_F11
    {u"0;134", u"0;136", u"0;138", u"0;140"},  // KEY_F12
    {u"0;71", u"55", u"0;119", u""},  // KEYPAD_HOME
    {u"0;72", u"56", u"(0;141)", u""},  // KEYPAD_UP_ARROW
    {u"0;73", u"57", u"0;132", u""},  // KEYPAD_PAGE_UP
    {u"0;75", u"52", u"0;115", u""},  // KEYPAD_LEFT_ARROW
    {u"0;77", u"54", u"0;116", u""},  // KEYPAD_RIGHT_ARROW
    {u"0;79", u"49", u"0;117", u""},  // KEYPAD_END
    {u"0;80", u"50", u"(0;145)", u""},  // KEYPAD_DOWN_ARROW
    {u"0;81", u"51", u"0;118", u""},  // KEYPAD_PAGE_DOWN
    {u"0;82", u"48", u"(0;146)", u""},  // KEYPAD_INSERT
    {u"0;83", u"46", u"(0;147)", u""},  // KEYPAD_DELETE
    {u"(224;71)", u"(224;71)", u"(224;119)", u"(224;151)"},  // KEY_HOME
    {u"(224;72)", u"(224;72)", u"(224;141)", u"(224;152)"},  // KEY_UP_ARROW
    {u"(224;73)", u"(224;73)", u"(224;132)", u"(224;153)"},  // KEY_PAGE_UP
    {u"(224;75)", u"(224;75)", u"(224;115)", u"(224;155)"},  // KEY_LEFT_ARROW
    {u"(224;77)", u"(224;77)", u"(224;116)", u"(224;157)"},  // KEY_RIGHT_ARROW
    {u"(224;79)", u"(224;79)", u"(224;117)", u"(224;159)"},  // KEY_END
    {u"(224;80)", u"(224;80)", u"(224;145)", u"(224;154)"},  // KEY_DOWN_ARROW
    {u"(224;81)", u"(224;81)", u"(224;118)", u"(224;161)"},  // KEY_PAGE_DOWN
    {u"(224;82)", u"(224;82)", u"(224;146)", u"(224;162)"},  // KEY_INSERT
    {u"(224;83)", u"(224;83)", u"(224;147)", u"(224;163)"},  // KEY_DELETE
    {u"", u"", u"0;114", u""},  // KEY_PRINT_SCREEN
    {u"", u"", u"0;0", u""},  // KEY_PAUSE_BREAK
    {u"", u"", u"", u""},  // KEY_ESCAPE
    {u"8", u"8", u"127", u"(0;14)"},  // KEY_BACKSPACE
    {u"13", u"", u"10", u"(0;28)"},  // KEY_ENTER
    {u"9", u"0;15", u"(0;148)", u"(0;165)"},  // KEY_TAB
    {u"0;3", u"", u"", u""},  // KEY_NULL
    {u"97", u"65", u"1", u"0;30"},  // KEY_A
    {u"98", u"66", u"2", u"0;48"},  // KEY_B
    {u"99", u"67", u"3", u"0;46"},  // KEY_C
    {u"100", u"68", u"4", u"0;32"},  // KEY_D
    {u"101", u"69", u"5", u"0;18"},  // KEY_E
    {u"102", u"70", u"6", u"0;33"},  // KEY_F
    {u"103", u"71", u"7", u"0;34"},  // KEY_G
    {u"104", u"72", u"8", u"0;35"},  // KEY_H
    {u"105", u"73", u"9", u"0;23"},  // KEY_I
    {u"106", u"74", u"10", u"0;36"},  // KEY_J
    {u"107", u"75", u"11", u"0;37"},  // KEY_K
    {u"108", u"76", u"12", u"0;38"},  // KEY_L
    {u"109", u"77", u"13", u"0;50"},  // KEY_M
    {u"110", u"78", u"14", u"0;49"},  // KEY_N
    {u"111", u"79", u"15", u"0;24"},  // KEY_O
    {u"112", u"80", u"16", u"0;25"},  // KEY_P
    {u"113", u"81", u"17", u"0;16"},  // KEY_Q
    {u"114", u"82", u"18", u"0;19"},  // KEY_R
    {u"115", u"83", u"19", u"0;31"},  // KEY_S
    {u"116", u"84", u"20", u"0;20"},  // KEY_T
    {u"117", u"85", u"21", u"0;22"},  // KEY_U
    {u"118", u"86", u"22", u"0;47"},  // KEY_V
    {u"119", u"87", u"23", u"0;17"},  // KEY_W
    {u"120", u"88", u"24", u"0;45"},  // KEY_X
    {u"121", u"89", u"25", u"0;21"},  // KEY_Y
    {u"122", u"90", u"26", u"0;44"},  // KEY_Z
    {u"48", u"41", u"", u"0;129"},  // KEY_0
    {u"49", u"33", u"", u"0;120"},  // KEY_1
    {u"50", u"64", u"0", u"0;121"},  // KEY_2
    {u"51", u"35", u"", u"0;122"},  // KEY_3
    {u"52", u"36", u"", u"0;123"},  // KEY_4
    {u"53", u"37", u"", u"0;124"},  // KEY_5
    {u"54", u"94", u"30", u"0;125"},  // KEY_6
    {u"55", u"38", u"", u"0;126"},  // KEY_7
    {u"56", u"42", u"", u"0;127"},  // KEY_8
    {u"57", u"40", u"", u"0;128"},  // KEY_9
    {u"45", u"95", u"31", u"0;130"},  // KEY_MINUS
    {u"61", u"43", u"", u"0;131"},  // KEY_EQUAL
    {u"91", u"123", u"27", u"0;26"},  // KEY_LEFT_SQUARE
    {u"93", u"125", u"29", u"0;27"},  // KEY_RIGHT_SQUARE
    {u"92", u"124", u"28", u"0;43"},  // KEY_SPACE
    {u"59", u"58", u"", u"0;39"},  // KEY_SEMICOLON
    {u"39", u"34", u"", u"0;40"},  // KEY_SINGLE_QUOTE
    {u"44", u"60", u"", u"0;51"},  // KEY_COMMA
    {u"46", u"62", u"", u"0;52"},  // KEY_DOT
    {u"47", u"63", u"", u"0;53"},  // KEY_SLASH
    {u"96", u"126", u"", u"(0;41)"},  // KEY_LEFT_SINGLE_QUOTE
    {u"13", u"", u"10", u"(0;166)"},  // KEYPAD_ENTER
    {u"47", u"47", u"(0;142)", u"(0;74)"},  // KEYPAD_SLASH
    {u"42", u"(0;144)", u"(0;78)", u""},  // KEYPAD_STAR
    {u"45", u"45", u"(0;149)", u"(0;164)"},  // KEYPAD_MINUS
    {u"43", u"43", u"(0;150)", u"(0;55)"},  // KEYPAD_PLUS
    {u"(0;76)", u"53", u"(0;143)", u""},  // KEYPAD_MIDDLE
}};

// The result the decoding functions hand back by reference. They write it only when they return
// true; on false it keeps what it held before, so the returned flag has to be looked at first.
struct Decoded {
  Key_Type Key;
  Modifier_Type Modifier;
};

// One row of a lookup table, tying the second value of a two-value code to its key and modifier.
struct Code_Entry {
  // The value after the lead only. The lead, 0 or 224, is not stored, as it is settled by which
  // table the row stands in.
  int Code;
  Decoded Value;
};

// Codes that follow a 0. Here 71 is KEYPAD_HOME, while the same 71 after a 224 is KEY_HOME, so a
// row put into the wrong table names a different key. Rows may stand in any order, since Look_Up
// reads them one after another, but a repeated code would be answered by its first row.
constexpr Code_Entry After_Zero[] = {
    {59, {K::KEY_F1, M::NO_MODIFIER_KEY}},  {60, {K::KEY_F2, M::NO_MODIFIER_KEY}},
    {61, {K::KEY_F3, M::NO_MODIFIER_KEY}},  {62, {K::KEY_F4, M::NO_MODIFIER_KEY}},
    {63, {K::KEY_F5, M::NO_MODIFIER_KEY}},  {64, {K::KEY_F6, M::NO_MODIFIER_KEY}},
    {65, {K::KEY_F7, M::NO_MODIFIER_KEY}},  {66, {K::KEY_F8, M::NO_MODIFIER_KEY}},
    {67, {K::KEY_F9, M::NO_MODIFIER_KEY}},  {68, {K::KEY_F10, M::NO_MODIFIER_KEY}},
    {71, {K::KEYPAD_HOME, M::NO_MODIFIER_KEY}},       {72, {K::KEYPAD_UP_ARROW, M::NO_MODIFIER_KEY}},
    {73, {K::KEYPAD_PAGE_UP, M::NO_MODIFIER_KEY}},    {75, {K::KEYPAD_LEFT_ARROW, M::NO_MODIFIER_KEY}},
    {77, {K::KEYPAD_RIGHT_ARROW, M::NO_MODIFIER_KEY}}, {79, {K::KEYPAD_END, M::NO_MODIFIER_KEY}},
    {80, {K::KEYPAD_DOWN_ARROW, M::NO_MODIFIER_KEY}}, {81, {K::KEYPAD_PAGE_DOWN, M::NO_MODIFIER_KEY}},
    {82, {K::KEYPAD_INSERT, M::NO_MODIFIER_KEY}},     {83, {K::KEYPAD_DELETE, M::NO_MODIFIER_KEY}},
    {115, {K::KEYPAD_LEFT_ARROW, M::CTRL_KEY}},  {116, {K::KEYPAD_RIGHT_ARROW, M::CTRL_KEY}},
    {117, {K::KEYPAD_END, M::CTRL_KEY}},         {118, {K::KEYPAD_PAGE_DOWN, M::CTRL_KEY}},
    {119, {K::KEYPAD_HOME, M::CTRL_KEY}},        {132, {K::KEYPAD_PAGE_UP, M::CTRL_KEY}},
    {133, {K::KEY_F11, M::NO_MODIFIER_KEY}},     {134, {K::KEY_F12, M::NO_MODIFIER_KEY}},
    {141, {K::KEYPAD_UP_ARROW, M::CTRL_KEY}},    {145, {K::KEYPAD_DOWN_ARROW, M::CTRL_KEY}},
    {146, {K::KEYPAD_INSERT, M::CTRL_KEY}},      {147, {K::KEYPAD_DELETE, M::CTRL_KEY}},
    {148, {K::KEY_TAB, M::CTRL_KEY}},
    {151, {K::KEY_HOME, M::ALT_KEY}},        {152, {K::KEY_UP_ARROW, M::ALT_KEY}},
    {153, {K::KEY_PAGE_UP, M::ALT_KEY}},     {155, {K::KEY_LEFT_ARROW, M::ALT_KEY}},
    {157, {K::KEY_RIGHT_ARROW, M::ALT_KEY}}, {159, {K::KEY_END, M::ALT_KEY}},
    {160, {K::KEY_DOWN_ARROW, M::ALT_KEY}},  {161, {K::KEY_PAGE_DOWN, M::ALT_KEY}},
    {162, {K::KEY_INSERT, M::ALT_KEY}},      {163, {K::KEY_DELETE, M::ALT_KEY}},
};

// Codes that follow a 224. The numbers overlap with those of After_Zero: 115 is KEY_LEFT_ARROW
// with Ctrl here and KEYPAD_LEFT_ARROW with Ctrl there.
constexpr Code_Entry After_224[] = {
    {71, {K::KEY_HOME, M::NO_MODIFIER_KEY}},        {72, {K::KEY_UP_ARROW, M::NO_MODIFIER_KEY}},
    {73, {K::KEY_PAGE_UP, M::NO_MODIFIER_KEY}},     {75, {K::KEY_LEFT_ARROW, M::NO_MODIFIER_KEY}},
    {77, {K::KEY_RIGHT_ARROW, M::NO_MODIFIER_KEY}}, {79, {K::KEY_END, M::NO_MODIFIER_KEY}},
    {80, {K::KEY_DOWN_ARROW, M::NO_MODIFIER_KEY}},  {81, {K::KEY_PAGE_DOWN, M::NO_MODIFIER_KEY}},
    {82, {K::KEY_INSERT, M::NO_MODIFIER_KEY}},      {83, {K::KEY_DELETE, M::NO_MODIFIER_KEY}},
    {115, {K::KEY_LEFT_ARROW, M::CTRL_KEY}},  {116, {K::KEY_RIGHT_ARROW, M::CTRL_KEY}},
    {117, {K::KEY_END, M::CTRL_KEY}},         {118, {K::KEY_PAGE_DOWN, M::CTRL_KEY}},
    {119, {K::KEY_HOME, M::CTRL_KEY}},
    {133, {K::KEY_F11, M::NO_MODIFIER_KEY}},  {134, {K::KEY_F12, M::NO_MODIFIER_KEY}},
    {135, {K::KEY_F11, M::SHIFT_KEY}},        {136, {K::KEY_F12, M::SHIFT_KEY}},
    {137, {K::KEY_F11, M::CTRL_KEY}},         {138, {K::KEY_F12, M::CTRL_KEY}},
    {139, {K::KEY_F11, M::ALT_KEY}},          {140, {K::KEY_F12, M::ALT_KEY}},
    {141, {K::KEY_UP_ARROW, M::CTRL_KEY}},    {145, {K::KEY_DOWN_ARROW, M::CTRL_KEY}},
    {146, {K::KEY_INSERT, M::CTRL_KEY}},      {147, {K::KEY_DELETE, M::CTRL_KEY}},
};

// Steps through a run of neighbouring keys: KEY_F1 plus 3 is KEY_F4. There is no range check, so
// callers must first make sure that the step stays inside the run, and Key_Type must keep F1 to
// F10, the letters and the digits consecutive.
Key_Type Offset(Key_Type first, int by) { return static_cast<Key_Type>(static_cast<int>(first) + by); }

// The function keys F1 to F10 run in four blocks of ten codes after the 0.
bool Function_Key(int code, Decoded& decoded) {
  // Only 59 to 68 and 84 to 113 belong to the four blocks. Codes in the gap between them, such as
  // 71, are refused here so that Get_Key goes on to After_Zero.
  if (code < 59 || code > 113 || (code > 68 && code < 84)) return false;
  // The block of 59 to 68 is number 0; the three from 84 upwards are 1 to 3. Code 97 gives (97 -
  // 84) / 10 + 1 = 2.
  const int block = code < 84 ? 0 : (code - 84) / 10 + 1;
  // The code of F1 within the block. Block 2 starts at 84 + 10 = 94, so code 97 is 3 keys after
  // F1.
  const int first = block == 0 ? 59 : 84 + 10 * (block - 1);
  // The block number is used as the modifier itself, which needs Modifier_Type to run none, Shift,
  // Ctrl, Alt from 0. Code 97 therefore becomes KEY_F4 with Ctrl, in line with its "0;97" in
  // Key_Codes.
  decoded = {Offset(K::KEY_F1, code - first), static_cast<Modifier_Type>(block)};
  return true;
}

// The array is taken by reference so that its length N is deduced; rows can be added to a table
// without a count to keep in step.
template <std::size_t N>
bool Look_Up(const Code_Entry (&table)[N], int code, Decoded& decoded) {
  // A plain linear search. The tables are short and a search runs once per keystroke, so they need
  // not be sorted.
  for (const Code_Entry& entry : table)
    if (entry.Code == code) {
      decoded = entry.Value;
      return true;
    }
  // A code without a row, such as 74, is no error: Get_Key then reports a keystroke that is not a
  // key.
  return false;
}

// Decodes a value that came without a lead. Both cases of a letter give the same key without a
// modifier, so 'a' and 'A' differ only in the Character that Get_Key stores.
bool Plain(int code, Decoded& decoded) {
  Key_Type key;
  // The distance from the first character of a range is the distance from the first key of its
  // run: '7' is 55, and 55 - 48 = 7 steps from KEY_0 to KEY_7. A value that fits no branch, such
  // as '+', returns before the still unset key is read.
  if (code >= '0' && code <= '9') key = Offset(K::KEY_0, code - '0');
  else if (code >= 'A' && code <= 'Z') key = Offset(K::KEY_A, code - 'A');
  else if (code >= 'a' && code <= 'z') key = Offset(K::KEY_A, code - 'a');
  else if (code == 8) key = K::KEY_BACKSPACE;
  else if (code == 9) key = K::KEY_TAB;
  else if (code == 13) key = K::KEY_ENTER;
  else if (code == 27) key = K::KEY_ESCAPE;
  else if (code == 32) key = K::KEY_SPACE;
  else return false;
  // Reached only after one of the branches has given key a value.
  decoded = {key, M::NO_MODIFIER_KEY};
  return true;
}

// Writes all three key fields together, so nothing from an earlier keystroke remains in them when
// the record is reused.
void Store(Keystroke& keystroke, bool recognised, Decoded decoded) {
  // For an unrecognised code KEY_F1 is only a filler, the same value that a real F1 has. Callers
  // must test Is_Key before they trust Key or Modifier.
  keystroke.Key = recognised ? decoded.Key : K::KEY_F1;
  keystroke.Modifier = recognised ? decoded.Modifier : M::NO_MODIFIER_KEY;
  keystroke.Is_Key = recognised;
}

}  // namespace

std::string_view Image(Key_Type key) { return vx::enum_image::Image(Key_Names, key); }

// Current_Input returns a shared pointer by value, and that temporary lives until the call ends.
// The source therefore stays alive while it is read, even if Set_Input replaces it meanwhile.
void Get_Key(Keystroke& keystroke) { Get_Key(*vx::console::Current_Input(), keystroke); }

// Never waits for typing: both reads pass false to Take, which hands out a given-back character
// before it reads a new one. An End_Error or Io_Error from the source passes through to the
// caller.
void Get_Key(Input_Source& file, Keystroke& keystroke) {
  // Both flags are cleared before the first read, so each early return, and an exception too,
  // leaves a record that says neither key nor character. Key, Modifier and Character may then
  // still hold old values.
  keystroke.Is_Key = false;
  keystroke.Is_Character = false;
  const std::optional<char16_t> first = file.Take(false);
  // Nothing waiting and a value of 240 look alike to the caller, but the 240 has been consumed.
  if (!first || *first == 240) return;
  Decoded decoded{};
  if (*first == 0 || *first == 224) {
    // The second value is taken without waiting too. If none is there, both flags stay false.
    const std::optional<char16_t> code = file.Take(false);
    if (!code) return;
    // Function_Key has to come first, because After_Zero has no rows for the blocks from 84 to
    // 113. The || stops at the first success, so a later search cannot overwrite decoded.
    const bool recognised = *first == 0 ? Function_Key(*code, decoded) || Look_Up(After_Zero, *code, decoded)
                                        : Look_Up(After_224, *code, decoded);
    Store(keystroke, recognised, decoded);
    // Returning here keeps Is_Character false: a two-value code is never a character, and
    // Character is left untouched.
    return;
  }
  Store(keystroke, Plain(*first, decoded), decoded);
  // The value is kept as a character whether or not Plain knows it, so '+' gives Is_Character true
  // with Is_Key false.
  keystroke.Character = *first;
  keystroke.Is_Character = true;
}

// Picks the row by key and then the column by modifier: KEY_A with Alt gives "0;30", and KEY_F1
// with Ctrl gives "0;94".
std::u16string Key_Code(Key_Type key, Modifier_Type modifier) {
  const std::u16string_view code =
      vx::enum_image::At(vx::enum_image::At(Key_Codes, key), modifier);
  // An empty entry marks a combination without a code. Throwing here keeps an empty string from
  // reaching a caller as though it were a code.
  if (code.empty())
    throw Illegal_Keystroke("no key code for " + std::string(Image(key)) + " with " + std::string(Image(modifier)));
  return std::u16string(code);
}

// Decides from the key and modifier alone, without reading Key_Codes, so editing a row of that
// table does not change the answer given here.
bool Has_Key_Code(Key_Type key, Modifier_Type modifier) {
  // The key as a number for the range tests below. They need KEY_0 to KEY_9 and KEYPAD_HOME to
  // KEYPAD_DELETE to stay consecutive in Key_Type.
  const int k = static_cast<int>(key);
  switch (modifier) {
    case M::NO_MODIFIER_KEY:
      return key != K::KEY_PRINT_SCREEN && key != K::KEY_PAUSE_BREAK;
    case M::SHIFT_KEY:
      return key != K::KEY_PRINT_SCREEN && key != K::KEY_PAUSE_BREAK && key != K::KEY_ENTER &&
             key != K::KEY_NULL && key != K::KEYPAD_ENTER;
    case M::CTRL_KEY:
      return key != K::KEY_NULL && !(k >= static_cast<int>(K::KEY_0) && k <= static_cast<int>(K::KEY_9)) &&
             key != K::KEY_EQUAL && key != K::KEY_SEMICOLON && key != K::KEY_SINGLE_QUOTE &&
             key != K::KEY_SLASH && key != K::KEY_LEFT_SINGLE_QUOTE;
    case M::ALT_KEY:
      // The range covers the ten keypad cursor and editing keys, whose Alt column in Key_Codes is
      // empty.
      return !(k >= static_cast<int>(K::KEYPAD_HOME) && k <= static_cast<int>(K::KEYPAD_DELETE)) &&
             key != K::KEY_PRINT_SCREEN && key != K::KEY_PAUSE_BREAK && key != K::KEY_NULL &&
             key != K::KEYPAD_STAR && key != K::KEYPAD_MIDDLE;
  }
  // Reached only by a modifier value outside the four cases, which is answered with false rather
  // than an exception.
  return false;
}

}  // namespace ansi_console
