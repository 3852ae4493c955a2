// The whole program on a terminal, as a person runs it: fixture files in a
// directory of its own, a users file, keys in, screen and exit status out.
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/pty_program.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::test::Pty_Program;

std::string Sha1_Hex(const std::string& text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  ::SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  std::string hex;
  char two[3];
  for (const unsigned char byte : digest) {
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The program started once its directory holds the fixtures: the shell
// waits for the file "ready", then becomes the program.
class Session {
 public:
  Session(const std::vector<std::string>& arguments, const std::string& environment)
      : program_({"/bin/sh", "-c", Command(arguments, environment)}, 67, 240) {
    vx::test::Write_File(program_.Home() / "users.txt",
                         "tester\n" + Sha1_Hex("secret") +
                             "\nTest User\n1 rue des Lilas\n75001\nParis\nt@example.org\nhttp://example.org\n");
  }
  void Ready() { vx::test::Write_File(program_.Home() / "ready", ""); }
  Pty_Program& operator*() { return program_; }
  Pty_Program* operator->() { return &program_; }

  // From the login to the halting menu's Quit: the main menu is on the screen.
  void Log_In_And_Quit_To_The_Main_Menu() {
    ASSERT_TRUE(program_.Wait_For_Text("Password :"));
    program_.Send("secret\r");
    ASSERT_TRUE(program_.Wait_For_Text("Choose the starting mode"));
    program_.Send("1\r");
    ASSERT_TRUE(program_.Wait_For_Text("Dialog mode"));
    Leave_The_Mode();
    program_.Send("1\r");
    ASSERT_TRUE(program_.Wait_For_Text("Main menu"));
  }
  // Double escape twice: out of the mode, then the halting menu after a new login.
  void Leave_The_Mode() {
    program_.Send("\x1b\x1b");
    program_.Send("\x1b\x1b");
    ASSERT_TRUE(program_.Wait_For_Text("Password :"));
    program_.Send("secret\r");
    ASSERT_TRUE(program_.Wait_For_Text("Choose the halting mode"));
  }

 private:
  static std::string Command(const std::vector<std::string>& arguments, const std::string& environment) {
    std::string command = "while [ ! -e ready ]; do sleep 0.01; done; exec env " + environment + " " VEXMOR_PROGRAM;
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    return command;
  }
  Pty_Program program_;
};

// The lines of Text in order, each after the one before.
::testing::AssertionResult In_Order(const std::string& text, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = text.find(line, at);
    if (found == std::string::npos) return ::testing::AssertionFailure() << '"' << line << "\" missing or out of order";
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

// The halt of the center: each thread's lines in their order, "Center halted." after the center's own.
void Expect_The_Halt(const std::string& output) {
  EXPECT_TRUE(In_Order(output, {"Halting Work process...", "Working halted"}));
  EXPECT_TRUE(In_Order(output, {"Haltin Astar process...", "Halting Work process...", "Shutdown console...",
                                "Console halted", "Halting Author...", "Halting Center...", "Center halted."}));
  EXPECT_TRUE(In_Order(output, {"Halting Dialog", "Dialog halted"}));
  EXPECT_TRUE(In_Order(output, {"Halting devel", "Devel halted"}));
}

TEST(Vexmor_Terminal, LoginQuitAndTheHaltLines) {
  Session session({"-q"}, "LOGNAME=tester");
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Hello tester !"));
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

TEST(Vexmor_Terminal, CtrlDAtTheMainMenuEndsNormally) {
  Session session({"-q"}, "LOGNAME=tester");
  session.Ready();
  session.Log_In_And_Quit_To_The_Main_Menu();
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
    vx::test::Write_File(path, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } >> '" + log.string() + "'\n");
    ::chmod(path.c_str(), 0755);
  }
  session.Ready();
  session.Log_In_And_Quit_To_The_Main_Menu();
  session->Send("2\r");
  ASSERT_TRUE(session->Wait_For_Text("Mode menu"));
  session->Send("2\r");
  ASSERT_TRUE(session->Wait_For_Text("Would you like upgrade this project ?"));
  session->Send("y\r");
  ASSERT_TRUE(session->Wait_For_Text("Enter the new version :"));
  session->Send("0.8.0b\r");
  ASSERT_TRUE(session->Wait_For_Text("This informations are exect"));
  session->Send("y\r");
  ASSERT_TRUE(session->Wait_For_Text("Devel mode"));
  // F1 of the Linux console: to the dialog mode, which the double escape leaves.
  session->Send("\x1b[[A");
  ASSERT_TRUE(session->Wait_For_Text("Dialog mode"));
  session.Leave_The_Mode();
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

}  // namespace
