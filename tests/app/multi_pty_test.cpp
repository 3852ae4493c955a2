// The multi mode in the whole program, on a terminal: a line run through
// the shell, F8 around its states, then out and quit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/app/vexmor_session.hpp"

namespace {

using namespace vx::test::vexmor;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Multi_Terminal, A_Line_Runs_And_Every_Thread_Halts_Once) {
  Session session({"-q"}, "LOGNAME=tester");
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  session->Send("secret\r");
  ASSERT_TRUE(session->Wait_For_Text("Choose the starting mode"));
  session->Send("4\r");
  ASSERT_TRUE(session->Wait_For_Text("cmd:"));
  session->Send("echo hi\r");
  // The output window's first row shows the line's output.
  ASSERT_TRUE(session->Wait_For([](const vx::test::Screen& s) { return s.Row(7).rfind("|hi", 0) == 0; }))
      << session->Shown().Text();
  EXPECT_EQ(vx::test::Read_File(session->Home() / ".shell_file.txt"), "hi\n");
  for (int i = 0; i < 4; ++i) {
    session->Send("\x1b[19~");
    ASSERT_TRUE(session->Wait_For_Text("cmd:"));
  }
  // The double escape does nothing here: F1 to the dialog mode, and out.
  const std::optional<int> status = session.Quit_Through_The_Dialog();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  const std::string out = session->Output();
  for (const char* line : {"Halting Multi command", "Multi Command halted", "Multi halted", "Shell halted"})
    EXPECT_EQ(Count(out, line), 1u) << line;
  Expect_The_Halt(out);
}

}  // namespace
