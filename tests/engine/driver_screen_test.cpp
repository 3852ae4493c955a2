#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/driver_session.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::engine::test {
namespace {

// What the driver printed after each line with --screen: the outcome of
// the command and of the redraw, and the screen's rows.
struct Shown_Line {
  // Texts are stored without their labels. A label that never appears leaves its field empty,
  // which then fails a comparison with "ok".
  std::string Line, Outcome, Screen;
  std::vector<std::string> Rows;
};

// A row starting with "> " opens a record and the labelled rows after it fill that record. Calling
// rfind with position 0 tests for a prefix only. Screen rows carry "= " in front, so their own
// text cannot be taken for a label.
std::vector<Shown_Line> Screens(const std::string& out) {
  std::vector<Shown_Line> lines;
  std::istringstream in(out);
  std::string row;
  while (std::getline(in, row)) {
    if (row.rfind("> ", 0) == 0) lines.push_back({row.substr(2), "", "", {}});
    else if (lines.empty()) continue;
    else if (row.rfind("outcome : ", 0) == 0) lines.back().Outcome = row.substr(10);
    else if (row.rfind("screen  : ", 0) == 0) lines.back().Screen = row.substr(10);
    else if (row.rfind("= ", 0) == 0) lines.back().Rows.push_back(row.substr(2));
  }
  return lines;
}

std::vector<Shown_Line> Run_Driver(const std::string& geometry, const std::string& session) {
  vx::test::Temp_Home home;
  vx::test::Write_File("session.txt", session);
  const vx::test::Program_Result result =
      vx::test::Run_Program(VX_ENGINE_DRIVER, {"--geometry", geometry, "--screen", "session.txt"});
  // EXPECT is used because ASSERT returns no value and so does not compile in a function that
  // returns one. The output is still parsed after a failure, and each test checks the record count
  // before indexing.
  EXPECT_EQ(result.Status, 0) << result.Err;
  return Screens(result.Out);
}

TEST(Engine_Driver_Screen, A_First_Contact_Shows_In_The_User_Tree) {
  const std::vector<Shown_Line> shown = Run_Driver("67x240", "create contact Ann 0601020304\ncreate note memo buy bread\n");
  ASSERT_EQ(shown.size(), 2u);
  for (const Shown_Line& line : shown) {
    SCOPED_TRACE(line.Line);
    EXPECT_EQ(line.Outcome, "ok");
    EXPECT_EQ(line.Screen, "ok");
    ASSERT_EQ(line.Rows.size(), 67u);
    EXPECT_EQ(line.Rows[2].substr(0, 15), "| Input/Command");
    // The user tree window's first line, screen line 22.
    EXPECT_EQ(line.Rows[21].substr(0, 19), "||  Content of Ann ");
  }
  // Ann is still the current object after the note is made, and the summary eight rows below its
  // title counts that note.
  EXPECT_EQ(shown[1].Rows[21 + 8].substr(0, 40), "||  NOTE             : Total  =  1 NOTE ");
  // The command's own view stays below, in the view window.
  EXPECT_NE(shown[0].Rows[47].find("Name    : Ann"), std::string::npos) << shown[0].Rows[47];
}

TEST(Engine_Driver_Screen, Dump_On_A_Narrow_Screen_Draws_The_Table_Cut) {
  const std::vector<Shown_Line> shown = Run_Driver("39x228", "create universe\ndump\n");
  ASSERT_EQ(shown.size(), 2u);
  const Shown_Line& dump = shown[1];
  EXPECT_EQ(dump.Outcome, "ok");
  EXPECT_EQ(dump.Screen, "ok");
  ASSERT_EQ(dump.Rows.size(), 39u);
  // The header cut at the border, the frames under it to the bottom.
  EXPECT_EQ(dump.Rows[21].substr(115), "     Designation        Account   Unit HT price    TVA     Qt    Total HT price  "
                                       "Total TTC price      Peer Name |");
  EXPECT_EQ(dump.Rows[22].substr(115, 6), "+-----");
  EXPECT_EQ(dump.Rows[37].substr(115, 6), "+-----");
  // The tree window to the left of the table still shows the current object.
  EXPECT_EQ(dump.Rows[21].substr(0, 24), "||  Content of Universe ");
}

TEST(Engine_Driver_Screen, A_Deal_On_The_Table_Of_A_Narrow_Screen) {
  const std::vector<Shown_Line> shown =
      Run_Driver("67x228", "create universe\ncreate deal Sale \"Bikes\" 100000 1.00 20 3 30 \"Velo Shop\"\n");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Outcome, "ok");
  EXPECT_EQ(shown[1].Screen, "ok");
  ASSERT_EQ(shown[1].Rows.size(), 67u);
  // The totals follow from the line: 3 at 1.00 make 3.00, and 20 percent on top gives 3.60.
  EXPECT_EQ(shown[1].Rows[23].substr(115),
            "|Bikes                 ||######|| 1.00         || 20.00|| 3    || 3.00         || 3.60         ||Velo Shop    | |");
}

TEST(Engine_Driver_Screen, A_Failed_Command_Still_Shows_The_Screen) {
  // The misspelt "creat" must fail as a command without spoiling the redraw, whose outcome is
  // reported separately.
  const std::vector<Shown_Line> shown = Run_Driver("39x207", "root\ncreat universe\n");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Outcome.rfind("Range_Error: ", 0), 0u) << shown[1].Outcome;
  EXPECT_EQ(shown[1].Screen, "ok");
  ASSERT_EQ(shown[1].Rows.size(), 39u);
  EXPECT_EQ(shown[1].Rows[20].substr(0, 3), "|+-");
}

}  // namespace
}  // namespace vx::engine::test
