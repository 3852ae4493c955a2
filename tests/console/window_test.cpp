/*
 * Checks windows that are kept in a record and coloured by a style. Initialize fills the record,
 * Set_Color changes its frame colour, and Draw and Put_Text turn it into output, which the tests
 * read back from an emulated screen. Text positions meet two limits in turn, that of the console
 * and that of the window itself, and each has its own kind of error.
 */
#include "console/window.hpp"

#include <gtest/gtest.h>

#include "tests/support/console_screen.hpp"

namespace {

using ansi_console::Color_Type;
using vx::Style_Type;
using vx::window::Window;
using vx::window::Window_Record;

TEST(Window, NewRecordDefaultsAndEquality) {
  const Window_Record record;
  EXPECT_EQ(record.Line, 1);
  EXPECT_EQ(record.Column, 1);
  EXPECT_EQ(record.Lines, 67);
  EXPECT_EQ(record.Columns, 240);
  EXPECT_EQ(record.Spare, 6);
  Window_Record other;
  EXPECT_EQ(record, other);
  other.Spare = 7;
  EXPECT_NE(record, other);
}

TEST(Window, InitializeStoresValuesOneByOne) {
  const windows_console::Windows_Console windows(24, 80);
  const Window the_window(windows, Style_Type::COLOR_AND_COLOR);
  Window_Record record;
  EXPECT_THROW(the_window.Initialize(record, 3, 4, 1, 10, Color_Type::RED, Color_Type::RED), vx::errors::Range_Error);
  EXPECT_EQ(record.Window.Line, 3);
  EXPECT_EQ(record.Window.Column, 4);
  EXPECT_EQ(record.Window.Height, windows_console::Window_Type{}.Height);
  EXPECT_EQ(record.Line, 1);  // the record's own fields wait for success
  for (auto bad : {std::array{0, 1, 2, 5}, std::array{25, 1, 2, 5}, std::array{1, 81, 2, 5},
                   std::array{1, 1, 25, 5}, std::array{1, 1, 2, 4}, std::array{1, 1, 2, 81}})
    EXPECT_THROW(the_window.Initialize(record, bad[0], bad[1], bad[2], bad[3], Color_Type::RED, Color_Type::RED),
                 vx::errors::Range_Error);
  the_window.Initialize(record, 2, 3, 4, 20, Color_Type::GREEN, Color_Type::RED);
  EXPECT_EQ(record.Line, 2);
  EXPECT_EQ(record.Columns, 20);
  EXPECT_EQ(record.Window,
            (windows_console::Window_Type{2, 3, 4, 20, 0, Color_Type::GREEN, Color_Type::RED}));
}

TEST(Window, StylesDecideTheColours) {
  const windows_console::Windows_Console windows(24, 80);
  struct Case {
    Style_Type style;
    Color_Type frame;
    Color_Type box;
    Color_Type frame_after_red;
    Color_Type text_for_red;
  };
  // Every case starts with a blue frame and a yellow box, then sets red. Go by the rows and not by
  // the style names: WHITE_AND_WHITE expects the same colours as COLOR_AND_COLOR. The box colour
  // is settled by Initialize, and Set_Color leaves it alone.
  const Case cases[] = {
      {Style_Type::BLACK_AND_WHITE, Color_Type::BLACK, Color_Type::BLACK, Color_Type::BLACK, Color_Type::WHITE},
      {Style_Type::BLACK_AND_COLOR, Color_Type::BLACK, Color_Type::BLACK, Color_Type::BLACK, Color_Type::RED},
      {Style_Type::COLOR_AND_WHITE, Color_Type::BLUE, Color_Type::YELLOW, Color_Type::RED, Color_Type::RED},
      {Style_Type::WHITE_AND_COLOR, Color_Type::WHITE, Color_Type::WHITE, Color_Type::RED, Color_Type::RED},
      {Style_Type::COLOR_AND_COLOR, Color_Type::BLUE, Color_Type::YELLOW, Color_Type::RED, Color_Type::RED},
      {Style_Type::WHITE_AND_WHITE, Color_Type::BLUE, Color_Type::YELLOW, Color_Type::RED, Color_Type::RED},
  };
  for (const Case& c : cases) {
    vx::test::Console_Screen console(24, 80);
    const Window the_window(windows, c.style);
    Window_Record record;
    the_window.Initialize(record, 1, 1, 5, 20, Color_Type::BLUE, Color_Type::YELLOW);
    EXPECT_EQ(record.Window.Border_Color, c.frame) << vx::Image(c.style);
    EXPECT_EQ(record.Window.Box_Color, c.box) << vx::Image(c.style);
    the_window.Set_Color(record, Color_Type::RED);
    EXPECT_EQ(record.Window.Border_Color, c.frame_after_red) << vx::Image(c.style);
    EXPECT_EQ(record.Window.Box_Color, c.box) << vx::Image(c.style);
    the_window.Draw(record);
    the_window.Put_Text(record, 1, 1, Color_Type::RED, u"text");
    vx::test::Screen& screen = console.Shown();
    EXPECT_EQ(screen.Row(2), "|text              |");
    EXPECT_EQ(screen.At(2, 2).Foreground, static_cast<int>(c.text_for_red)) << vx::Image(c.style);
    EXPECT_EQ(screen.At(5, 1).Foreground, static_cast<int>(c.frame_after_red)) << vx::Image(c.style);
    // The X stands three cells before the window's right end: 1 + 20 - 3 = 18.
    EXPECT_EQ(screen.At(1, 18).Foreground, static_cast<int>(c.box)) << vx::Image(c.style);
  }
}

TEST(Window, PutTextLimits) {
  const windows_console::Windows_Console windows(24, 80);
  const Window the_window(windows, Style_Type::COLOR_AND_COLOR);
  // The frame takes one cell on each side: 24 - 2 = 22 lines and 80 - 2 = 78 columns.
  EXPECT_EQ(the_window.Lines_Max(), 22);
  EXPECT_EQ(the_window.Columns_Max(), 78);
  vx::test::Console_Screen console(24, 80);
  Window_Record small;
  the_window.Initialize(small, 1, 1, 5, 20, Color_Type::BLUE, Color_Type::YELLOW);
  EXPECT_THROW(the_window.Put_Text(small, 23, 1, Color_Type::RED, u"x"), vx::errors::Range_Error);
  // The column limit holds for an empty text too.
  EXPECT_THROW(the_window.Put_Text(small, 1, 79, Color_Type::RED, u""), vx::errors::Range_Error);
  EXPECT_THROW(the_window.Put_Text(small, 0, 1, Color_Type::RED, u"x"), vx::errors::Range_Error);
  EXPECT_THROW(the_window.Put_Text(small, 22, 1, Color_Type::RED, u"x"), windows_console::Metric_Error);
  Window_Record full;
  the_window.Initialize(full, 1, 1, 24, 80, Color_Type::BLUE, Color_Type::YELLOW);
  the_window.Put_Text_Line_3(full, 78, Color_Type::GREEN, u"");
  the_window.Put_Text(full, 22, 1, Color_Type::RED, u"bottom");
  // The frame was never drawn, so the cell before the text is blank.
  EXPECT_EQ(console.Shown().Row(23), " bottom");
}

TEST(Window, StyleImagesAndValues) {
  EXPECT_EQ(vx::Image(Style_Type::WHITE_AND_WHITE), "WHITE_AND_WHITE");
  // Blanks around the name and the case of its letters do not matter.
  EXPECT_EQ(vx::Style_Value(" color_and_white "), Style_Type::COLOR_AND_WHITE);
  EXPECT_THROW(vx::Style_Value("not an style"), vx::errors::Range_Error);
}

}  // namespace
