/*
 * Checks two functions that turn sizes and text into positions, with no center or terminal behind
 * them: one wraps command output into numbered rows and places the prompt, the other divides the
 * screen into windows. Both get the screen's size as arguments, so a case is just its input and
 * the positions expected.
 */
#include "modes/shell/shell_mode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/shell/command_mode_task.hpp"

namespace vx::center {
namespace {

result::Unbounded_Array Lines(const std::vector<std::u16string>& lines) {
  result::Unbounded_Array array;
  for (const std::u16string& line : lines) array.Append(line);
  return array;
}

// On a 20 x 17 screen a row holds 10 characters (columns - 7), 17 rows are
// considered (lines - 3) and the display stops past row 13 (lines - 7).
TEST(Shell_View, Lines_Wrap_As_The_Screen_Allows) {
  struct Case {
    const char* what;
    std::vector<std::u16string> lines;
    std::vector<Shell_Row> rows;
    int prompt;
  };
  // Rows are 10 wide. 25 characters make 10 + 10 + 5 on rows 1 to 3 and put the prompt on 4; 20
  // characters fill rows 1 and 2 and still use up row 3. An escape byte is shown as the two
  // characters ^[, so the coloured red takes 14 characters and breaks after the tenth.
  const std::vector<Case> cases = {
      {"no lines: the prompt alone on the first line", {}, {}, 1},
      {"a short line, blanks cut", {u"ls   "}, {{1, u"ls"}}, 2},
      {"25 characters over three rows", {u"abcdefghijklmnopqrstuvwxy"},
       {{1, u"abcdefghij"}, {2, u"klmnopqrst"}, {3, u"uvwxy"}}, 4},
      {"an exact multiple ends with an empty row", {u"abcdefghijklmnopqrst", u"z"},
       {{1, u"abcdefghij"}, {2, u"klmnopqrst"}, {4, u"z"}}, 5},
      {"a blank line and one too long take a row each", {u"   ", std::u16string(170, u'x'), u"end"},
       {{3, u"end"}}, 4},
      {"output is shown, not replayed: colours and controls take their stand-ins' room",
       {u"\x1b[31mred\x1b[0m", u"\x1b]2;T\x07"},
       {{1, u"^[[31mred^"}, {2, u"[[0m"}, {3, u"^[]2;T^G"}}, 4},
  };
  for (const Case& c : cases) {
    const result::Unbounded_Array lines = Lines(c.lines);
    // The case without lines passes a null pointer, not an empty array.
    const Shell_View view = Shell_View_Of(c.lines.empty() ? nullptr : &lines, 20, 17);
    EXPECT_EQ(view.Rows, c.rows) << c.what;
    EXPECT_EQ(view.Prompt_Line, c.prompt) << c.what;
  }
}

TEST(Shell_View, Output_Beyond_The_Window_Stops_Before_Its_End) {
  std::vector<std::u16string> many;
  for (int i = 1; i <= 30; ++i) many.push_back(u"line");
  const result::Unbounded_Array lines = Lines(many);
  const Shell_View view = Shell_View_Of(&lines, 20, 17);
  ASSERT_FALSE(view.Rows.empty());
  EXPECT_EQ(view.Rows.back().Line, 14);
  EXPECT_LE(view.Prompt_Line, 18);
}

TEST(Command_Layout, Split_And_Full_Views) {
  const Command_Layout split = Command_Layout_Of(67, 240, false);
  EXPECT_EQ(split.Output.Line, 6);
  // 6 + 29 = 35 and 35 + 29 = 64, so the split output, the lower frame and the input meet without
  // a gap; in the full view 6 + 58 = 64 does the same.
  EXPECT_EQ(split.Output.Lines, 29);
  EXPECT_EQ(split.Output.Columns, 120);
  EXPECT_EQ(split.Others[0].Line, 35);  // the lower frame: lines 35 to 63
  EXPECT_EQ(split.Input.Line, 64);
  EXPECT_EQ(split.Others[2].Column, 121);
  const Command_Layout full = Command_Layout_Of(67, 240, true);
  EXPECT_EQ(full.Output.Lines, 58);
  EXPECT_EQ(full.Status.Columns, 240);
  EXPECT_EQ(full.Input.Line, 64);
}

}  // namespace
}  // namespace vx::center
