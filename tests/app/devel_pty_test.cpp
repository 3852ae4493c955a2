// The devel mode in the whole program, on a terminal: a command run in the
// Command state, then a document opened and typed into in the Document state.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "tests/app/vexmor_session.hpp"

namespace {

using namespace vx::test::vexmor;

TEST(Devel_Terminal, A_Command_Then_A_Document_Typed_Into) {
  Session session({"-q"}, "LOGNAME=tester");
  const std::filesystem::path home = session->Home();
  vx::test::Write_File(home / "doc.txt", "");
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  session->Send("secret\r");
  ASSERT_TRUE(session->Wait_For_Text("Choose the starting mode"));
  session->Send("2\r");
  ASSERT_TRUE(session->Wait_For_Text("Is Command mode")) << session->Shown().Text();

  session->Send("pwd\r");
  const std::string directory = std::filesystem::canonical(home).string() + "/";
  ASSERT_TRUE(session->Wait_For_Text(directory)) << session->Shown().Text();

  session->Send("\x1b[19~");
  ASSERT_TRUE(session->Wait_For_Text("Is Document mode")) << session->Shown().Text();
  session->Send("\x0f");
  ASSERT_TRUE(session->Wait_For_Text("Filename :")) << session->Shown().Text();
  session->Send("doc.txt\r");
  ASSERT_TRUE(session->Wait_For_Text("Openned : TRUE")) << session->Shown().Text();
  session->Send("abc");
  // Waiting on the screen keeps reading what the program writes.
  ASSERT_TRUE(session->Wait_For([&](const vx::test::Screen&) {
    const std::string bytes = vx::test::Read_File(home / "doc.txt");
    return bytes == "abc\n" || bytes == "abc";
  })) << vx::test::Read_File(home / "doc.txt");
  // The three keys came in one piece: the last of them drew them all.
  EXPECT_TRUE(session->Wait_For([](const vx::test::Screen& shown) {
    const std::string row = shown.Row(9);
    return row.size() >= 5 && row.compare(2, 3, "abc") == 0;
  })) << session->Shown().Text();
  EXPECT_TRUE(session->Wait_For_Text("Is Document mode"));

  // A double escape does nothing in the devel mode: F1 goes to the dialog
  // mode, which the double escape leaves for the halting menu, and Quit.
  session->Send("\x1b[[A");
  ASSERT_TRUE(session->Wait_For_Text(Dialog_Screen));
  session.Leave_The_Mode();
  session->Send("1\r");
  ASSERT_TRUE(session->Wait_For_Text("Main menu"));
  session->Send("1\r");
  const std::optional<int> status = session->Wait_Exit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(In_Order(session->Output(), {"Halting devel", "Devel halted"}));
}

}  // namespace
