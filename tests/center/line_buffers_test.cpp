/*
 * Tests a line set whose entries count from 1, a word counter, loading and saving a set as a file,
 * and printing a set into a window. Items turns a whole set into a vector and marks a null entry,
 * so it is not mistaken for an empty line. For printing, Print fills a fresh set, passes it to
 * Put_Lines, and the outcome is read back from a modelled screen, which has to be cleared between
 * cases so that old rows are not taken for new output.
 */
#include "center/line_buffers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"
#include "tests/support/console_screen.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::center {
namespace {

std::vector<std::u16string> Items(const strings::Wide_String_Set& set) {
  std::vector<std::u16string> items;
  for (int i = 1; i <= set.Last(); ++i) items.push_back(set.Items[i] ? *set.Items[i] : u"<null>");
  return items;
}

TEST(Append_Line, A_Full_Set_Drops_Its_Oldest_Line) {
  strings::Wide_String_Set set(3);
  for (std::u16string_view line : {u"a", u"b", u"c"}) Append_Line(set, line);
  // This second owner keeps "a" alive after it is dropped. A use count of 1 at the end then proves
  // that the set released it.
  const strings::Wide_Text_Access oldest = set.Items[1];
  const std::weak_ptr<const std::u16string> watch = oldest;
  const strings::Wide_Text_Access b = set.Items[2];
  EXPECT_EQ(Append_Line(set, u"d"), 3);
  EXPECT_EQ(Items(set), (std::vector<std::u16string>{u"b", u"c", u"d"}));
  // The other lines moved as they were: no text was copied.
  EXPECT_EQ(set.Items[1].get(), b.get());
  EXPECT_EQ(oldest.use_count(), 1);
}

// The result is the index of the stored line, and an empty text takes a slot too. With room for
// none there is no oldest line to drop, so the call throws.
TEST(Append_Line, Grows_Until_Full_And_Refuses_A_Set_Of_No_Room) {
  strings::Wide_String_Set set(2);
  EXPECT_EQ(Append_Line(set, u"x"), 1);
  EXPECT_EQ(Append_Line(set, u""), 2);
  EXPECT_EQ(Items(set), (std::vector<std::u16string>{u"x", u""}));
  strings::Wide_String_Set none(0);
  EXPECT_THROW(Append_Line(none, u"x"), errors::Capacity_Error);
}

struct Words_Case {
  std::u16string_view Text;
  int Words;
};

TEST(Count_Words, Counts_Words_And_What_Ends_Them) {
  // Each character that ends a word counts one, and so does the word it ends; a last word with
  // nothing after it is left out. "un, deux " gives un, comma, blank, deux, blank: 5. "hello
  // world" gives hello and its blank: 2. Blanks alone give 0.
  const Words_Case cases[] = {
      {u"hello world", 2},  {u"hello world.", 4}, {u"a b", 2},           {u"   ", 0},
      {u"", 0},             {u"word", 0},         {u"é à.", 4},          {u"..", 2},
      {u" x", 1},           {u"qu'il", 2},        {u"un, deux ", 5},
  };
  for (const Words_Case& c : cases) EXPECT_EQ(Count_Words(c.Text, 99), c.Words) << text::To_Utf8(c.Text);
}

TEST(Count_Words, Stops_At_128) {
  std::u16string many;
  for (int i = 0; i < 200; ++i) many += u"ab ";
  // Counted in full, this text would give 400, a word and a blank 200 times, and the next one 300.
  EXPECT_EQ(Count_Words(many), 128);
  EXPECT_EQ(Count_Words(std::u16string(300, u'.')), 128);
}

TEST(Load_Lines, Reads_A_File_And_Saves_It_Back) {
  test::Temp_Home home;
  test::Write_File(home.Path() / "in.txt", "premi\xc3\xa8re\n\nderni\xc3\xa8re");
  strings::Wide_String_Set set(8);
  EXPECT_EQ(Load_Lines(set, home.Path() / "in.txt"), 3);
  EXPECT_EQ(Items(set), (std::vector<std::u16string>{u"première", u"", u"dernière"}));
  // A null entry leaves no blank line in the saved file. Each line written ends with a line feed,
  // even the last, which had none when it was read.
  set.Items[2] = nullptr;
  docume::Docume_Record document;
  document.Name = strings::New_Text("out.txt");
  Save_Lines(document, set);
  EXPECT_EQ(test::Read_File(home.Path() / "out.txt"), "premi\xc3\xa8re\nderni\xc3\xa8re\n");
}

// Loading does not push out old lines as Append_Line does: the fourth line finds no room and the
// call throws, with the first three kept.
TEST(Load_Lines, A_File_Over_Capacity_Fills_The_Set_Then_Fails) {
  test::Temp_Home home;
  test::Write_File(home.Path() / "big.txt", "1\n2\n3\n4\n5\n");
  strings::Wide_String_Set set(3);
  EXPECT_THROW(Load_Lines(set, home.Path() / "big.txt"), errors::Capacity_Error);
  EXPECT_EQ(Items(set), (std::vector<std::u16string>{u"1", u"2", u"3"}));
}

TEST(Load_Lines, Missing_And_Undecodable_Files_Leave_The_Set_Alone) {
  test::Temp_Home home;
  strings::Wide_String_Set set(3);
  Append_Line(set, u"kept");
  EXPECT_THROW(Load_Lines(set, home.Path() / "none.txt"), errors::Name_Error);
  // The valid first line matters: "ok" must not reach the set when a later byte cannot be decoded.
  test::Write_File(home.Path() / "bad.txt", "ok\n\xff\n");
  EXPECT_THROW(Load_Lines(set, home.Path() / "bad.txt"), errors::Data_Error);
  EXPECT_EQ(Items(set), (std::vector<std::u16string>{u"kept"}));
}

// A window 5 rows high (3 text rows) and 23 columns wide (rows of 20).
class Put_Lines_Test : public ::testing::Test {
 protected:
  Put_Lines_Test() { layer_.Initialize(window_, 1, 1, 5, 23, window::Color_Type::CYAN, window::Color_Type::WHITE); }

  Lines_Printed Print(std::vector<std::u16string> lines, int from = 0,
                      console::Colours_Type colours = console::Colours_Type::SHOWN) {
    strings::Wide_String_Set set(10);
    for (const std::u16string& line : lines) Append_Line(set, line);
    return Put_Lines(layer_, set, window_, from, colours);
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int line = 2; line <= 4; ++line) rows.push_back(screen_.Shown().Row(line));
    return rows;
  }

  test::Console_Screen screen_{20, 40};
  windows_console::Windows_Console windows_{20, 40};
  window::Window layer_{windows_, Style_Type::COLOR_AND_COLOR};
  window::Window_Record window_;
};

struct Wrap_Case {
  std::vector<std::u16string> Lines;
  int From;
  Lines_Printed Result;
  std::vector<std::string> Rows;
};

TEST_F(Put_Lines_Test, Wraps_Skips_And_Stops_At_The_Window_Foot) {
  const std::u16string a20(20, u'a');
  const std::u16string b45 = std::u16string(20, u'b') + std::u16string(20, u'c') + u"ddddd";
  // The number in a result is the rows used. 45 characters take 20 + 20 + 5, three rows; exactly
  // 20 take one, with no empty row after it. A line of 60, which would fill all three rows, gives
  // one empty row instead, as blanks do. From is the number of lines to skip.
  const Wrap_Case cases[] = {
      {{b45}, 0, {true, 3}, {" " + std::string(20, 'b'), " " + std::string(20, 'c'), " ddddd"}},
      {{a20, u"x"}, 0, {true, 2}, {" " + std::string(20, 'a'), " x", ""}},
      {{std::u16string(60, u'z'), u"after"}, 0, {true, 2}, {"", " after", ""}},
      {{u"   ", u"after"}, 0, {true, 2}, {"", " after", ""}},
      {{u"one", u"two"}, 2, {true, 0}, {"", "", ""}},
      {{u"one", u"two", u"three", u"four"}, 1, {true, 3}, {" two", " three", " four"}},
      {{u"one", b45}, 0, {true, 3}, {" one", " " + std::string(20, 'b'), " " + std::string(20, 'c')}},
  };
  for (const Wrap_Case& c : cases) {
    screen_.Bytes();
    screen_.Shown().Feed("\x1b[2J");
    EXPECT_EQ(Print(c.Lines, c.From), c.Result);
    EXPECT_EQ(Rows(), c.Rows);
  }
}

TEST_F(Put_Lines_Test, Escapes_Take_No_Room_And_A_Tab_Counts_Four) {
  // 18 letters and a TAB fill 22 columns: the TAB starts the second row.
  EXPECT_EQ(Print({std::u16string(18, u'e') + u"\tz"}), (Lines_Printed{true, 2}));
  screen_.Shown().Feed("\x1b[2J");
  EXPECT_EQ(Print({u"\x1b[31m" + std::u16string(20, u'r') + u"\x1b[0m!"}, 0, console::Colours_Type::KEPT),
            (Lines_Printed{true, 2}));
  EXPECT_EQ(Rows()[0], " " + std::string(20, 'r'));
  EXPECT_EQ(Rows()[1], " !");
  EXPECT_EQ(screen_.Shown().At(2, 2).Foreground, 1);
}

TEST_F(Put_Lines_Test, A_Text_Drives_Nothing_And_Wide_Characters_Stay_Whole) {
  struct Case {
    const char* what;
    std::u16string line;
    console::Colours_Type colours;
    std::vector<std::string> rows;
  };
  const std::string a18(18, 'a');
  const Case cases[] = {
      {"a title", u"x\x1b]2;HACKED-TITLE\x07m", console::Colours_Type::KEPT, {" x^[]2;HACKED-TITLE^G", " m", ""}},
      {"clearing the screen", u"\x1b[2Jm", console::Colours_Type::KEPT, {" ^[[2Jm", "", ""}},
      {"cursor moves and a bell", u"\x1b[H\x1b[1A\a\r", console::Colours_Type::KEPT, {" ^[[H^[[1A^G^M", "", ""}},
      {"C1 controls", u"\u009b2J\u0090q\u009c", console::Colours_Type::KEPT,
       {" \uFFFD" "2J\uFFFD" "q\uFFFD", "", ""}},
      {"colours shown as text", u"\x1b[31mred", console::Colours_Type::SHOWN, {" ^[[31mred", "", ""}},
      {"a wide character at the edge", u"\u00E9" + std::u16string(18, u'a') + u"\u4E2D!", console::Colours_Type::SHOWN,
       {" \u00E9" + a18, " \u4E2D!", ""}},
  };
  for (const Case& c : cases) {
    screen_.Bytes();
    screen_.Shown().Feed("\x1b[2J\x1b[6;1Hbelow");
    layer_.Draw(window_);
    Print({c.line}, 0, c.colours);
    test::Screen& shown = screen_.Shown();
    std::vector<std::string> rows;
    for (int line = 2; line <= 4; ++line) {
      std::string row = shown.Row(line);
      // The border columns stand where they were drawn.
      EXPECT_EQ(row.substr(0, 1), "|") << c.what;
      EXPECT_EQ(row.substr(row.size() - 1), "|") << c.what;
      row = row.substr(0, row.size() - 1);
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row.substr(1).empty() ? "" : " " + row.substr(1));
    }
    EXPECT_EQ(rows, c.rows) << c.what;
    EXPECT_EQ(shown.Row(6), "below") << c.what;
    EXPECT_EQ(shown.Title(), "") << c.what;
    EXPECT_EQ(shown.Bells(), 0) << c.what;
    EXPECT_EQ(shown.Host_Sequences(), 0) << c.what;
  }
}

TEST_F(Put_Lines_Test, An_Empty_Set_Or_A_Missing_Line_Prints_Nothing) {
  EXPECT_EQ(Print({}), (Lines_Printed{true, 0}));
  strings::Wide_String_Set set(3);
  // Entry 2 stays null while Last is 2. That alone makes the result false with 0 rows, although
  // entry 1 holds a text.
  set.Set_Last(2);
  set.Items[1] = strings::New_Wide_Text(u"there");
  EXPECT_EQ(Put_Lines(layer_, set, window_, 0), (Lines_Printed{false, 0}));
}

}  // namespace
}  // namespace vx::center
