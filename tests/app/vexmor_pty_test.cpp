// The whole program on a terminal, as a person runs it: fixture files in a
// directory of its own, a users file, keys in, screen and exit status out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <string>
#include <utility>

#include "tests/app/vexmor_session.hpp"

namespace {

using namespace vx::test::vexmor;
using vx::test::Pty_Program;

TEST(Vexmor_Terminal, CtrlDAtTheMainMenuEndsNormally) {
  Session session({"-q"}, "LANG=fr_FR.UTF-8 LOGNAME=tester");
  session.Ready();
  session.Log_In_And_Quit_To_The_Main_Menu();
  // "hello !": in English after a quiet start, whatever LANG says; then the dialog mode.
  session->Send("4\r");
  ASSERT_TRUE(session->Wait_For_Text(Dialog_Screen));
  EXPECT_NE(session->Output().find("-- Hello \x1b[01;36mtester\x1b[00m !  --"), std::string::npos);
  session.Leave_The_Mode();
  session->Send("1\r");
  ASSERT_TRUE(session->Wait_For_Text("Main menu"));
  ASSERT_TRUE(session->Wait_For_Text("Enter Choice:"));
  session->Send("\x04");
  const std::optional<int> status = session->Wait_Exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(In_Order(session->Output(), {"End error : Program aborted by user", "Center halted."}));
  Expect_The_Halt(session->Output());
  EXPECT_EQ(session->Settings().c_lflag, session->Initial_Settings().c_lflag);
}

TEST(Vexmor_Terminal, TheGreetingBoxWithoutQuiet) {
  // LANG unset: the console greeting in English after its note, then the box.
  Session session({}, "-u LANG LOGNAME=tester");
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Uncknow language ;"));
  ASSERT_TRUE(session->Wait_For_Text("I come from the France !"));
  // The box in the middle of the screen: its text on line 67 / 2 - 1 + 1,
  // column 240 / 2 - 20 + 14 - 6 / 2.
  EXPECT_TRUE(session->Wait_For(
      [](const vx::test::Screen& screen) { return screen.Row(33).find("Hello tester !") == 110; }))
      << session->Shown().Row(33);
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit().has_value());
  EXPECT_EQ(session->Settings().c_lflag, session->Initial_Settings().c_lflag);
}

TEST(Vexmor_Terminal, CompileAndRestartAfterAnUpgrade) {
  Session session({"-q", "-i", "two words"}, "LOGNAME=tester PATH=\"$PWD/stubs:$PATH\"");
  const auto home = session->Home();
  // make and the new copy of the program: both log where they ran and what they got.
  for (const auto& [path, log] : {std::pair{home / "stubs" / "make", home / "make.log"},
                                   std::pair{home / "bin" / "vexmor", home / "restart.log"}}) {
    std::filesystem::create_directories(path.parent_path());
    vx::test::Write_File(
        path, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } >> '" + log.string() + "'\n");
    ::chmod(path.c_str(), 0755);
  }
  session.Ready();
  session.Log_In_And_Quit_To_The_Main_Menu();
  session.Upgrade_To("0.8.0b");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(session->Wait_For_Text("Devel mode"));
  // F4 of the Linux console: the multi mode, where the user goes elsewhere
  // and then logs out, which leads to the halting menu.
  session->Send("\x1b[[D");
  ASSERT_TRUE(session->Wait_For_Text("cmd:"));
  session->Send("cd /tmp\r");
  ASSERT_TRUE(session->Wait_For([](const vx::test::Screen& screen) {
    return screen.Text().find("cmd: cd") == std::string::npos && screen.Text().find("cmd:") != std::string::npos;
  }));
  session->Send("logout\r");
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  session->Send("secret\r");
  ASSERT_TRUE(session->Wait_For_Text("Choose the halting mode"));
  session->Send("1\r");
  ASSERT_TRUE(session->Wait_For_Text("Main menu"));
  session->Send("5\r");
  const std::optional<int> status = session->Wait_Exit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  const std::string here = std::filesystem::canonical(home).string();
  EXPECT_EQ(vx::test::Read_File(home / "make.log"), here + "\n[all]\n" + here + "\n[update]\n");
  EXPECT_EQ(vx::test::Read_File(home / "restart.log"), here + "\n[-q]\n[-i]\n[two words]\n");
  // 0.8.0b, little-endian: major, minor, revision, then the release letter's position.
  EXPECT_EQ(vx::test::Read_File(home / "vx.shared.version"), std::string("\0\0\0\0\10\0\0\0\0\0\0\0\2", 13));
  Expect_The_Halt(session->Output());
}

// The devel mode's screen and the restart would cover these messages: each
// waits for Enter, and a signal meanwhile halts the program without a restart.
TEST(Vexmor_Terminal, ARefusedVersionAndAFailingBuildWaitForEnter) {
  Session session({"-q"}, "LOGNAME=tester PATH=\"$PWD/stubs:$PATH\"");
  const auto home = session->Home();
  for (const auto& [path, body] :
       {std::pair{home / "stubs" / "make", std::string("#!/bin/sh\necho 'no rule for '\"$1\"; exit 2\n")},
        std::pair{home / "bin" / "vexmor", "#!/bin/sh\ntouch '" + (home / "restarted").string() + "'\n"}}) {
    std::filesystem::create_directories(path.parent_path());
    vx::test::Write_File(path, body);
    ::chmod(path.c_str(), 0755);
  }
  session.Ready();

  session.Log_In_And_Quit_To_The_Main_Menu();
  session.Upgrade_To("0.8.0");
  ASSERT_TRUE(session->Wait_For_Text("Press 'enter' to continue.")) << session->Shown().Text();
  EXPECT_NE(session->Shown().Text().find("0.8.0 is not a version such as 0.7.6a: the version stays as it is."),
            std::string::npos)
      << session->Shown().Text();
  EXPECT_EQ(session->Shown().Text().find("Is Command mode"), std::string::npos);
  // Each upgrade leads on to the devel mode; F1 and the halting menu lead back.
  const auto back_to_the_main_menu = [&] {
    ASSERT_TRUE(session->Wait_For_Text("Is Command mode")) << session->Shown().Text();
    session->Send("\x1b[[A");
    ASSERT_TRUE(session->Wait_For_Text(Dialog_Screen));
    session.Leave_The_Mode();
    session->Send("1\r");
    ASSERT_TRUE(session->Wait_For_Text("Main menu"));
  };
  session->Send("\r");
  back_to_the_main_menu();
  session.Upgrade_To("0.8.0b");
  back_to_the_main_menu();
  session->Send("5\r");
  ASSERT_TRUE(session->Wait_For_Text("Press 'enter' to continue.", std::chrono::seconds(30))) << session->Shown().Text();
  EXPECT_NE(session->Shown().Text().find("no rule for update"), std::string::npos) << session->Shown().Text();
  session->Signal(SIGTERM);
  const std::optional<int> status = session->Wait_Exit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM) << *status;
  EXPECT_FALSE(std::filesystem::exists(home / "restarted"));
  Expect_The_Halt(session->Output());
  EXPECT_EQ(session->Settings().c_lflag, session->Initial_Settings().c_lflag);
}

TEST(Vexmor_Terminal, ARestartThatCannotStartEndsWithStatusOne) {
  // No bin/vexmor in the start-up directory: nothing to come back as.
  Session session({"-q"}, "LOGNAME=tester");
  session.Ready();
  session.Log_In_And_Quit_To_The_Main_Menu();
  session->Send("5\r");
  const std::optional<int> status = session->Wait_Exit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  const std::string missing = (std::filesystem::canonical(session->Home()) / "bin" / "vexmor").string();
  EXPECT_NE(session->Output().find("cannot start " + missing), std::string::npos) << session->Output();
  Expect_The_Halt(session->Output());
  EXPECT_EQ(session->Settings().c_lflag, session->Initial_Settings().c_lflag);
}

}  // namespace
