#include "console/windows_console.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/console_screen.hpp"

namespace {

using ansi_console::Color_Type;
using windows_console::Metric_Error;
using windows_console::Window_Type;
using windows_console::Windows_Console;

Window_Type At(int line, int column, int height, int width, Color_Type border = Color_Type::BLUE,
               Color_Type box = Color_Type::YELLOW) {
  return {line, column, height, width, 0, border, box};
}

// The message of the Metric_Error raised by Call, or "" when none is.
template <typename Call>
std::string Metric_Message(Call call) {
  // Only Metric_Error is caught; an exception of another kind leaves this helper and fails the
  // test.
  try {
    call();
  } catch (const Metric_Error& error) {
    return error.what();
  }
  return "";
}

// The whole message is compared, so both its wording and its check number are fixed by these
// tests.
std::string Check(int number) { return "windows_console:" + std::to_string(number) + " instantiated at vexmor:306"; }

TEST(WindowsConsole, SmallestWindowDrawsBottomFirstThenTopThenBox) {
  vx::test::Console_Screen console(24, 80);
  const Windows_Console windows(24, 80);
  windows.Draw_Window(At(1, 1, 2, 5));
  // A window 2 high has no inside lines, so the two borders follow each other directly. The X is
  // first written in the frame's colour and then again in the box's own, at column 1 + 5 - 3 = 3.
  EXPECT_EQ(console.Bytes(),
            "\x1b[01;34m\x1b[2;1H+---+\x1b[1;1H+[X]+\x1b[01;33m\x1b[1;3HX");
  EXPECT_EQ(console.Writes(), 1u);
  vx::test::Screen& screen = console.Shown();
  EXPECT_EQ(screen.Text(), "+[X]+\n+---+");
  // Column 3 is left out because the X has the box colour, checked below.
  for (int column : {1, 2, 4, 5}) EXPECT_EQ(screen.At(1, column).Foreground, 4) << column;
  EXPECT_EQ(screen.At(1, 3).Foreground, 3);
  EXPECT_TRUE(screen.At(1, 3).Bold);
  EXPECT_EQ(screen.Cursor_Position(), (vx::test::Cursor{1, 4}));
}

TEST(WindowsConsole, FrameClearsInsideAndTextLandsRelativeToTheFrame) {
  vx::test::Console_Screen console(12, 40);
  const Windows_Console windows(12, 40);
  // The window covers columns 4 to 15, so the first 11 characters of this text vanish under it and
  // "der the window" remains from column 16.
  ansi_console::Put(4, 5, u"old text under the window");
  const Window_Type window = At(3, 4, 5, 12, Color_Type::GREEN, Color_Type::RED);
  windows.Draw_Window(window);
  windows.Put_Text(window, 1, 1, Color_Type::MAGENTA, u"Hello");
  windows.Put_Text_Cyan(window, 3, 2, u"12345678");
  vx::test::Screen& screen = console.Shown();
  EXPECT_EQ(screen.Text(),
            "\n\n"
            "   +-------[X]+\n"
            "   |Hello     |der the window\n"
            "   |          |\n"
            "   | 12345678 |\n"
            "   +----------+");
  EXPECT_EQ(screen.At(4, 5).Foreground, 5);
  EXPECT_EQ(screen.At(6, 6).Foreground, 6);
  EXPECT_EQ(screen.At(7, 4).Foreground, 2);
  EXPECT_EQ(screen.At(3, 12).Foreground, 2);
  EXPECT_EQ(screen.At(3, 13).Foreground, 1);
  EXPECT_EQ(screen.At(3, 14).Foreground, 2);
}

TEST(WindowsConsole, DrawWindowChecksInOrderAndWritesNothingOnFailure) {
  vx::test::Console_Screen console(24, 80);
  const Windows_Console windows(24, 80);
  struct Case {
    Window_Type window;
    int check;  // 0: drawn
  };
  // A window fits when its last cell is on the screen: 76 + 5 - 1 = 80 is drawn, 77 + 5 - 1 = 81
  // is not. Lines follow the same rule, 23 + 2 - 1 = 24 against 25, and both directions report the
  // same check.
  const Case cases[] = {
      {At(1, 77, 2, 5), 134}, {At(1, 76, 2, 5), 0},  {At(23, 1, 3, 5), 134},
      {At(23, 1, 2, 5), 0},   {At(1, 1, 24, 80), 0}, {At(1, 1, 25, 80), 134},
  };
  for (const Case& c : cases) {
    const std::string message = Metric_Message([&] { windows.Draw_Window(c.window); });
    EXPECT_EQ(message, c.check == 0 ? "" : Check(c.check)) << c.window.Line << "," << c.window.Column;
    // Bytes hands out what was written since the last call, so each case starts empty.
    if (c.check != 0) EXPECT_EQ(console.Bytes(), "");
    else EXPECT_NE(console.Bytes(), "");
  }
}

TEST(WindowsConsole, PutTextBoundaries) {
  vx::test::Console_Screen console(24, 80);
  const Windows_Console windows(24, 80);
  const Window_Type window = At(2, 3, 6, 10);  // text lines 1 .. 4, columns 1 .. 8
  struct Case {
    int line;
    int column;
    std::u16string text;
    int check;  // 0: written, -1: range error
  };
  // Text fits when column plus length is at most Width - 1: 1 + 8 = 9 passes, 1 + 9 = 10 fails,
  // and an empty text may stand at 9. A TAB counts up to 8 columns here, so one more character is
  // too many. Positions off the screen, and a text longer than the screen is wide, give the range
  // error and not check 228, though they break the window's limits as well.
  const Case cases[] = {
      {1, 1, u"12345678", 0},            // Width - 2 fits (the algorithm's edge)
      {1, 1, u"123456789", 228},         // Width - 1 does not
      {1, 8, u"x", 0},                   {1, 9, u"x", 228},
      {1, 9, u"", 0},                    // empty text at Width - 1 only moves the cursor
      {4, 1, u"x", 0},                   {5, 1, u"x", 228},  // the bottom border
      {0, 1, u"x", 228},                 {1, 0, u"x", 228},
      {1, 1, u"\x1b[01;31m12345678", 0},  // the escape sequence costs nothing
      {1, 1, u"\t", 0},                  {1, 1, u"\tx", 228},
      {-2, 1, u"x", -1},                 // screen line 0
      {23, 1, u"x", -1},                 // screen line 25
      {1, 78, u"", -1},                  // screen column 81
      {1, 1, std::u16string(81, u'x'), -1},
  };
  for (const Case& c : cases) {
    std::string outcome;
    try {
      windows.Put_Text(window, c.line, c.column, Color_Type::WHITE, c.text);
      outcome = "written";
    } catch (const Metric_Error& error) {
      outcome = error.what();
    } catch (const vx::errors::Range_Error&) {
      outcome = "range";
    }
    const std::string expected = c.check == 0 ? "written" : c.check < 0 ? "range" : Check(c.check);
    EXPECT_EQ(outcome, expected) << c.line << "," << c.column << " length " << c.text.size();
    // The call in the else branch only empties the capture for the next case.
    if (c.check != 0) EXPECT_EQ(console.Bytes(), "");
    else console.Bytes();
  }
}

TEST(WindowsConsole, PutTextBeyondTheScreenEdgeIs225) {
  vx::test::Console_Screen console(24, 80);
  const Windows_Console windows(24, 80);
  // The window spans columns 70 to 99, so the text is within its frame and only the screen edge
  // stops it. Text column 5 is screen column 75: 7 characters would end at 81, 6 end at 80.
  const Window_Type window = At(1, 70, 4, 30);  // a window that runs off the screen
  EXPECT_EQ(Metric_Message([&] { windows.Put_Text(window, 1, 5, Color_Type::WHITE, u"1234567"); }), Check(225));
  EXPECT_EQ(Metric_Message([&] { windows.Put_Text(window, 1, 5, Color_Type::WHITE, u"123456"); }), "");
}

TEST(WindowsConsole, PutTextBytesAndEmptyText) {
  vx::test::Console_Screen console(24, 80);
  const Windows_Console windows(24, 80);
  const Window_Type window = At(1, 1, 2 + 2, 5);
  // This form takes the text before the colour. With nothing to write, the colour and the move are
  // still sent, here to column 1 + 4 = 5, on the right border.
  windows.Put_Text(window, 2, 4, u"", Color_Type::WHITE);
  EXPECT_EQ(console.Bytes(), "\x1b[01;37m\x1b[3;5H");
  windows.Put_Text_Magenta(window, 1, 1, u"\u00E9");
  EXPECT_EQ(console.Bytes(), "\x1b[01;35m\x1b[2;2H\xC3\xA9");
  windows.Put_Text_White(window, 1, 1, u"a");
  EXPECT_EQ(console.Bytes(), "\x1b[01;37m\x1b[2;2Ha");
}

TEST(WindowsConsole, SetCursor) {
  vx::test::Console_Screen console(24, 80);
  const Windows_Console windows(24, 80);
  const Window_Type narrow = At(5, 10, 4, 5);
  // The cursor goes one cell further right than text put at the same column, so column 3 would be
  // 10 + 3 + 1 = 14, the right border, and is refused.
  EXPECT_EQ(Metric_Message([&] { windows.Set_Cursor(narrow, 1, 3); }), Check(273));
  EXPECT_EQ(Metric_Message([&] { windows.Set_Cursor(narrow, 0, 1); }), Check(267));
  EXPECT_EQ(Metric_Message([&] { windows.Set_Cursor(narrow, 3, 1); }), Check(269));
  EXPECT_EQ(Metric_Message([&] { windows.Set_Cursor(At(5, 10, 2, 5), 1, 1); }), Check(269));
  EXPECT_EQ(console.Bytes(), "");
  windows.Set_Cursor(narrow, 1, 1);
  EXPECT_EQ(console.Bytes(), "\x1b[6;12H");
}

TEST(WindowsConsole, VisibleLength) {
  struct Case {
    std::u16string text;
    int length;
  };
  // In the case that gives 9, a and b take 2 columns, the colour change none, the TAB fills up to
  // 8 and c is the ninth. The unfinished colour change gives 2 + 2 + 6 = 10, as its escape
  // character is shown in two columns.
  const Case cases[] = {{u"", 0},
                        {u"abc", 3},
                        {u"\t", 8},
                        {u"a\x1b[01;36mb\tc", 9},
                        {u"a\x1b[mb", 2},
                        // Only a colour change counts nothing; another escape is shown.
                        {u"ab\x1b[01;36", 10},
                        {u"\x1b" u"m", 3},
                        {u"\x1b]2;t\x07m", 9},
                        {u"\u009b2J", 3},
                        {u"\u00E9t\u00E9", 3},
                        {u"\u4E2D\u6587", 4},
                        {u"e\u0301", 1}};
  for (const Case& c : cases) EXPECT_EQ(windows_console::Visible_Length(c.text), c.length);
}

// A text the program did not make leaves the screen as its plain, visible
// form would: the other cells, the title, the cursor and the bell untouched.
TEST(WindowsConsole, PutTextShowsControlCharactersAndPassesColours) {
  const Windows_Console windows(10, 60);
  const Window_Type window = At(1, 1, 10, 60);
  struct Case {
    const char* what;
    std::u16string text;
    std::string shown;
  };
  // The literals are split after \xBD because a hex escape would take in the digit that follows.
  // The NUL is added as a character, since a string built from a plain literal would end there.
  const Case cases[] = {
      {"a title", u"x\x1b]2;HACKED-TITLE\x07m", "x^[]2;HACKED-TITLE^Gm"},
      {"clearing the screen", u"\x1b[2Jm", "^[[2Jm"},
      {"cursor moves", u"a\x1b[5;5Hb\x1b[Ac\rd\ne\bf", "a^[[5;5Hb^[[Ac^Md^Je^Hf"},
      {"a bell", u"ding\x07", "ding^G"},
      {"C1 controls", u"\u009b2J\u009d0;x\u009c", "\xEF\xBF\xBD" "2J\xEF\xBF\xBD" "0;x\xEF\xBF\xBD"},
      {"a clipboard write", u"\x1b]52;c;SGFja2Vk\x07", "^[]52;c;SGFja2Vk^G"},
      {"DEL and NUL", std::u16string(u"a\x7f") + u'\0' + u"b", "a^?^@b"},
  };
  for (const Case& c : cases) {
    vx::test::Console_Screen console(10, 60);
    console.Shown().Feed("\x1b[3;1Habove\x1b[5;1Hbelow");
    windows.Put_Text_White(window, 3, 2, c.text);
    vx::test::Screen& shown = console.Shown();
    EXPECT_EQ(shown.Text(), "\n\nabove\n  " + c.shown + "\nbelow") << c.what;
    EXPECT_EQ(shown.Title(), "") << c.what;
    EXPECT_EQ(shown.Bells(), 0) << c.what;
    EXPECT_EQ(shown.Host_Sequences(), 0) << c.what;
    const int columns = windows_console::Visible_Length(c.text);
    // The measured length must agree with where the cursor really stops, or the fit checks would
    // be wrong for such text.
    EXPECT_EQ(shown.Cursor_Position(), (vx::test::Cursor{4, 3 + columns})) << c.what;
  }
  // The program's own colours pass; a wide character takes its two cells.
  vx::test::Console_Screen console(10, 60);
  // The empty colour change returns c to the default colour, reported as -1. The wide character
  // fills columns 5 and 6, so the bar lands in 7.
  windows.Put_Text_White(window, 1, 1, u"a\x1b[31mb\x1b[mc\u4E2D|");
  vx::test::Screen& shown = console.Shown();
  EXPECT_EQ(shown.Row(2), " abc\u4E2D|");
  EXPECT_EQ(shown.At(2, 3).Foreground, 1);
  EXPECT_EQ(shown.At(2, 4).Foreground, -1);
  EXPECT_EQ(shown.At(2, 5).Width, 2);
  EXPECT_EQ(shown.At(2, 7).Text, U"|");
}

// Too narrow, too low or off the top-left: such a window cannot be made at
// all, so it never reaches the drawing.
TEST(WindowsConsole, WindowFieldsRefuseValuesOutOfRange) {
  Window_Type window = At(3, 4, 5, 12);
  struct Case {
    const char* field;
    std::function<void()> assign;
  };
  // Compound assignment is checked on its result: 3 - 3 = 0 is refused, and 12 plus the largest
  // int must be refused too instead of wrapping round. The literal fails on its height of 1 while
  // it is being built, before window is touched.
  const Case cases[] = {
      {"Line 0", [&] { window.Line = 0; }},
      {"Column 0", [&] { window.Column = 0; }},
      {"Column 1025", [&] { window.Column = 1025; }},
      {"Height 1", [&] { window.Height = 1; }},
      {"Width 4", [&] { window.Width = 4; }},
      {"Width -5", [&] { window.Width = -5; }},
      {"Border_Style 2", [&] { window.Border_Style = 2; }},
      {"Line - 3", [&] { window.Line -= 3; }},
      {"Width + huge", [&] { window.Width += 2'147'483'647; }},
      {"literal", [&] { window = Window_Type{1, 1, 1, 5}; }},
  };
  for (const Case& c : cases) EXPECT_THROW(c.assign(), vx::errors::Range_Error) << c.field;
  EXPECT_EQ(window, At(3, 4, 5, 12));  // every refused assignment left the window as it was
  window.Line += 2;
  window.Width = 1024;
  // A field reads as a plain int in arithmetic: 3 + 2 = 5, then 5 * 10 + 1 = 51.
  EXPECT_EQ(window.Line * 10 + 1, 51);
  EXPECT_EQ(window, At(5, 4, 5, 1024));
  EXPECT_EQ(Window_Type{}, At(1, 1, 2, 5, Color_Type::BLACK, Color_Type::BLACK));
}

TEST(WindowsConsole, MakeWindowRefusesFieldsOutOfRange) {
  const Windows_Console windows(24, 80);
  EXPECT_EQ(windows.Make_Window(24, 80, 24, 80, Color_Type::RED, Color_Type::BLUE),
            (Window_Type{24, 80, 24, 80, 0, Color_Type::RED, Color_Type::BLUE}));
  EXPECT_THROW(windows.Make_Window(1, 1, 2, 4, Color_Type::RED, Color_Type::RED), vx::errors::Range_Error);
  EXPECT_THROW(windows.Make_Window(1, 1, 1, 5, Color_Type::RED, Color_Type::RED), vx::errors::Range_Error);
  EXPECT_THROW(windows.Make_Window(25, 1, 2, 5, Color_Type::RED, Color_Type::RED), vx::errors::Range_Error);
  EXPECT_THROW(windows.Make_Window(1, 1, 2, 5, Color_Type::RED, Color_Type::RED, 2), vx::errors::Range_Error);
  EXPECT_THROW(Windows_Console(0, 80), vx::errors::Range_Error);
}

}  // namespace

namespace {

// A top-level handler for bad options or implementation limits, or one for
// out-of-range values, must not take these two for its own.
TEST(ConsoleErrors, MetricAndKeystrokeErrorsAreTheirOwn) {
  using vx::errors::Impl_Limit;
  using vx::errors::Range_Error;
  using vx::errors::Spec_Error;
  // The inner parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_FALSE((std::is_base_of_v<Impl_Limit, Metric_Error>));
  EXPECT_FALSE((std::is_base_of_v<Spec_Error, Metric_Error>));
  EXPECT_FALSE((std::is_base_of_v<Range_Error, Metric_Error>));
  EXPECT_FALSE((std::is_base_of_v<Impl_Limit, ansi_console::Illegal_Keystroke>));
  EXPECT_FALSE((std::is_base_of_v<Spec_Error, ansi_console::Illegal_Keystroke>));
  EXPECT_FALSE((std::is_base_of_v<Range_Error, ansi_console::Illegal_Keystroke>));
  // Both still derive from std::exception, so a general handler gets them.
  EXPECT_TRUE((std::is_base_of_v<std::exception, Metric_Error>));
  EXPECT_TRUE((std::is_base_of_v<std::exception, ansi_console::Illegal_Keystroke>));
}

}  // namespace
