/*
 * Draws the organizer screen on an emulated console at several sizes and checks what arrives
 * there: whole screens against kept text files, single cells for titles, frames and colours, and
 * raw bytes for labels and redraws. Most tests go through Drawn, which draws once on construction,
 * and then read cells by line and column counted from 1. The last two tests set up the console
 * themselves, because they count writes or compare the bytes of separate draws.
 */
#include "engine/organizer_screen.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/console_screen.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::engine::test {
namespace {

// Palette indexes of the colours the screen uses.
constexpr int Yellow = 3, Blue = 4, Magenta = 5, Cyan = 6, White = 7;

struct Drawn {
  // Draw_Screen gets no console argument, so the emulated console has to exist before the call.
  // Members are built in declaration order, console first, and the body draws after both.
  Drawn(int lines, int columns) : console(lines, columns), screen(std::make_shared<const Engine_Screen>(lines, columns)) {
    Draw_Screen(*screen);
  }
  std::string Row(int line) { return console.Shown().Row(line); }
  // Length characters of screen line Line from Column on.
  std::string At(int line, int column, std::size_t length) {
    const std::string row = Row(line);
    // Column 3 starts at index 2. A row that ends before the column gives an empty string, where
    // substr could throw; a row that ends within the span gives a shorter one.
    return row.size() < static_cast<std::size_t>(column) ? "" : row.substr(static_cast<std::size_t>(column - 1), length);
  }
  vx::test::Console_Screen console;
  std::shared_ptr<const Engine_Screen> screen;
};

// The whole screen as a person sees it, kept beside the tests; with
// VX_WRITE_SCREENS set the files are written from what is drawn instead.
void Expect_Golden(Drawn& drawn, const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(VX_ENGINE_SCREENS) / name;
  const std::string shown = drawn.console.Shown().Text() + "\n";
  // The write comes before the comparison, so in this mode the text is compared with the file just
  // written.
  if (std::getenv("VX_WRITE_SCREENS") != nullptr) vx::test::Write_File(path, shown);
  EXPECT_EQ(shown, vx::test::Read_File(path)) << name;
}

TEST(Organizer_Screen, Default_Geometry_As_Kept) {
  Drawn drawn(67, 240);
  Expect_Golden(drawn, "organizer_67x240.txt");
}

TEST(Organizer_Screen, Titles_And_Headings_At_Their_Places) {
  Drawn drawn(67, 240);
  struct Case {
    int Line, Column;
    std::string Text;
    int Color;
  };
  const Case cases[] = {
      {3, 3, "Input/Command", Magenta},  {8, 3, "Output/Error", Cyan},    {14, 3, "Response/Internal", Yellow},
      {19, 25, "User views", White},     {19, 85, "Ai views", White},     {19, 173, "Accounting", White},
      {20, 3, "Objects tree", White},    {20, 63, "Objects tree", White}, {44, 3, "Objects view", White},
      {44, 63, "Objects view", White},   {8, 123, "Start state", White},  {8, 182, "End state", Yellow},
  };
  vx::test::Screen& shown = drawn.console.Shown();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(drawn.At(c.Line, c.Column, c.Text.size()), c.Text);
    EXPECT_EQ(drawn.At(c.Line, c.Column - 1, 1), " ");
    EXPECT_EQ(shown.At(c.Line, c.Column).Foreground, c.Color);
    EXPECT_TRUE(shown.At(c.Line, c.Column).Bold);
  }
}

TEST(Organizer_Screen, Rule_And_Table_Header) {
  Drawn drawn(67, 240);
  // The rule is 1 + 115 + 1 = 117 characters, columns 122 to 238; the blank and the border make it
  // 119, ending at column 240.
  const std::string rule = "+" + std::string(115, '-') + "+";
  EXPECT_EQ(drawn.At(21, 122, 119), rule + " |");
  EXPECT_EQ(drawn.At(21, 121, 1), " ");
  EXPECT_EQ(drawn.At(22, 122, 113),
            "     Designation        Account   Unit HT price    TVA     Qt    Total HT price  Total TTC price      Peer "
            "Name  ");
  EXPECT_EQ(drawn.console.Shown().At(21, 122).Foreground, Cyan);
  EXPECT_EQ(drawn.console.Shown().At(22, 127).Foreground, Cyan);
  // The eight frames under the header, from line 23 to the bottom border.
  EXPECT_EQ(drawn.At(23, 122, 117),
            "+-------------------[X]++---[X]++-----------[X]++---[X]++---[X]++-----------[X]++-----------[X]++" +
                std::string(16, '-') + "[X]+");
  EXPECT_EQ(drawn.At(66, 122, 1), "+");
  EXPECT_EQ(drawn.At(65, 238, 1), "|");
}

TEST(Organizer_Screen, State_Box_Labels_Byte_Exact) {
  Drawn drawn(67, 240);
  // Each label from column 1 of its box, trailing blanks included: the
  // rest of the box is blank, so the label's own blanks read as blanks.
  const char* start[] = {"From          : ", "Deal in  HT   : ", "Deal in  TTC  :", "TVA  out      : ",
                         "Deal out HT   :",  "Deal out TTC  :",  "TVA  in       : ", "Result        :"};
  // These are not the start labels repeated: the two Deal out lines place their blanks
  // differently, so the lists cannot be merged.
  const char* end[] = {"To            : ", "Deal in  HT   : ", "Deal in  TTC  :", "TVA  out      : ",
                       "Deal out  HT  :",  "Deal out  TTC :",  "TVA  in       : ", "Result        :"};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(drawn.At(10 + k, 123, 16), std::string(start[k]) + std::string(16 - std::strlen(start[k]), ' '));
    EXPECT_EQ(drawn.At(10 + k, 182, 16), std::string(end[k]) + std::string(16 - std::strlen(end[k]), ' '));
    EXPECT_EQ(drawn.console.Shown().At(10 + k, 123).Foreground, White);
  }
  // Byte-exact, trailing blanks included, as they reach the terminal.
  Drawn again(67, 240);
  (void)again.console.Bytes();
  // The bytes of the first draw were taken out above, so what is read next comes from this draw
  // alone.
  Draw_Screen(*again.screen);
  const std::string bytes = again.console.Bytes();
  for (int k = 0; k < 8; ++k) {
    EXPECT_NE(bytes.find("\x1b[" + std::to_string(10 + k) + ";123H" + start[k]), std::string::npos) << start[k];
    EXPECT_NE(bytes.find("\x1b[" + std::to_string(10 + k) + ";182H" + end[k]), std::string::npos) << end[k];
  }
}

TEST(Organizer_Screen, Window_Frames_Follow_The_Geometry) {
  Drawn drawn(67, 240);
  // Command window lines 4..6 over columns 2..239; the trees from line 21,
  // the views from line 45; the state boxes at lines 9..18.
  EXPECT_EQ(drawn.At(4, 2, 1), "+");
  EXPECT_EQ(drawn.At(4, 236, 4), "[X]+");
  EXPECT_EQ(drawn.At(6, 239, 1), "+");
  // Both edges are 59 wide, columns 2 to 60: 1 + 54 + 4 with [X]+ at the top, 1 + 57 + 1 at the
  // bottom.
  EXPECT_EQ(drawn.At(21, 2, 59), "+" + std::string(54, '-') + "[X]+");
  EXPECT_EQ(drawn.At(43, 2, 59), "+" + std::string(57, '-') + "+");
  EXPECT_EQ(drawn.At(45, 62, 59), "+" + std::string(54, '-') + "[X]+");
  EXPECT_EQ(drawn.At(66, 62, 59), "+" + std::string(57, '-') + "+");
  EXPECT_EQ(drawn.At(9, 122, 1), "+");
  EXPECT_EQ(drawn.At(18, 181, 59), "+" + std::string(57, '-') + "+");
  EXPECT_EQ(drawn.console.Shown().At(21, 2).Foreground, Blue);
  EXPECT_EQ(drawn.console.Shown().At(45, 2).Foreground, Cyan);
}

TEST(Organizer_Screen, Smallest_Full_Header_At_229_Columns) {
  Drawn drawn(39, 229);
  Expect_Golden(drawn, "organizer_39x229.txt");
  // Trees 9 lines high (21..29), views 8 (31..38); the eighth frame 16 wide.
  EXPECT_EQ(drawn.At(21, 2, 56), "+" + std::string(51, '-') + "[X]+");
  EXPECT_EQ(drawn.At(29, 2, 1), "+");
  EXPECT_EQ(drawn.At(30, 3, 12), "Objects view");
  EXPECT_EQ(drawn.At(31, 2, 1), "+");
  EXPECT_EQ(drawn.At(38, 2, 1), "+");
  EXPECT_EQ(drawn.At(23, 212, 16), "+" + std::string(11, '-') + "[X]+");
  // The whole header just fits: 113 characters from column 116 end at 228, right before the border
  // at 229.
  EXPECT_EQ(drawn.At(22, 116, 113), std::string(Table_Header.begin(), Table_Header.end()));
  EXPECT_EQ(drawn.At(22, 229, 1), "|");
}

TEST(Organizer_Screen, Header_Cut_At_The_Border_Below_229_Columns) {
  Drawn drawn(39, 228);
  Expect_Golden(drawn, "organizer_39x228.txt");
  // The header stops one character short of its 113, at the border, and
  // the frames are all drawn under it.
  EXPECT_EQ(drawn.At(22, 116, 113), std::string(Table_Header.begin(), Table_Header.begin() + 112) + "|");
  EXPECT_EQ(drawn.At(23, 116, 1), "+");
  EXPECT_EQ(drawn.At(23, 212, 15), "+" + std::string(10, '-') + "[X]+");
  EXPECT_EQ(drawn.At(38, 116, 111), "+" + std::string(22, '-') + "++------++" + std::string(14, '-') + "++------++------++" +
                                        std::string(14, '-') + "++" + std::string(14, '-') + "++" + std::string(13, '-') +
                                        "+");
}

TEST(Organizer_Screen, Narrowest_Screen_Draws_Whole) {
  Drawn drawn(39, 207);
  EXPECT_EQ(drawn.At(22, 105, 10), "     Desig");
  // The first seven frames take columns 105 to 200, which leaves the eighth 201 to 205: two
  // corners and [X], with no dash between.
  EXPECT_EQ(drawn.At(23, 201, 5), "+[X]+");
  EXPECT_EQ(drawn.At(22, 207, 1), "|");
}

TEST(Organizer_Screen, One_Write_That_Clears_What_Was_Shown) {
  vx::test::Console_Screen console(67, 240);
  const auto screen = std::make_shared<const Engine_Screen>(67, 240);
  Draw_Screen(*screen);
  // This text is not part of the drawn layout, so its absence at the end shows that a redraw
  // blanks the window's interior.
  screen->Windows().Put_Text_White(screen->User_Tree_Window, 1, 1, u"left over");
  (void)console.Bytes();
  // Counted after the extra text, so the difference belongs to the redraw, which must go out as a
  // single write.
  const std::size_t writes = console.Writes();
  Draw_Screen(*screen);
  EXPECT_EQ(console.Writes(), writes + 1);
  EXPECT_EQ(console.Shown().Text().find("left over"), std::string::npos);
}

TEST(Organizer_Screen, Every_Terminal_Draws_The_Same_Screen) {
  vx::test::Console_Screen console(67, 240);
  const auto screen = std::make_shared<const Engine_Screen>(67, 240);
  Main_Windows_Type first(screen);
  Main_Windows_Type second(screen);
  second.User_Tree_Window.Line = 2;  // a terminal's own copy is not what is drawn
  Draw_Screen(first);
  // Reading the bytes between the draws keeps them apart, so one full draw is compared with
  // another.
  const std::string one = console.Bytes();
  Draw_Screen(second);
  EXPECT_EQ(console.Bytes(), one);
  Main_Windows_Type none(screen);
  none.Shared.reset();
  EXPECT_THROW(Draw_Screen(none), errors::Reference_Error);
}

}  // namespace
}  // namespace vx::engine::test
