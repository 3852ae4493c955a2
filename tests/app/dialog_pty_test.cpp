// The dialog mode of the whole program on a terminal: a sentence in, its
// turn in the conversation, a digit refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>

#include "tests/app/vexmor_session.hpp"

namespace {

using namespace vx::test::vexmor;

// The rows of the Dialog pane (screen lines 23 .. 60) as shown, inside its frame.
std::string Dialog_Row(const vx::test::Screen& screen, int row) {
  const std::string line = screen.Row(22 + row);
  return line.size() > 2 ? line.substr(2, 30) : std::string();
}

TEST(Dialog_Terminal, A_Sentence_Gets_Its_Turn_And_A_Digit_Only_Rings) {
  // One epoch of training leaves the weights file the answers come from.
  Session session({"-q", "-l", "-m", "1"}, "LOGNAME=tester");
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Password :", std::chrono::seconds(120)));
  session->Send("secret\r");
  ASSERT_TRUE(session->Wait_For_Text("Choose the starting mode"));
  session->Send("1\r");
  ASSERT_TRUE(session->Wait_For_Text(Dialog_Screen));
  session->Send("bonjour toi.");
  ASSERT_TRUE(session->Wait_For_Text("|bonjour toi."));
  session->Send("\r");
  ASSERT_TRUE(session->Wait_For_Text("Lines count : 3", std::chrono::seconds(60))) << session->Shown().Text();
  const vx::test::Screen& shown = session->Shown();
  EXPECT_EQ(Dialog_Row(shown, 1).substr(0, 12), "bonjour toi.");
  EXPECT_EQ(shown.Row(7).substr(0, 3), "|| ");
  // Everything below the title bar, whose clock goes on ticking.
  const auto below_title = [](const vx::test::Screen& screen) {
    std::string rows;
    for (int line = 4; line <= screen.Lines(); ++line) rows += screen.Row(line) + "\n";
    return rows;
  };
  const std::string before = below_title(shown);
  const std::size_t bells = std::count(session->Output().begin(), session->Output().end(), '\a');
  session->Send("3");
  ASSERT_TRUE(session->Wait_For([&](const vx::test::Screen&) {
    return static_cast<std::size_t>(std::count(session->Output().begin(), session->Output().end(), '\a')) > bells;
  }));
  EXPECT_EQ(below_title(session->Shown()), before);
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit().has_value());
}

// The weights save meets a file-size limit: the usual error, its message
// and the (quiet) halt, not a silent end by SIGXFSZ.
TEST(Dialog_Terminal, AFileSizeLimitAtTheWeightsSaveIsAnErrorWithItsHalt) {
  Session session({"-q", "-l", "-m", "1"}, "LOGNAME=tester", "ulimit -f 8");
  session.Ready();
  const auto status = session->Wait_Exit(std::chrono::seconds(120));
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  const std::string& output = session->Output();
  // The training runs before the center starts: the cause alone, in words.
  EXPECT_TRUE(In_Order(output, {"vexmor: cannot write ", "vexmor.wgt1: File too large"})) << output;
  EXPECT_EQ(output.find("halted"), std::string::npos) << output;
  for (const auto& entry : std::filesystem::directory_iterator(session->Home()))
    EXPECT_EQ(entry.path().filename().string().find("wgt"), std::string::npos) << entry.path();
}

}  // namespace
