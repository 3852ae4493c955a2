#include "console/shown_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/text.hpp"

namespace vx::console {
namespace {

TEST(Shown_Text, Control_Characters_Become_Stand_Ins_Of_Their_Width) {
  struct Case {
    std::u16string text;
    std::u16string shown;      // colours shown as text
    std::u16string kept;       // colours passed
    int shown_columns;
    int kept_columns;
  };
  const Case cases[] = {
      {u"plain", u"plain", u"plain", 5, 5},
      // A TAB is the blanks to the next multiple of 8 columns.
      {u"a\tb", u"a       b", u"a       b", 9, 9},
      {u"\t", u"        ", u"        ", 8, 8},
      {u"abcdefgh\tx", u"abcdefgh        x", u"abcdefgh        x", 17, 17},
      {u"\u4E2D\t\t", u"\u4E2D              ", u"\u4E2D              ", 16, 16},
      {u"\x1b[31m\t", u"^[[31m  ", u"\x1b[31m        ", 8, 8},
      {u"\x1b[31mred\x1b[m", u"^[[31mred^[[m", u"\x1b[31mred\x1b[m", 13, 3},
      {u"\x1b[01;36m", u"^[[01;36m", u"\x1b[01;36m", 9, 0},
      {u"\x1b]2;T\x07m", u"^[]2;T^Gm", u"^[]2;T^Gm", 9, 9},
      {u"\x1b[2J", u"^[[2J", u"^[[2J", 5, 5},
      {u"\x1b[1;2H", u"^[[1;2H", u"^[[1;2H", 7, 7},
      {u"\x1b[31", u"^[[31", u"^[[31", 5, 5},
      {u"\x1b", u"^[", u"^[", 2, 2},
      {u"\r\n\x7f", u"^M^J^?", u"^M^J^?", 6, 6},
      {u"\x1f", u"^_", u"^_", 2, 2},
      {u"\u0085\u009b\u009f", u"\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD", 3, 3},
      {u"\u00A0\u00E9", u"\u00A0\u00E9", u"\u00A0\u00E9", 2, 2},
      {u"\u4E2D\uFF21\U00020000", u"\u4E2D\uFF21\U00020000", u"\u4E2D\uFF21\U00020000", 6, 6},
      {u"e\u0301\u200B", u"e\u0301\u200B", u"e\u0301\u200B", 1, 1},
  };
  for (const Case& c : cases) {
    const std::string what = text::To_Utf8(c.text);
    EXPECT_EQ(Shown_Text(c.text, Colours_Type::SHOWN), c.shown) << what;
    EXPECT_EQ(Shown_Text(c.text, Colours_Type::KEPT), c.kept) << what;
    EXPECT_EQ(Shown_Columns(c.text, Colours_Type::SHOWN), c.shown_columns) << what;
    EXPECT_EQ(Shown_Columns(c.text, Colours_Type::KEPT), c.kept_columns) << what;
    // The stand-ins take the columns their originals were counted for.
    EXPECT_EQ(Shown_Columns(c.shown, Colours_Type::SHOWN), c.shown_columns) << what;
    EXPECT_EQ(Needs_Stand_Ins(c.text, Colours_Type::SHOWN), c.shown != c.text) << what;
  }
}

TEST(Shown_Text, Fitting_Never_Cuts_A_Unit) {
  struct Case {
    std::u16string text;
    int width;
    std::u16string kept;
  };
  const Case cases[] = {
      {u"abc", 2, u"ab"},
      {u"a\u4E2Db", 2, u"a"},
      {u"a\u4E2Db", 3, u"a\u4E2D"},
      {u"\U00020000x", 1, u""},
      {u"a\x1b[31mbc", 2, u"a\x1b[31mb"},
      {u"ab\x1b[31m", 2, u"ab\x1b[31m"},
      {u"a\x01", 2, u"a"},
      {u"e\u0301x", 1, u"e\u0301"},
      {u"abc", 0, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Fit_Columns(c.text, c.width, Colours_Type::KEPT), c.kept) << text::To_Utf8(c.text) << " " << c.width;
  // A TAB's width depends on where it starts.
  EXPECT_EQ(Fit_Columns(u"ab\tc", 8, Colours_Type::SHOWN), u"ab\t");
  EXPECT_EQ(Fit_Columns(u"ab\tc", 7, Colours_Type::SHOWN), u"ab");
  EXPECT_EQ(Fit_Columns(u"\x1b[31m\tc", 9, Colours_Type::KEPT), u"\x1b[31m\tc");
  // Shown as text, a colour change is as wide as its stand-in.
  EXPECT_EQ(Fit_Columns(u"\x1b[31mab", 4, Colours_Type::SHOWN), u"\x1b[3");
}

// The door for bytes from outside: UTF-8 read as such, other bytes as
// Latin-1, every control character a stand-in, the result UTF-8.
TEST(Shown_Text, Outside_Bytes_Through_The_Door) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"d\x1b]2;T\x07X\x1b[2J", "d^[]2;T^GX^[[2J"},
      {"\x1b[31mred", "^[[31mred"},
      {"Zo\xC3\xA9", "Zo\xC3\xA9"},
      {"Zo\xE9\x9B", "Zo\xC3\xA9\xEF\xBF\xBD"},  // not UTF-8: Latin-1, the C1 CSI a U+FFFD
      {"\xC2\x9B" "2J", "\xEF\xBF\xBD" "2J"},         // a C1 CSI in UTF-8
      {"a\tb", "a       b"},
      {"line\nnext", "line^Jnext"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown_Outside(c.bytes), c.shown) << c.bytes;
  EXPECT_EQ(Shown_Outside_Lines("one\x1b]0;t\x07\ntwo\n\n"), "one^[]0;t^G\ntwo\n\n");
  EXPECT_EQ(Shown_Outside(std::u16string_view(u"\u009b\x1b")), "\xEF\xBF\xBD^[");
}

TEST(Shown_Text, Terminal_Columns_Of_A_Code_Point) {
  struct Case {
    char32_t c;
    int columns;
  };
  const Case cases[] = {{U'a', 1},      {0xE9, 1},     {0xAD, 1},     {0x300, 0},    {0x20DD, 0},
                        {0x200B, 0},    {0x1160, 0},   {0x1100, 2},   {0x4E2D, 2},   {0x3000, 2},
                        {0xFF21, 2},    {0xFF61, 1},   {0xAC00, 2},   {0x20000, 2},  {0x1F600, 2}};
  for (const Case& c : cases) EXPECT_EQ(text::Terminal_Columns(c.c), c.columns) << std::hex << +c.c;
}

}  // namespace
}  // namespace vx::console
