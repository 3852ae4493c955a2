// The whole program with its threads, run once under each sanitizer.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/app/vexmor_session.hpp"

namespace {

using namespace vx::test::vexmor;

TEST(Vexmor_Threads, LoginQuitAndTheHaltLines) {
  Session session({"-q"}, "LOGNAME=tester");
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Hello tester !"));
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  const std::multiset<std::string> names = Thread_Names(session->Pid());
  for (const char* name :
       {"astar_task", "config_task", "center_proc", "work_proc", "console_proc", "auth_proc", "astar_proc",
        "dialog_proc", "devel_proc", "organizer_proc", "multi_proc", "shell_proc", "command_proc"})
    EXPECT_EQ(names.count(name), 1u) << name;
  // The search thread and the center's twelve threads beside the main one
  // (and any the sanitizer keeps under the program's own name), and the
  // small threads of the modes.
  EXPECT_GE(names.count("vexmor"), 1u);
  EXPECT_GE(names.size() - names.count("vexmor"), 13u);
  session.Log_In_And_Quit_To_The_Main_Menu();
  for (const char* choice : {"Realy Quit", "Choose new mode", "Do nothing", "hello !", "Compile and Restart"})
    EXPECT_TRUE(session->Wait_For_Text(choice)) << choice;
  session->Send("1\r");
  const std::optional<int> status = session->Wait_Exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  Expect_The_Halt(session->Output());
  EXPECT_EQ(session->Output().find("End error"), std::string::npos);
  // The terminal is left as it was found.
  EXPECT_EQ(session->Settings().c_lflag, session->Initial_Settings().c_lflag);
}

}  // namespace
