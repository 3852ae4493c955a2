/*
 * Draws the Devel panels on an emulated console and compares what lands there with the expected
 * labels, values and columns. Layout_Devel_Screen turns a screen size into frame places,
 * Initialize_Frames sets up window records from them, and the Put_ functions write into those
 * records' frames. Panels_Test does the first two steps for a 67 x 240 screen before each of its
 * tests, whose bodies then draw a panel and read the cells back. The two layout tests use no
 * fixture and check the geometry itself.
 */
#include "modes/devel/devel_panels.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "classes/classe.hpp"
#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/text.hpp"
#include "engine/intell.hpp"
#include "tests/support/console_screen.hpp"

namespace vx::center::devel_panels {
namespace {

using namespace std::chrono;

struct Place_Case {
  Frame_Index frame;
  int line, column, lines, columns;
};

TEST(Layout_Devel_Screen, Default_Geometry) {
  const Devel_Layout layout = Layout_Devel_Screen(67, 240);
  const Place_Case cases[] = {
      {Editor_Frame, 1, 1, 67, 120},   {Document_Frame, 3, 2, 5, 118}, {Text_Frame, 8, 2, 30, 118},
      {Command_Frame, 38, 2, 3, 118},  {Message_Frame, 41, 2, 3, 118}, {Output_Frame, 44, 2, 18, 118},
      {User_Frame, 1, 121, 7, 120},    {Neural_Frame, 13, 121, 5, 120}, {Costs_Frame, 45, 121, 23, 120},
      {Class_Frame, 18, 121, 5, 120},  {Goal_Frame, 23, 121, 22, 120}, {Axiom_Frame, 8, 121, 5, 120},
  };
  for (const Place_Case& c : cases) {
    const Frame_Place& place = layout.Frames[static_cast<std::size_t>(c.frame)];
    // The outer parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ((std::array{place.Line, place.Column, place.Lines, place.Columns}),
              (std::array{c.line, c.column, c.lines, c.columns}))
        << "frame " << c.frame;
  }
  EXPECT_EQ((std::array{layout.Status.Line, layout.Status.Column, layout.Status.Lines, layout.Status.Columns}),
            (std::array{62, 2, 5, 118}));
  // The box straddles the border between the halves: columns 100 to 139, around column 120.
  EXPECT_EQ((std::array{layout.Mode_Box.Line, layout.Mode_Box.Column, layout.Mode_Box.Lines, layout.Mode_Box.Columns}),
            (std::array{32, 100, 3, 40}));
}

TEST(Layout_Devel_Screen, Smallest_And_Odd_Screens) {
  const Devel_Layout small = Layout_Devel_Screen(47, 230);
  // Against the 67-line screen 20 lines are gone: Text gives up 15 of them (30 to 15) and Output 5
  // (18 to 13), while on the right Goal gives up all 20 (22 to 2).
  EXPECT_EQ(small.Frames[Text_Frame].Lines, 15);
  EXPECT_EQ(small.Frames[Output_Frame].Lines, 13);
  EXPECT_EQ(small.Frames[Goal_Frame].Lines, 2);
  const Devel_Layout odd = Layout_Devel_Screen(67, 241);
  // An odd width is halved downwards: 241 gives two halves of 120, and column 241 belongs to
  // neither.
  EXPECT_EQ(odd.Frames[User_Frame].Column, 121);
  EXPECT_EQ(odd.Frames[User_Frame].Columns, 120);
  EXPECT_EQ(odd.Frames[Editor_Frame].Columns, 120);
  // Every frame is drawable on the smallest screen the mode accepts.
  const windows_console::Windows_Console windows(47, 230);
  const window::Window layer(windows, Style_Type::COLOR_AND_COLOR);
  Devel_Frames frames;
  window::Window_Record status;
  // Goal is the tightest case here: its 2 lines leave no row between the borders, and setting it
  // up must still not throw.
  EXPECT_NO_THROW(Initialize_Frames(layer, small, frames, status));
  EXPECT_TRUE(Screen_Fits(47, 230));
  // One line or one column less than the minimum is refused, so both limits are inclusive.
  EXPECT_FALSE(Screen_Fits(46, 230));
  EXPECT_FALSE(Screen_Fits(47, 229));
}

// Holds a screen whose frames are set up but whose panels are still empty. The constructor body
// runs after the members are built, so the layer and its console exist when the frames are set up.
class Panels_Test : public ::testing::Test {
 protected:
  Panels_Test() { Initialize_Frames(layer_, Layout_Devel_Screen(67, 240), frames_, status_); }
  // Row of the screen, from the frame's first inner line.
  std::string Row(Frame_Index frame, int line) {
    return screen_.Shown().Row(frames_[static_cast<std::size_t>(frame)].Line + line);
  }
  // The cells of a screen row from a column, as text.
  std::string From(Frame_Index frame, int line, int column, std::size_t count) {
    const std::string row = Row(frame, line);
    // Columns count from 1 inside the left border, while the string index counts from 0. For a
    // frame at column 2, column 1 gives index 2, which is screen column 3. A row that ends before
    // that index yields an empty string instead of making substr throw.
    const std::size_t first = static_cast<std::size_t>(frames_[static_cast<std::size_t>(frame)].Column + column - 1);
    return first < row.size() ? row.substr(first, count) : std::string();
  }
  test::Console_Screen screen_{67, 240};
  windows_console::Windows_Console windows_{67, 240};
  window::Window layer_{windows_, Style_Type::COLOR_AND_COLOR};
  Devel_Frames frames_;
  window::Window_Record status_;
};

TEST_F(Panels_Test, Document_Panel_Labels_And_Values) {
  // Without a document the labels are still drawn, at the same columns as with one.
  Put_Document_Info(layer_, frames_[Document_Frame], nullptr, 240);
  EXPECT_EQ(From(Document_Frame, 1, 1, 8), "Title : ");
  EXPECT_EQ(From(Document_Frame, 1, 67, 7), "Unit : ");
  EXPECT_EQ(From(Document_Frame, 1, 85, 10), "Created  :");
  EXPECT_EQ(From(Document_Frame, 2, 67, 10), "Openned : ");
  // Index 68 is column 67 of the frame: 2 + 67 - 1.
  EXPECT_EQ(Row(Document_Frame, 3).find("Owner :"), 68u);

  docume::Docume_Record document;
  document.Title = strings::New_Text("hello");
  document.Name = strings::New_Text(std::string(300, 'n'));
  document.Unit = strings::New_Text("txt");
  document.Created = sys_days{2026y / 12 / 17} + 4h + 5min + 6s;
  document.Modified = document.Created;
  document.Opened = false;
  document.Owner = strings::New_Text(std::string(200, 'o'));
  Put_Document_Info(layer_, frames_[Document_Frame], &document, 240);
  EXPECT_EQ(From(Document_Frame, 1, 9, 5), "hello");
  EXPECT_EQ(From(Document_Frame, 1, 79, 3), "txt");
  EXPECT_EQ(From(Document_Frame, 1, 96, 19), "2026-12-17 04:05:06");
  EXPECT_EQ(From(Document_Frame, 2, 77, 5), "FALSE");
  EXPECT_EQ(From(Document_Frame, 3, 9, 22), " 0 without end_of_line");
  // A long name is shortened, a long owner cut at the border.
  EXPECT_NE(From(Document_Frame, 2, 9, 50).find("..."), std::string::npos);
  const std::string owner_row = Row(Document_Frame, 3);
  // The frame covers columns 2 to 119, so a row of 118 characters ends in the last column before
  // the right border.
  EXPECT_EQ(owner_row.size(), 118u);
  EXPECT_EQ(owner_row.back(), 'o');
}

TEST_F(Panels_Test, A_File_Name_Drives_Nothing_And_Keeps_Its_Place) {
  // A title and a name as a file's name may hold them: sent as they are,
  // they would set the title, ring, clear the screen and move the cursor.
  docume::Docume_Record document;
  // The literal is split after \x9b because a hex escape takes every hex digit that follows, and
  // the 2 would become part of it.
  document.Title = strings::New_Text("t\x1b]2;HACKED\x07\x9b" "2J\x1b[1;1H");
  document.Name = strings::New_Text(std::string(30, '\a') + "x\x1b]2;HACKED\x07m\x1b[2J\x1b[5A" + std::string(30, 'n'));
  document.Unit = strings::New_Text("txt");
  document.Opened = true;
  document.Owner = strings::New_Text("o");
  // Puts a marker outside the panel, in the row that a screen clear or a cursor move from the
  // document's texts would damage.
  screen_.Shown().Feed("\x1b[1;1Habove");
  Put_Document_Info(layer_, frames_[Document_Frame], &document, 240);
  test::Screen& shown = screen_.Shown();
  EXPECT_EQ(shown.Title(), "");
  EXPECT_EQ(shown.Bells(), 0);
  EXPECT_EQ(shown.Host_Sequences(), 0);
  EXPECT_EQ(shown.Row(1), "above");
  const window::Window_Record& frame = frames_[Document_Frame];
  // Reads cell by cell because U+FFFD takes three bytes in UTF-8, so the byte offsets used by From
  // would no longer match the columns after it. Cells without text count as blanks.
  const auto cells = [&](int line, int column, int count) {
    std::u32string text;
    for (int i = 0; i < count; ++i) {
      const test::Cell cell = shown.At(frame.Line + line, frame.Column + column + i);
      text += cell.Text.empty() ? U" " : cell.Text;
    }
    return text;
  };
  EXPECT_EQ(cells(1, 1, 32), U"Title : t^[]2;HACKED^G\uFFFD2J^[[1;1H");
  EXPECT_EQ(cells(1, 67, 15), U"Unit :      txt");
  // The name is shortened by the columns of its stand-ins: it stops short of the next label.
  EXPECT_EQ(cells(2, 1, 25), U"Name :  ^G^G^G^G^G^G^G^G^");
  EXPECT_EQ(cells(2, 26, 33), U"..." + std::u32string(30, U'n'));
  EXPECT_EQ(cells(2, 9 + 50, 18), U"        Openned : ");
  EXPECT_EQ(cells(2, 77, 4), U"TRUE");
}

TEST_F(Panels_Test, User_Panel_Without_And_With_A_User) {
  Put_User_Info(layer_, frames_[User_Frame], nullptr, u"/home/x", 240);
  EXPECT_EQ(From(User_Frame, 1, 1, 10), "Loganme : ");
  EXPECT_EQ(From(User_Frame, 1, 43, 8), "Email : ");
  EXPECT_EQ(From(User_Frame, 1, 84, 10), "Alias nb :");
  // The directory is passed in both calls but shown only when there is a user.
  EXPECT_EQ(From(User_Frame, 2, 13, 7), "       ");

  player::User_Record user(Player_Kind_Type::HUMAN_PLAYER, 4);
  user.Logname = strings::New_Text("tester");
  user.Identity.Email_Address = strings::New_Wide_Text(std::u16string(100, u'e'));
  user.Aliases.Last = 2;
  Put_User_Info(layer_, frames_[User_Frame], &user, u"/home/x", 240);
  EXPECT_EQ(From(User_Frame, 1, 13, 6), "tester");
  EXPECT_EQ(From(User_Frame, 1, 84, 14), "Alias nb :   2");
  EXPECT_EQ(From(User_Frame, 2, 13, 7), "/home/x");
  // The long e-mail stops before the next label.
  EXPECT_EQ(From(User_Frame, 1, 83, 2), " A");
}

TEST_F(Panels_Test, Status_Panel) {
  // The line length of 300 exceeds the width of 240 on purpose: against the 235 characters shown
  // as the maximum, a plain subtraction would give -65.
  Put_Status_Panel(layer_, status_, Status_Values{u"Is Command mode ", 240, 300, true, 1023});
  const int top = status_.Line;
  const std::string line_1 = screen_.Shown().Row(top + 1);
  const std::string line_2 = screen_.Shown().Row(top + 2);
  const std::string line_3 = screen_.Shown().Row(top + 3);
  EXPECT_EQ(line_1.substr(3, 16), "Is Command mode ");
  EXPECT_NE(line_1.find(" ; Alphabet : a"), std::string::npos);
  EXPECT_NE(line_2.find("Chars max       :  235  ; word max    :   1023   ; lines max   : 2880"), std::string::npos);
  // A line longer than the screen leaves no characters, never fewer.
  EXPECT_NE(line_3.find("Char(s) left    :  0    ; Word number :   0      ; Lines count : 0"), std::string::npos)
      << line_3;
  EXPECT_NE(line_3.find("; Overwrite : TRUE"), std::string::npos);
}

TEST_F(Panels_Test, Right_Hand_Panels) {
  axiome::main_work::Preuve_Record proof = axiome::main_work::Preuve_Record::Analyse(axiome::main_work::Peace_Axiom);
  Put_Axiom_State(layer_, frames_[Axiom_Frame], proof);
  EXPECT_EQ(From(Axiom_Frame, 2, 1, 12), "Veritable : ");
  EXPECT_EQ(From(Axiom_Frame, 3, 1, 12), "State     : ");

  aiinfo::NN_Info_Record first;
  first.NN_Value = 0.5f;
  first.NN_Count = 7;
  first.NN_Flag = true;
  Put_Neural_State(layer_, frames_[Neural_Frame], first, {});
  EXPECT_EQ(From(Neural_Frame, 1, 1, 25), "Neural network layer 0 : ");
  EXPECT_EQ(From(Neural_Frame, 1, 37, 12), " 5.00000E-01");
  EXPECT_EQ(From(Neural_Frame, 1, 66, 2), " 7");
  EXPECT_EQ(From(Neural_Frame, 1, 92, 4), "TRUE");
  // The second layer is default-made, and its flag lands in the same column one row below.
  EXPECT_EQ(From(Neural_Frame, 2, 92, 5), "FALSE");

  // Entries count from 1, and only the first of the two is filled. Its Low of 1 and High of 12
  // give the cost of 13 expected below.
  auto ranked = std::make_shared<Ranked_Array>(1, 2);
  (*ranked)[1] = std::make_shared<Ranked_Class>();
  (*ranked)[1]->Class = Class_Tag_Type::UNIVERSE;
  (*ranked)[1]->Low = 1.0f;
  (*ranked)[1]->High = 12.0f;
  (*ranked)[1]->Is_Credit = true;
  (*ranked)[1]->Is_Debit = true;
  Put_Class_Info(layer_, frames_[Class_Frame], ranked.get());
  EXPECT_EQ(From(Class_Frame, 1, 12, 8), "UNIVERSE");
  // Both flags are set, so this row must show the debit text even for a class that is also a
  // credit.
  EXPECT_EQ(From(Class_Frame, 3, 1, 8), "is debit");
  EXPECT_EQ(screen_.Shown().At(frames_[Class_Frame].Line + 3, frames_[Class_Frame].Column + 1).Foreground, 1);
  Put_Class_Costs(layer_, frames_[Costs_Frame], ranked.get(), 240);
  // The frame is 120 wide, which leaves 118 inner columns; the rule fills 117 of them.
  EXPECT_EQ(From(Costs_Frame, 2, 1, 118), std::string(117, '-') + " ");
  EXPECT_EQ(From(Costs_Frame, 3, 67, 12), " 1.30000E+01");
}

TEST_F(Panels_Test, Goal_Path_Messages_And_Rows) {
  // A new path is done and has no objects, which reads as "no goal path."; with Done cleared the
  // same empty path reads as still searching.
  Goal_Path_Record path;
  Put_Goal_Path(layer_, frames_[Goal_Frame], path, 67, 240);
  EXPECT_NE(Row(Goal_Frame, 1).find("End : TRUE"), std::string::npos);
  // Row 20 is the last inner row of the 22-line frame.
  EXPECT_EQ(From(Goal_Frame, 20, 1, 13), "no goal path.");
  path.Done = false;
  Put_Goal_Path(layer_, frames_[Goal_Frame], path, 67, 240);
  EXPECT_EQ(From(Goal_Frame, 20, 1, 22), "Goal path searching...");

  for (int i = 0; i < 3; ++i) {
    classe::Object_Access object = intell::New_Object(Class_Tag_Type::CONTACT);
    // Pads the name to 16 characters: 4 letters, 1 digit and 11 blanks.
    object->Name = u"name" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + std::u16string(11, u' ');
    object->Low = 6.0f;
    object->High = 7.0f;
    path.Objects.Append(object);
  }
  Put_Goal_Path(layer_, frames_[Goal_Frame], path, 67, 240);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(From(Goal_Frame, 3 + i, 1, 7), "CONTACT");
    // The cost is again Low plus High, 6 + 7 = 13.
    EXPECT_EQ(From(Goal_Frame, 3 + i, 67, 12), " 1.30000E+01");
    EXPECT_EQ(From(Goal_Frame, 3 + i, 90, 5), "name" + std::to_string(i));
  }
  // Three objects fill rows 3 to 5, so the row after them must stay blank.
  EXPECT_EQ(From(Goal_Frame, 6, 1, 7), "       ");
}

}  // namespace
}  // namespace vx::center::devel_panels
