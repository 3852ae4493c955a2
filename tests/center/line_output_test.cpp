/*
 * Tests how a command's output lines are laid out in a window: wrapping, paging, and showing
 * control characters as visible text. Put_Unbounded_Lines draws from a given start line, and
 * Last_Page_Start picks the start that brings the last line into view, so the two must agree on
 * how many rows a line takes. The table tests make a new screen for each case and read the result
 * from it, while the fixture's layer and window are reused.
 */
#include "center/line_output.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/text.hpp"
#include "tests/support/console_screen.hpp"

namespace vx::center {
namespace {

// An output window at the top-left of a 30 x 40 screen: 10 lines by 12
// columns, so 5 output lines are considered, rows are 10 columns wide and
// there are 8 inner lines.
class Line_Output : public ::testing::Test {
 protected:
  Line_Output() : windows_(30, 40), layer_(windows_, Style_Type::COLOR_AND_COLOR) {
    layer_.Initialize(window_, 1, 1, 10, 12, window::Color_Type::WHITE, window::Color_Type::RED);
  }

  // The drawing call gets a bare pointer, so each test has to hold the returned owner until the
  // call is over.
  std::shared_ptr<result::Spawn_Result_Record> Result_Of(const std::vector<std::u16string>& lines) {
    auto result = std::make_shared<result::Spawn_Result_Record>();
    result->Lines = std::make_shared<result::Unbounded_Array>();
    for (const std::u16string& line : lines) result->Lines->Append(line);
    return result;
  }

  // Inner rows 1 .. 8 as shown (the window's border is not drawn here).
  static std::vector<std::string> Rows(test::Console_Screen& screen) {
    std::vector<std::string> rows;
    for (int line = 2; line <= 9; ++line) rows.push_back(screen.Shown().Row(line));
    return rows;
  }

  test::Console_Screen screen_{30, 40};
  windows_console::Windows_Console windows_;
  window::Window layer_;
  window::Window_Record window_;
};

TEST_F(Line_Output, Wraps_Trims_And_Skips_As_The_Rows_Allow) {
  struct Case {
    const char* what;
    std::vector<std::u16string> lines;
    int start;
    std::vector<std::string> rows;
  };
  const std::string none;
  // A line breaks every 10 columns, and one that ends exactly on a break gets an empty row after
  // it: 20 characters take three rows. At 50, the 5 lines considered times 10 columns, a line
  // shrinks to one empty row. Two lines of 45 need 5 rows each, so only 3 of the second fit in the
  // 8 inner lines.
  const std::vector<Case> cases = {
      {"25 characters over three rows",
       {u"abcdefghijklmnopqrstuvwxy"},
       0,
       {" abcdefghij", " klmnopqrst", " uvwxy", none, none, none, none, none}},
      {"an exact multiple ends with an empty row",
       {u"abcdefghijklmnopqrst", u"next"},
       0,
       {" abcdefghij", " klmnopqrst", none, " next", none, none, none, none}},
      {"blanks take an empty row; trailing blanks go",
       {u"   ", u"  a  "},
       0,
       {none, "   a", none, none, none, none, none, none}},
      {"a line of rows x width or more takes one empty row",
       {std::u16string(50, u'x'), u"after"},
       0,
       {none, " after", none, none, none, none, none, none}},
      {"start skips lines", {u"one", u"two", u"three"}, 1, {" two", " three", none, none, none, none, none, none}},
      {"start at the end draws nothing", {u"one", u"two"}, 2, {none, none, none, none, none, none, none, none}},
      {"stops at the last inner line",
       {std::u16string(45, u'a'), std::u16string(45, u'b')},
       0,
       {" aaaaaaaaaa", " aaaaaaaaaa", " aaaaaaaaaa", " aaaaaaaaaa", " aaaaa", " bbbbbbbbbb", " bbbbbbbbbb",
        " bbbbbbbbbb"}},
      {"only five lines a call", {u"1", u"2", u"3", u"4", u"5", u"6"}, 0, {" 1", " 2", " 3", " 4", " 5", none, none, none}},
  };
  for (const Case& c : cases) {
    test::Console_Screen screen(30, 40);
    const auto result = Result_Of(c.lines);
    Put_Unbounded_Lines(layer_, result.get(), window_, c.start);
    EXPECT_EQ(Rows(screen), c.rows) << c.what;
  }
}

TEST_F(Line_Output, The_Last_Page_Ends_With_The_Last_Line) {
  struct Case {
    const char* what;
    std::vector<std::u16string> lines;
    int start;
  };
  const std::u16string wide(25, u'w');
  const std::u16string coloured = u"\x1b[1;31m\x1b[1;31m\x1b[1;31mwxyz";  // 25 columns shown
  // A page is limited by 5 lines and by 8 rows. Eight short lines start at 8 - 5 = 3. Lines of 25
  // or 26 columns take 3 rows, so two fit (6) and a third does not (9): the start is 4 of 6. Each
  // colour change shows as ^[[1;31m, 8 columns wide, so those lines also need 3 rows.
  const std::vector<Case> cases = {
      {"no lines", {}, 0},
      {"fewer lines than a page", {u"1", u"2", u"3"}, 0},
      {"five lines a page", {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}, 3},
      {"wrapped lines leave room for fewer", {u"1", u"2", u"3", wide, wide, wide + u"!"}, 4},
      {"a last line taller than half the rows", {std::u16string(45, u'a'), std::u16string(44, u'b') + u"!"}, 1},
      {"colour changes take the room of their stand-ins", {u"1", u"2", u"3", coloured, coloured, coloured + u"!"}, 4},
  };
  for (const Case& c : cases) {
    test::Console_Screen screen(30, 40);
    const auto result = Result_Of(c.lines);
    const int start = Last_Page_Start(*result->Lines, window_.Window.Height, window_.Window.Width);
    EXPECT_EQ(start, c.start) << c.what;
    Put_Unbounded_Lines(layer_, result.get(), window_, start);
    if (!c.lines.empty()) {
      const std::string last = text::To_Utf8(c.lines.back());
      // The tail is at most 5 characters because the line of 45 ends in a row of just 5; a longer
      // tail would be split over two rows and not be found.
      EXPECT_NE(screen.Shown().Text().find(last.substr(last.size() - std::min<std::size_t>(last.size(), 5))),
                std::string::npos)
          << c.what;
    }
  }
}

TEST_F(Line_Output, Output_Is_Shown_Not_Replayed) {
  // A command's output and a listed file name, each driving the terminal if
  // sent as they are; shown, they wrap by the columns of their stand-ins.
  struct Case {
    const char* what;
    std::u16string line;
    std::vector<std::string> rows;
  };
  const std::string none;
  const std::vector<Case> cases = {
      {"a title", u"x\x1b]2;HACKED\x07m", {" x^[]2;HACK", " ED^Gm", none}},
      {"clearing the screen", u"\x1b[2Jm", {" ^[[2Jm", none, none}},
      {"cursor moves", u"\x1b[1;1Hz\x1b[2A", {" ^[[1;1Hz^[", " [2A", none}},
      {"a bell", u"\aa\a", {" ^Ga^G", none, none}},
      {"C1 controls", u"\u009b2J\u009d2;t\u009c", {" \uFFFD" "2J\uFFFD" "2;t\uFFFD", none, none}},
      {"colours are text too", u"\x1b[31mred\x1b[m", {" ^[[31mred^", " [[m", none}},
  };
  for (const Case& c : cases) {
    test::Console_Screen screen(30, 40);
    screen.Shown().Feed("\x1b[12;1Hbelow");
    const auto result = Result_Of({c.line});
    Put_Unbounded_Lines(layer_, result.get(), window_, 0);
    test::Screen& shown = screen.Shown();
    const std::vector<std::string> rows = {shown.Row(2), shown.Row(3), shown.Row(4)};
    EXPECT_EQ(rows, c.rows) << c.what;
    EXPECT_EQ(shown.Row(1), "") << c.what;
    EXPECT_EQ(shown.Row(12), "below") << c.what;
    EXPECT_EQ(shown.Title(), "") << c.what;
    EXPECT_EQ(shown.Bells(), 0) << c.what;
    EXPECT_EQ(shown.Host_Sequences(), 0) << c.what;
    for (int column = 2; column <= 11; ++column) {
      if (!shown.At(2, column).Text.empty()) {
        // 7 is the window's white; a replayed 31 would leave 1 here.
        EXPECT_EQ(shown.At(2, column).Foreground, 7) << c.what;
      }
    }
  }
}

TEST_F(Line_Output, A_Wide_Character_Is_Never_Cut_In_Half) {
  // After "a" and four wide characters 9 columns are used. The fifth needs two, so column 10 stays
  // blank and it wraps. In the second line five wide characters fill the 10 columns exactly.
  const auto result = Result_Of({u"a\u4E2D\u6587\u5B57\u7B26\u4E32\u6D4B", u"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D"});
  layer_.Draw(window_);
  Put_Unbounded_Lines(layer_, result.get(), window_, 0);
  test::Screen& shown = screen_.Shown();
  // Every right border stays in place.
  EXPECT_EQ(shown.Row(2), "|a\u4E2D\u6587\u5B57\u7B26 |");
  EXPECT_EQ(shown.Row(3), "|\u4E32\u6D4B      |");
  EXPECT_EQ(shown.Row(4), "|\u4E00\u4E8C\u4E09\u56DB\u4E94|");
  EXPECT_EQ(shown.Row(5), "|\u516D        |");
}

TEST_F(Line_Output, Nothing_For_No_Result_And_Nothing_Thrown) {
  Put_Unbounded_Lines(layer_, nullptr, window_, 0);
  // This record has no Lines at all, which must be accepted just like a null result.
  auto empty = std::make_shared<result::Spawn_Result_Record>();
  Put_Unbounded_Lines(layer_, empty.get(), window_, 0);
  EXPECT_EQ(screen_.Bytes(), "");
  // A window placed past the screen's edge: the layer refuses, the call returns.
  window::Window_Record outside = window_;
  outside.Window.Column = 35;
  const auto result = Result_Of({u"some text"});
  EXPECT_NO_THROW(Put_Unbounded_Lines(layer_, result.get(), outside, 0));
}

TEST_F(Line_Output, A_Tab_Reaches_The_Next_Stop_Across_Rows) {
  window::Window_Record narrow;
  layer_.Initialize(narrow, 1, 1, 10, 5, window::Color_Type::WHITE, window::Color_Type::RED);
  // Tab stops are counted from the start of the line, not of the row, so the 10 columns split as 3
  // + 3 + 3 + 1. Put_Lines differs: there a tab counts a flat 4.
  const auto result = Result_Of({u"ab\tcd"});
  Put_Unbounded_Lines(layer_, result.get(), narrow, 0);
  test::Screen& shown = screen_.Shown();
  // "ab", six blanks to column 8, then "cd", in rows of 3.
  EXPECT_EQ(shown.Row(2), " ab");
  EXPECT_EQ(shown.Row(3), "");
  EXPECT_EQ(shown.Row(4), "   c");
  EXPECT_EQ(shown.Row(5), " d");
}

TEST(Line_Rows, Split_Keeps_Pairs_And_Clip_Keeps_Escapes) {
  const std::u16string smile = u"\U0001F600";
  const std::u16string text = u"a" + smile + u"b";
  // The emoji is two code units and two columns wide, so it fills a row of its own and is not cut
  // between its units.
  const auto rows = Split_Visible_Rows(text, 2);
  EXPECT_EQ(rows, (std::vector<std::u16string_view>{u"a", smile, u"b"}));
  // A tab wider than the row still gets one, so splitting moves on.
  EXPECT_EQ(Split_Visible_Rows(u"\t", 2), std::vector<std::u16string_view>{u"\t"});
  EXPECT_EQ(Split_Visible_Rows(u"123456789\tX", 10), (std::vector<std::u16string_view>{u"123456789", u"\tX"}));
  // Escapes take no columns: one that follows the last fitting character is kept, but those after
  // the cut go. In the last call the tab would reach column 8, past the limit of 4, so the text
  // ends before it.
  EXPECT_EQ(Clip_Visible(u"\x1b[31mabc\x1b[m", 2), u"\x1b[31mab");
  EXPECT_EQ(Clip_Visible(u"ab\x1b[31m", 2), u"ab\x1b[31m");
  EXPECT_EQ(Clip_Visible(u"a\tb", 4), u"a");
}

}  // namespace
}  // namespace vx::center
