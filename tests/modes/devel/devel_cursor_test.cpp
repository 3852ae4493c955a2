/*
 * Checks the row and column arithmetic of a text window on small sets of lines, without a screen.
 * Set_Of builds a set from a list, and tables of cases then go through Count_Fitting_Lines, which
 * counts the rows the lines take, and Locate_Cursor, which finds the place one character back.
 * Lines are numbered from 1, while Top is the number of lines above the window and Cursor the
 * number of characters before the cursor.
 */
#include "modes/devel/devel_cursor.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/errors.hpp"

namespace vx::center {
namespace {

// A set of the given lines; an absent one stays a null item.
strings::Wide_String_Set Set_Of(const std::vector<std::optional<std::u16string>>& lines, int capacity = 16) {
  // The capacity must be at least the number of lines, so a test with more than the default 16
  // passes its own.
  strings::Wide_String_Set set(capacity);
  int index = 0;
  for (const auto& line : lines) {
    ++index;
    if (line) set.Items[index] = strings::New_Wide_Text(*line);
  }
  // The count includes absent lines, so a null item at the end still belongs to the set.
  set.Set_Last(index);
  return set;
}

TEST(Devel_Cursor, Count_Fitting_Lines_Over_The_Edge_Cases) {
  const std::u16string ten = u"0123456789";
  struct Case {
    const char* what;
    std::vector<std::optional<std::u16string>> lines;
    int top, last, height, width, rows;
  };
  // The numbers are top, last, height, width and expected rows, and the lines counted are top + 1
  // to last. A line of n columns takes n / width + 1 rows: 10 gives 2, exactly 8 gives 2, and 39
  // gives 5, which fills the window. 40 would give 6, over the height, and counts as 1. Four lines
  // of 2 rows are cut at the height of 5.
  const std::vector<Case> cases = {
      {"top = last", {ten}, 1, 1, 5, 8, 0},
      {"top past last", {ten}, 3, 1, 5, 8, 0},
      {"10 columns in 8", {ten}, 0, 1, 5, 8, 2},
      {"exactly one row wide", {u"01234567"}, 0, 1, 5, 8, 2},
      {"blanks only", {u"     "}, 0, 1, 5, 8, 1},
      {"empty", {u""}, 0, 1, 5, 8, 1},
      {"absent line", {std::nullopt}, 0, 1, 5, 8, 1},
      {"escapes only", {u"\x1b[01;36m\x1b[00m"}, 0, 1, 5, 8, 1},
      {"trailing blanks cut", {u"0123456          "}, 0, 1, 5, 8, 1},
      {"longer than the window", {std::u16string(40, u'x')}, 0, 1, 5, 8, 1},
      {"just below the window", {std::u16string(39, u'x')}, 0, 1, 5, 8, 5},
      {"a TAB reaches column 8", {u"\tabcd"}, 0, 1, 5, 8, 2},
      {"escapes count none", {u"\x1b[01;36m0123456\x1b[00m"}, 0, 1, 5, 8, 1},
      {"stops at the height", {ten, ten, ten, ten}, 0, 4, 5, 8, 5},
      {"from the top", {u"a", u"b", ten}, 1, 3, 5, 8, 3},
      {"last beyond the set", {u"a"}, 0, 3, 5, 8, 3},
  };
  for (const Case& c : cases) {
    const strings::Wide_String_Set set = Set_Of(c.lines);
    EXPECT_EQ(Count_Fitting_Lines(set, c.top, c.last, c.height, c.width), c.rows) << c.what;
  }
}

TEST(Devel_Cursor, Count_Fitting_Lines_Rejects_An_Empty_Window) {
  const strings::Wide_String_Set set = Set_Of({u"a"});
  EXPECT_THROW(Count_Fitting_Lines(set, 0, 1, 0, 8), errors::Range_Error);
  EXPECT_THROW(Count_Fitting_Lines(set, 0, 1, 5, 0), errors::Range_Error);
}

TEST(Devel_Cursor, Locate_Cursor_Steps_One_Character_Back) {
  const std::u16string ten = u"0123456789";
  struct Case {
    const char* what;
    std::vector<std::optional<std::u16string>> lines;
    Cursor_Place from;
    Cursor_Place to;
  };
  // Places list Top, Index, Cursor, Row and Column, and a sixth value that is true where no step
  // back was possible and the place is unchanged. Going back to the ten characters gives Cursor
  // 10, which in 8 columns is row 2, column 10 - 8 + 1 = 3.
  const std::vector<Case> cases = {
      {"top-left cell of the first line", {ten}, {0, 1, 0, 1, 1}, {0, 1, 0, 1, 1, true}},
      {"inside a line", {ten}, {0, 1, 5, 1, 6}, {0, 1, 4, 1, 5}},
      {"second row start to the first row's last column", {ten}, {0, 1, 8, 2, 1}, {0, 1, 7, 1, 8}},
      {"column > 1 with nothing before", {ten}, {0, 1, 0, 1, 3}, {0, 1, 0, 1, 3, true}},
      {"top row with lines above: scrolls back one line",
       {u"abc", ten, u"x"},
       {2, 3, 0, 1, 1},
       {1, 2, 10, 2, 3}},
      {"start of a line below the top", {u"a", u"b", u"cd"}, {0, 3, 0, 3, 1}, {0, 2, 1, 2, 2}},
      {"start of a line after a wrapped one", {ten, u"x"}, {0, 2, 0, 3, 1}, {0, 1, 10, 2, 3}},
      {"end of an exact row lands on column 1", {u"01234567", u"x"}, {0, 2, 0, 3, 1}, {0, 1, 8, 2, 1}},
  };
  for (const Case& c : cases) {
    const strings::Wide_String_Set set = Set_Of(c.lines);
    const Cursor_Place place =
        Locate_Cursor(set, c.from.Top, c.from.Index, c.from.Cursor, c.from.Row, c.from.Column, 5, 8);
    EXPECT_EQ(place, c.to) << c.what;
  }
}

TEST(Devel_Cursor, Locate_Cursor_Keeps_Rows_And_Columns_On_The_Terminal) {
  std::vector<std::optional<std::u16string>> lines(100, u"a");
  lines.front() = std::u16string(400, u'x');
  lines.push_back(u"y");
  const strings::Wide_String_Set set = Set_Of(lines, 200);
  const Cursor_Place back_to_wide = Locate_Cursor(set, 0, 2, 0, 2, 1, 500, 1000);
  EXPECT_EQ(back_to_wide, (Cursor_Place{0, 1, 400, 1, 320}));
  const Cursor_Place back_to_low = Locate_Cursor(set, 0, 101, 0, 101, 1, 500, 1000);
  EXPECT_EQ(back_to_low, (Cursor_Place{0, 100, 1, 82, 2}));
}

}  // namespace
}  // namespace vx::center
