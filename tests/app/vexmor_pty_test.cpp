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

// The program running, as the bin/vexmor of the tree in Home.
void Own_Tree(const std::filesystem::path& home) {
  std::filesystem::create_directories(home / "bin");
  std::filesystem::create_symlink(std::filesystem::absolute(VEXMOR_PROGRAM), home / "bin" / "vexmor");
}

// "make all" of the stub: the program built is stubs/built.
std::string Build_Step(const std::filesystem::path& home) {
  return "[ \"$1\" = all ] && cp '" + (home / "stubs" / "built").string() + "' '" + (home / "bin" / "new").string() +
         "' && mv '" + (home / "bin" / "new").string() + "' '" + (home / "bin" / "vexmor").string() + "'\nexit 0\n";
}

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

// Ctrl+D at the password: the halt's lines on a clean screen, from its top,
// not inside the password box.
TEST(Vexmor_Terminal, CtrlDAtThePasswordEndsOnACleanScreen) {
  Session session({"-q"}, "LOGNAME=tester");
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  session->Send("\x04");
  const std::optional<int> status = session->Wait_Exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  const std::string screen = session->Shown().Text();
  EXPECT_EQ(session->Shown().Row(1).rfind("End error : Program aborted by user", 0), 0u) << screen;
  EXPECT_EQ(screen.find("Authentification"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Center halted."), std::string::npos) << screen;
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
  // The start directory is the program's own tree: its bin/vexmor is the
  // program running.
  Own_Tree(home);
  // make and the new copy of the program it builds: both log where they ran
  // and what they got.
  for (const auto& [path, log] : {std::pair{home / "stubs" / "make", home / "make.log"},
                                   std::pair{home / "stubs" / "built", home / "restart.log"}}) {
    std::filesystem::create_directories(path.parent_path());
    vx::test::Write_File(path, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } >> '" + log.string() +
                                   "'\n" + (path.filename() == "make" ? Build_Step(home) : std::string()));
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
  Own_Tree(home);
  const auto make = home / "stubs" / "make";
  std::filesystem::create_directories(make.parent_path());
  vx::test::Write_File(make, "#!/bin/sh\ntouch '" + (home / "made").string() + "'; echo 'no rule for '\"$1\"; exit 2\n");
  ::chmod(make.c_str(), 0755);
  session.Ready();

  session.Log_In_And_Quit_To_The_Main_Menu();
  session.Upgrade_To("0.8.0");
  ASSERT_TRUE(session->Wait_For_Text("Press 'enter' to continue.")) << session->Shown().Text();
  EXPECT_NE(session->Shown().Text().find("0.8.0 is not a version such as 0.7.6a: the version stays as it is."),
            std::string::npos)
      << session->Shown().Text();
  EXPECT_EQ(session->Shown().Text().find("Is Command mode"), std::string::npos);
  // Each upgrade leads on to the devel mode, and back from it.
  session->Send("\r");
  session.Back_From_The_Devel_Mode();
  if (HasFatalFailure()) return;
  session.Upgrade_To("0.8.0b");
  session.Back_From_The_Devel_Mode();
  if (HasFatalFailure()) return;
  session->Send("5\r");
  ASSERT_TRUE(session->Wait_For_Text("Press 'enter' to continue.", std::chrono::seconds(30))) << session->Shown().Text();
  EXPECT_NE(session->Shown().Text().find("no rule for update"), std::string::npos) << session->Shown().Text();
  session->Signal(SIGTERM);
  const std::optional<int> status = session->Wait_Exit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM) << *status;
  EXPECT_TRUE(std::filesystem::exists(home / "made"));
  Expect_The_Halt(session->Output());
  EXPECT_EQ(session->Settings().c_lflag, session->Initial_Settings().c_lflag);
}

// Storage errors in the menus are messages, not ends: an upgrade that
// cannot keep its date is dropped with the file and the reason; a version
// stamp that cannot be written in Compile and Restart is shown like a failed
// build step and waits for Enter.
TEST(Vexmor_Terminal, StorageErrorsInTheMenusAreSaidAndWaitForEnter) {
  Session session({"-q"}, "LOGNAME=tester PATH=\"$PWD/stubs:$PATH\"");
  const auto home = session->Home();
  Own_Tree(home);
  const auto make = home / "stubs" / "make";
  std::filesystem::create_directories(make.parent_path());
  vx::test::Write_File(make, "#!/bin/sh\nexit 0\n");
  ::chmod(make.c_str(), 0755);
  std::filesystem::create_directory(home / "vx.shared.start_date");
  session.Ready();

  session.Log_In_And_Quit_To_The_Main_Menu();
  session.Upgrade_To("0.8.0b");
  ASSERT_TRUE(session->Wait_For_Text("Press 'enter' to continue.")) << session->Shown().Text();
  EXPECT_TRUE(In_Order(session->Shown().Text(), {"The upgrade is dropped:", "vx.shared.start_date: Is a directory"}))
      << session->Shown().Text();
  EXPECT_FALSE(std::filesystem::exists(home / "vx.shared.version"));
  session->Send("\r");
  session.Back_From_The_Devel_Mode();
  if (HasFatalFailure()) return;

  std::filesystem::remove(home / "vx.shared.start_date");
  session.Upgrade_To("0.8.0b");
  session.Back_From_The_Devel_Mode();
  if (HasFatalFailure()) return;
  vx::test::Write_File(home / "vx.shared.new_description", std::string(1, '\0'));
  ::chmod((home / "vx.shared.new_description").c_str(), 0444);
  session->Send("5\r");
  ASSERT_TRUE(session->Wait_For_Text("Press 'enter' to continue.", std::chrono::seconds(30))) << session->Shown().Text();
  EXPECT_TRUE(In_Order(session->Shown().Text(),
                       {"The version stamp could not be written:", "vx.shared.new_description: read-only"}))
      << session->Shown().Text();
  session->Signal(SIGTERM);
  const std::optional<int> status = session->Wait_Exit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM) << *status;
  Expect_The_Halt(session->Output());
}

// A start directory that is not the program's tree: its bin/vexmor, whatever
// it is, is neither built nor run; a stray Enter restarts the program that runs.
TEST(Vexmor_Terminal, ARestartElsewhereRunsTheProgramThatRuns) {
  Session session({"-q"}, "LOGNAME=tester PATH=\"$PWD/stubs:$PATH\"");
  const auto home = session->Home();
  for (const auto& path : {home / "bin" / "vexmor", home / "stubs" / "make"}) {
    std::filesystem::create_directories(path.parent_path());
    vx::test::Write_File(path, "#!/bin/sh\ntouch '" + (home / "PWNQ").string() + "'\n");
    ::chmod(path.c_str(), 0755);
  }
  session.Ready();
  session.Log_In_And_Quit_To_The_Main_Menu();
  session.Upgrade_To("0.8.0b");
  if (HasFatalFailure()) return;
  session.Back_From_The_Devel_Mode();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(session->Wait_For_Text("Enter Choice:"));
  // Enter alone is Compile and Restart.
  session->Send("\r");
  ASSERT_TRUE(session->Wait_For_Text("Press 'enter' to continue.")) << session->Shown().Text();
  const std::string planted = std::filesystem::canonical(home).string() + "/bin/vexmor";
  EXPECT_NE(session->Shown().Text().find(planted + " is not this program"), std::string::npos)
      << session->Shown().Text();
  session->Send("\r");
  // The same program again, from its login on; quit from its main menu
  // ends both.
  session.Log_In_And_Quit_To_The_Main_Menu();
  session->Send("1\r");
  const std::optional<int> status = session->Wait_Exit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_FALSE(std::filesystem::exists(home / "PWNQ"));
  EXPECT_EQ(session->Settings().c_lflag, session->Initial_Settings().c_lflag);
}

// Names and values from outside (the start directory, a configuration
// value, LANG) hold a title change, a bell and a screen clear: the terminal
// gets their stand-ins, never the sequences.
TEST(Vexmor_Terminal, OutsideTextsNeverDriveTheTerminal) {
  const std::string setup =
      "while [ ! -e ready ]; do sleep 0.01; done; H=$(printf 'd\\033]2;PWNED\\007X\\033[2J'); mkdir \"$H\" && "
      "cp -r data ready \"$H\"/ && printf 'N%s\\n' \"$H\" > \"$H/Config_File.txt\" && cd \"$H\"";
  Session session({}, "LANG=\"$H\" LOGNAME=tester", setup);
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Password :", std::chrono::seconds(30))) << session->Shown().Text();
  const std::string& output = session->Output();
  EXPECT_EQ(output.find("\x1b]"), std::string::npos);
  EXPECT_EQ(output.find('\a'), std::string::npos);
  EXPECT_EQ(output.find("X\x1b[2J"), std::string::npos);
  const std::string shown = "d^[]2;PWNED^GX^[[2J";
  EXPECT_NE(output.find("Uncknow language ; " + shown), std::string::npos) << output;
  EXPECT_NE(output.find("TERM_NAME setted with parameter : " + shown), std::string::npos) << output;
  EXPECT_NE(output.find(shown + "/data/"), std::string::npos) << output;
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit().has_value());
}

// LOGNAME is the login name of the users file: one that holds a control
// character or exceeds the field is refused before anything is shown or written.
TEST(Vexmor_Terminal, AnUnfitLognameIsRefused) {
  struct Case {
    const char* logname;  // as the shell writes it
    const char* message;
  };
  const Case cases[] = {
      {"\"$(printf 'eve\\nmallory')\"", "LOGNAME holds a control character"},
      {"\"$(printf 'eve\\033]2;PWNED\\007')\"", "LOGNAME holds a control character"},
      {"\"$(printf '%0103d' 0)\"", "LOGNAME is longer than 24 bytes"},
  };
  for (const Case& c : cases) {
    Session session({"-q"}, std::string("LOGNAME=") + c.logname);
    const std::string users = vx::test::Read_File(session->Home() / "users.txt");
    session.Ready();
    const std::optional<int> status = session->Wait_Exit(std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value()) << c.message;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_NE(session->Output().find(c.message), std::string::npos) << session->Output();
    EXPECT_EQ(session->Output().find("\x1b]"), std::string::npos);
    EXPECT_EQ(vx::test::Read_File(session->Home() / "users.txt"), users);
  }
}

}  // namespace
