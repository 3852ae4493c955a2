/*
 * Checks the driver's plain report, both by running the program and by calling Run_Session on
 * string streams. Reports splits the output into one record for each command line, and the tests
 * compare outcome, name, current object, path and costs field by field. The last test covers the
 * exit statuses of the program.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/driver_session.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::engine::test {
namespace {

// The report of one command line: its lines up to the view.
struct Report {
  std::string Line, Outcome, Name, Current, Path, Costs, View;
};

// Rows before the first "> " are ignored. The view's rows are joined with newlines, so a test can
// search the whole view with a single find.
std::vector<Report> Reports(const std::string& out) {
  std::vector<Report> reports;
  std::istringstream in(out);
  std::string row;
  while (std::getline(in, row)) {
    if (row.rfind("> ", 0) == 0) {
      reports.push_back({row.substr(2), "", "", "", "", "", ""});
    } else if (!reports.empty()) {
      Report& r = reports.back();
      // Labels are ten characters wide. The size test gives an empty value for a bare label, where
      // substr would throw on a row shorter than ten. That happens with an empty path, printed as
      // "path    :" with no blank after it, which is also why its prefix is matched without one.
      const std::string value = row.size() > 10 ? row.substr(10) : "";
      if (row.rfind("outcome : ", 0) == 0) r.Outcome = value;
      else if (row.rfind("name    : ", 0) == 0) r.Name = value;
      else if (row.rfind("current : ", 0) == 0) r.Current = value;
      else if (row.rfind("path    :", 0) == 0) r.Path = row.size() > 10 ? row.substr(10) : "";
      else if (row.rfind("costs   : ", 0) == 0) r.Costs = value;
      else if (row.rfind("| ", 0) == 0) r.View += row.substr(2) + "\n";
    }
  }
  return reports;
}

TEST(Engine_Driver, A_Scripted_Session) {
  vx::test::Temp_Home home;
  vx::test::Write_File("session.txt",
                       "create universe\n"
                       "create contact Ann 0601020304\n"
                       "switch 1\n"
                       "root\n"
                       "search Ann\n"
                       "attribute size=12\n"
                       "list\n");
  // No geometry is given, so the program uses its default of 67 lines and 240 columns.
  const vx::test::Program_Result result = vx::test::Run_Program(VX_ENGINE_DRIVER, {"session.txt"});
  ASSERT_EQ(result.Status, 0) << result.Err;
  const std::vector<Report> reports = Reports(result.Out);
  // The name is the session's variable and not always the current object's: creating leaves it
  // blank, switch, root and search set it, and attribute and list keep it. After "switch 1" the
  // path has two entries, both named Universe, while Ann is current; "root" brings it back to one.
  struct Expected {
    const char* Line;
    const char* Name;
    const char* Current;
    const char* Path;
  };
  const Expected expected[] = {
      {"create universe", "", "Universe", "Universe"},
      {"create contact Ann 0601020304", "", "Universe", "Universe"},
      {"switch 1", "Ann", "Ann", "Universe / Universe"},
      {"root", "Universe", "Universe", "Universe"},
      {"search Ann", "Ann", "Ann", "Universe / Universe"},
      {"attribute size=12", "Ann", "Ann", "Universe / Universe"},
      {"list", "Ann", "Ann", "Universe / Universe"},
  };
  // Stops here if the counts differ, because the loop indexes both arrays together.
  ASSERT_EQ(reports.size(), std::size(expected)) << result.Out;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE(expected[i].Line);
    EXPECT_EQ(reports[i].Line, expected[i].Line);
    EXPECT_EQ(reports[i].Outcome, "ok");
    EXPECT_EQ(reports[i].Name, expected[i].Name);
    EXPECT_EQ(reports[i].Current, expected[i].Current);
    EXPECT_EQ(reports[i].Path, expected[i].Path);
    // The costs are the root's, so they stay the same while Ann is current.
    EXPECT_EQ(reports[i].Costs, "-100 100");
  }
  EXPECT_NE(reports[1].View.find("Tel     : 0601020304"), std::string::npos) << reports[1].View;
}

TEST(Engine_Driver, Help_And_A_Car_Without_A_Mark) {
  std::istringstream in("help deal\ncreate universe\ncreate CAR Zoe\nprint 1\nswitch x\n");
  std::ostringstream out;
  Run_Session(in, out);
  const std::vector<Report> reports = Reports(out.str());
  ASSERT_EQ(reports.size(), 5u);
  // Help comes before anything is created and has to work without a root.
  EXPECT_EQ(reports[0].Costs, "(no root)");
  EXPECT_NE(reports[0].View.find("Peer is wide string lenght max 48"), std::string::npos);
  // No field of the car took the command or class word.
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_EQ(reports[i].View.find("create"), std::string::npos);
  // The only word given lands in Immat, so the car printed by "print 1" shows Zoe there.
  EXPECT_NE(reports[3].View.find("Immat   : Zoe"), std::string::npos) << reports[3].View;
  EXPECT_EQ(reports[3].View.find("Mark   : create"), std::string::npos);
  EXPECT_EQ(reports[4].Outcome.rfind("Range_Error: ", 0), 0u) << reports[4].Outcome;
}

// Status 2 means the arguments could not be read, as with "big" for a geometry. Status 1 means
// they were read but the run failed: 38 lines is one too few, and missing.txt was never written.
TEST(Engine_Driver, Refuses_A_Small_Geometry_And_Bad_Arguments) {
  vx::test::Temp_Home home;
  vx::test::Write_File("empty.txt", "");
  vx::test::Program_Result result = vx::test::Run_Program(VX_ENGINE_DRIVER, {"--geometry", "38x240", "empty.txt"});
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Err.find("at least 39 lines and 207 columns"), std::string::npos);
  result = vx::test::Run_Program(VX_ENGINE_DRIVER, {"--geometry", "big", "empty.txt"});
  EXPECT_EQ(result.Status, 2);
  result = vx::test::Run_Program(VX_ENGINE_DRIVER, {"missing.txt"});
  EXPECT_EQ(result.Status, 1);
}

}  // namespace
}  // namespace vx::engine::test
