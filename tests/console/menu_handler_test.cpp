/*
 * Drives menus from record to answer: Menu fills a Menu_Record, Get_Choice draws it and reads
 * lines until one is valid, and a Console_Screen shows the resulting rows, cursor and bytes. Most
 * tests answer from a string stream given to the handler. The last two install a Text_Source as
 * the console input instead and put the previous one back at their end. Get_Line and
 * Cursor_Position are also tested by themselves.
 */
#include "console/menu_handler.hpp"

#include <gtest/gtest.h>

#include <vector>

#include <sstream>

#include "console/get_line.hpp"
#include "console/terminal_control.hpp"
#include "core/errors.hpp"
#include "tests/support/console_screen.hpp"

namespace {

using dovevero::menu_handler::Menu_Handler;
using dovevero::menu_handler::Menu_Record;

// Choices are numbered from 1. Without a default, Has_Default is false, but Default_Choice still
// gets 1, as it accepts only numbers of this menu. A bad default therefore throws here, before
// anything is drawn, and so does an empty list of choices.
Menu_Record Menu(const Menu_Handler& handler, std::string header, std::vector<std::string> choices,
                 std::optional<int> default_choice = std::nullopt) {
  Menu_Record menu(handler, static_cast<int>(choices.size()));
  menu.Set_Header(header);
  for (std::size_t i = 0; i < choices.size(); ++i) menu.Set_Choice(static_cast<int>(i + 1), choices[i]);
  menu.Has_Default = default_choice.has_value();
  menu.Default_Choice = default_choice.value_or(1);
  return menu;
}

// The zero replaces a sign position and does not fill to a width: 5 gives 05 and 12 gives 012,
// while -1 has its minus there and gets no zero.
TEST(TerminalControl, CursorPositionFillsTheSignBlankWithZero) {
  EXPECT_EQ(dovevero::terminal_control::Cursor_Position(5, 12), "\x1b[05;012H");
  EXPECT_EQ(dovevero::terminal_control::Cursor_Position(23, 5), "\x1b[023;05H");
  EXPECT_EQ(dovevero::terminal_control::Cursor_Position(-1, 0), "\x1b[-1;00H");
}

TEST(MenuHandler, ScreenAndDefaultChoice) {
  vx::test::Console_Screen console(24, 80);
  std::istringstream input("\n");
  const Menu_Handler handler(20, 75, input);
  const Menu_Record menu = Menu(handler, "Main Menu", {"Dialog mode", "Organizer mode", "Quit program"}, 2);
  EXPECT_EQ(handler.Get_Choice(menu), 2);
  vx::test::Screen& screen = console.Shown();
  EXPECT_EQ(screen.Row(1), std::string(35, ' ') + "Main Menu");  // 9 characters start at column 36
  EXPECT_TRUE(screen.At(1, 36).Bold);
  EXPECT_EQ(screen.Row(3), std::string(31, ' ') + " 1  Dialog mode");  // widest 14: column 32
  EXPECT_EQ(screen.Row(4), std::string(31, ' ') + " 2  Organizer mode");
  // Only the text of the default is reversed. The line starts at column 32 and its number part
  // takes four columns, so the text begins at 36 and column 35 stays plain.
  EXPECT_TRUE(screen.At(4, 36).Reverse);
  EXPECT_FALSE(screen.At(4, 35).Reverse);
  EXPECT_FALSE(screen.At(3, 36).Reverse);
  EXPECT_EQ(screen.Row(23), "    Enter Choice:");
  // The prompt fills columns 5 to 17, and the cursor waits at column 20 for the answer.
  EXPECT_EQ(screen.Cursor_Position(), (vx::test::Cursor{23, 20}));
}

TEST(MenuHandler, FirstWritesAreExact) {
  vx::test::Console_Screen console(24, 80);
  std::istringstream input("1\n");
  const Menu_Handler handler(20, 75, input);
  EXPECT_EQ(handler.Get_Choice(Menu(handler, "0123456789", {"abcdefghijkl"}, 1)), 1);
  // Ten header characters start at column 40 - 10 / 2 = 35, and a widest choice of twelve at 39 -
  // 12 / 2 = 33.
  EXPECT_EQ(console.Bytes(),
            "\x1b[;H\x1b[2J\x1b[01;035H\x1b[1m0123456789\x1b[0m"
            "\x1b[03;033H 1  \x1b[7mabcdefghijkl\x1b[0m"
            "\x1b[023;05HEnter Choice:"
            "\x1b[023;020H\x1b[0K");
  // The number of writes is fixed as well as the bytes, so splitting or joining the output fails
  // this test even if the screen looks the same.
  EXPECT_EQ(console.Writes(), 4u);
}

TEST(MenuHandler, TranscriptOfAnswers) {
  struct Case {
    const char* answers;
    int choice;
    bool message;
  };
  // Only the first word of an answer counts, so "  2 word" is 2. The word must be a plain number
  // as a whole: 2_0 is neither 2 nor 20. 99999999999 is too large for 32 bits and has to be asked
  // again like other bad answers, not wrap or throw.
  const Case cases[] = {
      {"3\n", 3, false},
      {"  2 word\n", 2, false},
      {"\n\n4\n", 4, false},  // no default: an empty answer asks again, silently
      {"6\n5\n", 5, true},
      {"0\n1\n", 1, true},
      {"abc\n2\n", 2, true},
      {"99999999999\n2\n", 2, true},
      {"-1\n2\n", 2, true},
      {"+3\n", 3, false},
      {"2_0\n1\n", 1, true},
  };
  for (const Case& c : cases) {
    // Each case gets a new screen, so a message from the case before cannot be taken for its own.
    // The message stays in row 22 after a valid answer, which lets it be checked once Get_Choice
    // has returned.
    vx::test::Console_Screen console(24, 80);
    std::istringstream input(c.answers);
    const Menu_Handler handler(20, 75, input);
    EXPECT_EQ(handler.Get_Choice(Menu(handler, "Menu", {"a", "b", "c", "d", "e"})), c.choice) << c.answers;
    EXPECT_EQ(console.Shown().Row(22), c.message ? "  *** Invalid choice - Please reenter ***" : "") << c.answers;
  }
}

TEST(MenuHandler, LimitsOfTheInstance) {
  std::istringstream input("21\n20\n");
  // The two limits are 20 choices and 75 characters a text. The answer 21 is refused and 20, the
  // last choice, is taken.
  const Menu_Handler handler(20, 75, input);
  vx::test::Console_Screen console(24, 80);
  std::vector<std::string> many(20, "x");
  EXPECT_EQ(handler.Get_Choice(Menu(handler, "", many)), 20);
  EXPECT_EQ(console.Shown().Row(22), "  *** Invalid choice - Please reenter ***");
  // The extra parentheses are needed because the preprocessor would take the comma inside the
  // braces as one between macro arguments.
  EXPECT_THROW((Menu_Record{handler, 21}), vx::errors::Range_Error);
  EXPECT_THROW((Menu_Record{handler, 0}), vx::errors::Range_Error);
  Menu_Record menu(handler, 1);
  EXPECT_THROW(menu.Set_Header(std::string(76, 'h')), vx::errors::Length_Error);
  EXPECT_THROW(menu.Set_Choice(1, std::string(76, 'c')), vx::errors::Length_Error);
  EXPECT_THROW(menu.Set_Choice(2, "c"), vx::errors::Range_Error);
  EXPECT_THROW((Menu_Handler{0, 5}), vx::errors::Range_Error);
}

// An empty answer takes the default, so the default must be one of the
// menu's choices: any other is refused where it is set.
TEST(MenuHandler, DefaultOutsideTheChoicesIsRefused) {
  std::istringstream input("\n");
  const Menu_Handler handler(20, 75, input);
  vx::test::Console_Screen console(24, 80);
  // 4 is within the handler's limit of 20 but not among this menu's three choices, so the check
  // must use the menu's own count.
  for (const int bad : {0, 4, -1, 21}) {
    EXPECT_THROW(Menu(handler, "h", {"a", "b", "c"}, bad), vx::errors::Range_Error) << bad;
  }
  Menu_Record menu = Menu(handler, "h", {"a", "b", "c"}, 3);
  // A refused assignment must leave the old value: the default is still 3, and the empty answer
  // below picks it.
  EXPECT_THROW(menu.Default_Choice = 4, vx::errors::Range_Error);
  EXPECT_EQ(menu.Default_Choice, 3);
  EXPECT_EQ(handler.Get_Choice(menu), 3);
}

TEST(MenuHandler, WideCentreRefusedAndEndOfInput) {
  std::istringstream input("");
  // The wide limit of 235 lets the long texts into the record, so the errors below come from
  // drawing.
  const Menu_Handler handler(62, 235, input);
  vx::test::Console_Screen console(24, 80);
  // A header of 80 would start at column 40 - 80 / 2 = 0, which does not exist; 79 gives column 1
  // and fits. For choices the edge lies at 78 and 77. The last call draws its menu and fails only
  // because no answer is left.
  EXPECT_THROW(handler.Get_Choice(Menu(handler, std::string(80, 'h'), {"a"})), vx::errors::Range_Error);
  EXPECT_EQ(console.Bytes(), "");
  EXPECT_THROW(handler.Get_Choice(Menu(handler, "h", {std::string(78, 'c')})), vx::errors::Range_Error);
  EXPECT_NE(console.Bytes(), "");  // the header was written first
  EXPECT_THROW(handler.Get_Choice(Menu(handler, std::string(79, 'h'), {std::string(77, 'c')})),
               vx::errors::End_Error);
}

TEST(MenuHandler, LatinTextsShowAsUtf8) {
  vx::test::Console_Screen console(24, 80);
  std::istringstream input("1\n");
  const Menu_Handler handler(20, 75, input);
  handler.Get_Choice(Menu(handler, "Caf\xE9", {"\xE9t\xE9"}));
  // The single byte \xE9 is sent as two, but centring counts it as one character: four of them
  // start at column 38, after 37 blanks.
  EXPECT_EQ(console.Shown().Row(1), std::string(37, ' ') + "Caf\xC3\xA9");
}

TEST(GetLine, LinesOfAnyLength) {
  const std::string long_line(250, 'x');
  const std::string hundred(100, 'y');
  // The last line has no newline and is still returned; End_Error comes only when nothing at all
  // is left.
  std::istringstream input(long_line + "\n" + hundred + "\n\nlast");
  EXPECT_EQ(dovevero::Get_Line(input), long_line);
  EXPECT_EQ(dovevero::Get_Line(input), hundred);
  EXPECT_EQ(dovevero::Get_Line(input), "");
  EXPECT_EQ(dovevero::Get_Line(input), "last");
  EXPECT_THROW(dovevero::Get_Line(input), vx::errors::End_Error);
}

}  // namespace

namespace {

// A menu answer and the keys typed after it share one input: the menu must
// take its line and leave the following keys for the key reader.
TEST(MenuHandler, DefaultInputLeavesTheFollowingKeysUnread) {
  vx::test::Console_Screen console(24, 80);
  auto keys = std::make_shared<vx::console::Text_Source>(u"2\nab\u00E9");
  const auto previous = vx::console::Set_Input(keys);
  const Menu_Handler handler(20, 75);
  EXPECT_EQ(handler.Get_Choice(Menu(handler, "Menu", {"One", "Two"})), 2);
  // Read(false) does not wait for input. Getting a here shows that the menu stopped right after
  // its newline.
  EXPECT_EQ(vx::console::Current_Input()->Read(false), u'a');
  EXPECT_EQ(dovevero::Get_Line(vx::console::Console_Stream()), "b\xE9");
  // The console input is shared, so without this line later tests would read from this used-up
  // source.
  vx::console::Set_Input(previous);
}

// The lines of the menus are edited by the program, the terminal staying in
// key mode: erasing, keys sent as sequences dropped, Ctrl+D ending the input
// on an empty line only.
TEST(MenuHandler, ConsoleLinesAreEditedAsTyped) {
  // DEL (\x7f) erases one character and Ctrl+U (\x15) the whole line, so xy, Ctrl+U, z leaves z.
  // Ctrl+D after the 3 does nothing, while on the empty line that follows it ends the input. The
  // literal is split after \x7f because the c would otherwise be read as another hex digit.
  const struct {
    const char16_t* keys;
    std::vector<std::string> lines;  // then the end of the input
  } cases[] = {
      {u"ab\x7f" u"c\n", {"ac"}},
      {u"1\x1b[A\x1b[1;5D\x1bOH2\n", {"12"}},
      {u"xy\x15z\n", {"z"}},
      {u"\x04", {}},
      {u"3\x04\n\x04", {"3"}},
      {u"\x1b\n4\n", {"", "4"}},
  };
  for (const auto& c : cases) {
    const auto previous = vx::console::Set_Input(std::make_shared<vx::console::Text_Source>(c.keys));
    std::istream& stream = vx::console::Console_Stream();
    // For a lone Ctrl+D the list is empty, so this loop does nothing and the very first read must
    // throw.
    for (const std::string& line : c.lines) EXPECT_EQ(dovevero::Get_Line(stream), line);
    EXPECT_THROW(dovevero::Get_Line(stream), vx::errors::End_Error);
    vx::console::Set_Input(previous);
  }
}

}  // namespace
