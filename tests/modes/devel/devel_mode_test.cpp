#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "core/text.hpp"
#include "engine/intell.hpp"
#include "modes/devel/devel_mode.hpp"
#include "tests/modes/devel/devel_fixture.hpp"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Screen text from a column (1-based) of a row.
std::string At(Screen& screen, int line, int column, std::size_t count = std::string::npos) {
  const std::string row = screen.Row(line);
  const auto first = static_cast<std::size_t>(column - 1);
  return first < row.size() ? row.substr(first, count) : std::string();
}

TEST_F(Devel_Test, First_Drawing_Without_A_Document_Shows_The_Help) {
  Make();
  ASSERT_EQ(Devel().Start(), task::Call_Status::SERVED);
  Screen& screen = Shown();
  // The text frame's first row, inside its border at line 8, column 2.
  EXPECT_EQ(At(screen, 9, 3, 57), "Hello tester and welcome to Devel mode of Vexmor program.");
  EXPECT_EQ(At(screen, 10, 3, 51), "For to create an new document, you must try Crtl+N.");
  EXPECT_EQ(At(screen, 63, 4, 16), "Is Command mode ");
  // The document panel shows its labels only.
  EXPECT_EQ(At(screen, 4, 3, 8), "Title : ");
  EXPECT_EQ(At(screen, 4, 11, 5), "     ");
}

TEST_F(Devel_Test, The_Right_Hand_Panels_At_240_Columns) {
  Make();
  Enter_Mode();
  ASSERT_EQ(Devel().Rank_Classes(center_->Ranked ? center_->Ranked : Ranked_Table()), task::Call_Status::SERVED);
  ASSERT_EQ(Devel().Show_State_Panels(), task::Call_Status::SERVED);
  Screen& screen = Shown();
  EXPECT_EQ(At(screen, 2, 122, 10), "Loganme : ");
  EXPECT_EQ(At(screen, 2, 164, 8), "Email : ");
  EXPECT_EQ(At(screen, 10, 122, 12), "Veritable : ");
  EXPECT_EQ(At(screen, 14, 122, 25), "Neural network layer 0 : ");
  EXPECT_EQ(At(screen, 19, 122, 11), "Tag name : ");
  EXPECT_EQ(At(screen, 46, 122, 11), "Class name,");
  // No goal request yet: the goal view says so.
  EXPECT_NE(screen.Row(24).find("End : TRUE"), std::string::npos);
  EXPECT_EQ(At(screen, 43, 122, 13), "no goal path.");
}

TEST_F(Devel_Test, The_Class_Panels_Are_Filled_At_Start_And_Resume) {
  Make();
  center_->Ranked = std::make_shared<Ranked_Array>(*Ranked_Table());
  for (int resume = 0; resume < 2; ++resume) {
    Enter_Mode();
    Screen& screen = Shown();
    EXPECT_EQ(At(screen, 19, 122, 11), "Tag name : ") << resume;
    EXPECT_EQ(At(screen, 46, 122, 11), "Class name,") << resume;
    // The first row of the cost table names a class.
    EXPECT_NE(At(screen, 48, 122, 16), std::string(16, ' ')) << resume;
    ASSERT_EQ(Devel().Suspend(), task::Call_Status::SERVED);
  }
}

TEST_F(Devel_Test, F8_Walks_The_State_Labels) {
  Make();
  Enter_Mode();
  const std::string labels[] = {"Is Document mode", "Is Search mode  ", "Is Command mode "};
  for (const std::string& label : labels) {
    Next_State();
    EXPECT_EQ(At(Shown(), 63, 4, 16), label);
  }
}

TEST_F(Devel_Test, Too_Small_A_Screen_Shows_Why_And_Ignores_Keys) {
  Make(46, 240);
  Enter_Mode();
  Type(u"abc\n");
  Screen& screen = Shown();
  EXPECT_NE(screen.Text().find("Devel mode: needs 47x230, this screen is 46x240"), std::string::npos);
  EXPECT_EQ(Devel().Command().Line(), u"");
  EXPECT_EQ(Devel().Command().Result(), nullptr);
}

TEST_F(Devel_Test, A_Command_Runs_And_Shows_Its_Output) {
  Make();
  Enter_Mode();
  Type(u"echo \"a b\"");
  EXPECT_EQ(At(Shown(), 39, 3, 11), "echo \"a b\" ");
  Type(u"\n");
  Screen& screen = Shown();
  EXPECT_EQ(At(screen, 42, 3, 11), "sh Success ");
  EXPECT_EQ(At(screen, 45, 3, 4), "a b ");
  EXPECT_EQ(At(screen, 39, 3, 11), std::string(11, ' '));
  Type(u"false\n");
  EXPECT_EQ(At(Shown(), 42, 3, 14), "sh Error :  1 ");
  Type(u"no_such_command_here\n");
  EXPECT_EQ(At(Shown(), 42, 3, 16), "sh Error :  127 ");
}

TEST_F(Devel_Test, A_Long_Output_Opens_On_Its_Last_Page) {
  Make();
  Enter_Mode();
  // The output frame's text lines are screen rows 45 to 60.
  const auto shows = [&](const std::string& line) {
    Screen& screen = Shown();
    for (int row = 45; row <= 60; ++row)
      if (At(screen, row, 3, static_cast<int>(line.size()) + 1) == line + " ") return true;
    return false;
  };
  Type(u"seq 100\n");
  EXPECT_TRUE(shows("100"));
  EXPECT_EQ(At(Shown(), 42, 3, 11), "sh Success ");
  ASSERT_EQ(Devel().Key_Page_Up(), task::Call_Status::SERVED);
  EXPECT_FALSE(shows("100"));
  // The next command opens on its own last page again.
  Type(u"echo done\n");
  EXPECT_TRUE(shows("done"));
  // Lines that wrap over several rows leave room for fewer of them.
  Type(u"for i in 1 2 3 4 5 6 7 8 9 10; do printf '%0300d\\n' $i; done; echo end\n");
  EXPECT_TRUE(shows("end"));
}

TEST_F(Devel_Test, Cd_Moves_The_Shell_Not_The_Program) {
  Make();
  Enter_Mode();
  Type(u"cd /tmp\npwd\n");
  EXPECT_EQ(At(Shown(), 46, 3, 6), fs::canonical("/tmp").string() + "/ ");
  EXPECT_EQ(center_->Working_Directory(), fs::canonical("/tmp"));
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(home_.Path()));
}

TEST_F(Devel_Test, Clock_Shows_The_Time_And_The_Overwrite_Cell) {
  Make();
  Enter_Mode();
  Type(u"ab");
  ASSERT_EQ(Devel().Key_Insert(), task::Call_Status::SERVED);
  Devel().Key_Left();
  ASSERT_EQ(Devel().Clock().Refresh(), task::Call_Status::SERVED);
  Screen& screen = Shown();
  EXPECT_TRUE(std::regex_match(At(screen, 2, 100, 19), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
      << screen.Row(2);
  // The cell under the cursor, the "b", in reverse video.
  EXPECT_EQ(At(screen, 39, 4, 1), "b");
  EXPECT_TRUE(screen.At(39, 4).Reverse);
  EXPECT_NE(screen.Row(63 + 2).find("; Overwrite : TRUE"), std::string::npos);
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

TEST_F(Devel_Test, Typing_Into_An_Opened_Empty_File_Saves_Each_Key) {
  Write_File(home_.Path() / "doc.txt", "");
  center::devel_mode::Devel_Settings settings = Quiet_Settings();
  settings.Highlight = {};
  settings.Clock.Deamon_Period = std::chrono::milliseconds(5);
  settings.Goal.Period = std::chrono::milliseconds(5);
  Make(67, 240, settings);
  Enter_Mode();
  Next_State();
  dialogs_.Answer(u"doc.txt");
  Type(u"\x0f");
  Type(u"abc");
  // Written by the document's own writer, off the keys' path.
  EXPECT_TRUE(Eventually([&] { return Read_File(home_.Path() / "doc.txt") == "abc\n"; }));
  EXPECT_NE(Shown().Text().find("Is Document mode"), std::string::npos);
  // The panel follows the saves, and the file's own time is shown.
  Screen& screen = Shown();
  EXPECT_EQ(At(screen, 6, 11, 4), " 3 w");
  const std::string label = At(screen, 4, 87, 11);
  EXPECT_TRUE(label == "Created  : " || label == "Mod time : ") << label;
  EXPECT_NE(At(screen, 4, 98, 4), "1970");
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

TEST_F(Devel_Test, State_Changes_And_Insert_Show_In_The_Panels) {
  Write_File(home_.Path() / "doc.txt", "one\n");
  Make();
  Enter_Mode();
  Next_State();
  dialogs_.Answer(u"doc.txt");
  Type(u"\x0f");
  // Document panel, line 2: "Openned : " at column 67 of the frame, the value at 77.
  EXPECT_EQ(Shown().Row(5).substr(68, 14), "Openned : TRUE");
  Next_State();
  EXPECT_EQ(Shown().Row(63).substr(3, 16), "Is Search mode  ");
  EXPECT_EQ(Shown().Row(5).substr(68, 15), "Openned : FALSE");
  ASSERT_EQ(Devel().Key_Insert(), task::Call_Status::SERVED);
  EXPECT_NE(Shown().Row(65).find("; Overwrite : TRUE"), std::string::npos);
  ASSERT_EQ(Devel().Key_Insert(), task::Call_Status::SERVED);
  EXPECT_NE(Shown().Row(65).find("; Overwrite : FALSE"), std::string::npos);
  // Back in the Command state the document stays on show.
  Next_State();
  EXPECT_EQ(Shown().Row(9).substr(2, 3), "one");
}

TEST_F(Devel_Test, Up_And_End_In_The_Document) {
  std::string long_line(250, 'x');
  Write_File(home_.Path() / "doc.txt", "ab\n" + long_line + "\n");
  Make();
  Enter_Mode();
  Next_State();
  dialogs_.Answer(u"doc.txt");
  Type(u"\x0f");
  const auto cursor = [&] { return Devel().Editor().Cursor(); };
  ASSERT_EQ(Devel().Key_Up(), task::Call_Status::SERVED);  // first row of the first line: a bell
  EXPECT_EQ(cursor().Current_Line, 1);
  Devel().Key_Down();
  ASSERT_EQ(Devel().Key_End(), task::Call_Status::SERVED);
  // 250 columns over rows of 115: the third row, column 21.
  EXPECT_EQ(cursor().Line_Cursor, 250);
  EXPECT_EQ(cursor().Cursor_Row, 4);
  EXPECT_EQ(cursor().Cursor_Column, 21);
  Devel().Key_Up();
  EXPECT_EQ(cursor().Line_Cursor, 135);
  EXPECT_EQ(cursor().Cursor_Row, 3);
  Devel().Key_Up();
  Devel().Key_Up();
  EXPECT_EQ(cursor().Current_Line, 1);
  EXPECT_EQ(cursor().Line_Cursor, 0);
  Devel().Key_End();
  EXPECT_EQ(cursor().Line_Cursor, 2);
  EXPECT_EQ(cursor().Cursor_Column, 3);
}

TEST_F(Devel_Test, The_Terminal_Cursor_Stands_On_Its_Character_In_A_Wrapped_Line) {
  // 57 wide characters fill 114 of the 115 columns, the 58th opens the second
  // row, where a BEL and an escape of the line's own show as stand-ins.
  std::string wide;
  for (int i = 0; i < 60; ++i) wide += "\xE4\xB8\xAD";
  Write_File(home_.Path() / "doc.txt", wide + "\a\x1b[31mz\n");
  Make();
  Enter_Mode();
  Next_State();
  dialogs_.Answer(u"doc.txt");
  Type(u"\x0f");
  // Each step's moves go on from where the step before left the cursor.
  struct Step {
    const char* what;
    int rights, ups;
    Cursor at;
    std::u32string under;
  };
  const Step steps[] = {
      {"the wrapped wide character", 57, 0, {10, 3}, U"\u4E2D"},
      {"the BEL's stand-in", 3, 0, {10, 9}, U"^"},
      {"the escape's stand-in", 1, 0, {10, 11}, U"^"},
      {"the text after it", 1, 0, {10, 13}, U"["},
      {"the line's end", 5, 0, {10, 18}, U""},
      {"up from the end, on a wide character", 0, 1, {9, 17}, U"\u4E2D"},
  };
  for (const Step& c : steps) {
    for (int i = 0; i < c.rights; ++i) Devel().Key_Right();
    for (int i = 0; i < c.ups; ++i) Devel().Key_Up();
    ASSERT_EQ(Devel().Clock().Refresh(), task::Call_Status::SERVED);
    Screen& screen = Shown();
    EXPECT_EQ(screen.Cursor_Position(), c.at) << c.what;
    if (!c.under.empty()) {
      EXPECT_EQ(screen.At(c.at.Line, c.at.Column).Text, c.under) << c.what;
    }
  }
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

TEST_F(Devel_Test, The_Goal_View_Shows_The_Last_Path) {
  Make();
  Enter_Mode();
  center::Goal_Path_Record path;
  path.Done = true;
  for (Class_Tag_Type tag : {Class_Tag_Type::UNIVERSE, Class_Tag_Type::CONTACT}) path.Objects.Append(intell::New_Object(tag));
  center_->Set_Goal_Path(path);
  ASSERT_EQ(Devel().Goal_View().Refresh(), task::Call_Status::SERVED);
  Screen& screen = Shown();
  EXPECT_EQ(At(screen, 26, 122, 8), "UNIVERSE");
  EXPECT_EQ(At(screen, 27, 122, 7), "CONTACT");
  EXPECT_EQ(At(screen, 28, 122, 7), "       ");
}

TEST_F(Devel_Test, Ctrl_L_Leaves_The_Right_Hand_Panels_Blank_Until_Asked) {
  Make();
  Enter_Mode();
  EXPECT_EQ(At(Shown(), 10, 122, 12), "Veritable : ");
  Type(u"\x0c");
  EXPECT_EQ(At(Shown(), 10, 122, 12), std::string(12, ' '));
  ASSERT_EQ(Devel().Show_State_Panels(), task::Call_Status::SERVED);
  EXPECT_EQ(At(Shown(), 10, 122, 12), "Veritable : ");
}

}  // namespace
}  // namespace vx::test
