#pragma once

// The whole program on a terminal, as a person runs it: fixture files in a
// directory of its own, a users file, keys in, screen and exit status out.
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/pty_program.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::test::vexmor {

// What the dialog mode shows that no other screen does.
inline constexpr std::string_view Dialog_Screen = "two esc to quit";



// Until Holds, or false after the deadline, which catches a hang rather
// than a slow start, as Pty_Program's does.
inline bool Eventually(const std::function<bool()>& holds,
                       std::chrono::milliseconds deadline = Pty_Program::Default_Deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

inline std::string Sha1_Hex(const std::string& text) {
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

inline std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The program started once its directory holds the fixtures: the shell
// waits for the file "ready", then becomes the program.
class Session {
 public:
  // Shell runs first in the program's shell, such as "ulimit -f 8".
  Session(const std::vector<std::string>& arguments, const std::string& environment, const std::string& shell = "",
          int lines = 67, int columns = 240)
      : Session(arguments, environment, shell, lines, columns, false) {}
  // The program as a job of a shell with job control, as from a person's
  // prompt: the shell says "job stopped STATUS" when it stops, waits for a
  // line, brings it back with fg and says "job ended STATUS".
  struct As_A_Job {};
  Session(As_A_Job, const std::vector<std::string>& arguments, const std::string& environment)
      : Session(arguments, environment, "", 67, 240, true) {}
  void Ready() { vx::test::Write_File(program_.Home() / "ready", ""); }
  Pty_Program& operator*() { return program_; }
  Pty_Program* operator->() { return &program_; }

  // The login, then Choice at the starting menu: Shown is on the screen.
  void Log_In_To(std::string_view choice, std::string_view shown) {
    ASSERT_TRUE(program_.Wait_For_Text("Password :"));
    program_.Send("secret\r");
    ASSERT_TRUE(program_.Wait_For_Text("Choose the starting mode"));
    program_.Send(choice);
    ASSERT_TRUE(program_.Wait_For_Text(shown)) << program_.Shown().Text();
  }
  // From the login to the halting menu's Quit: the main menu is on the screen.
  void Log_In_And_Quit_To_The_Main_Menu() {
    ASSERT_TRUE(program_.Wait_For_Text("Password :"));
    program_.Send("secret\r");
    ASSERT_TRUE(program_.Wait_For_Text("Choose the starting mode"));
    program_.Send("1\r");
    ASSERT_TRUE(program_.Wait_For_Text(Dialog_Screen));
    Leave_The_Mode();
    program_.Send("1\r");
    ASSERT_TRUE(program_.Wait_For_Text("Main menu"));
  }
  // From the main menu: the devel mode, its upgrade question answered with
  // VERSION and confirmed. What follows depends on the version.
  void Upgrade_To(std::string_view version) {
    program_.Send("2\r");
    ASSERT_TRUE(program_.Wait_For_Text("Mode menu"));
    program_.Send("2\r");
    ASSERT_TRUE(program_.Wait_For_Text("Would you like upgrade this project ?"));
    program_.Send("y\r");
    ASSERT_TRUE(program_.Wait_For_Text("Enter the new version :"));
    program_.Send(std::string(version) + "\r");
    ASSERT_TRUE(program_.Wait_For_Text("This informations are exect"));
    program_.Send("y\r");
  }
  // From the devel mode after an upgrade: F1 and the halting menu lead back
  // to the main menu.
  void Back_From_The_Devel_Mode() {
    ASSERT_TRUE(program_.Wait_For_Text("Is Command mode")) << program_.Shown().Text();
    Back_Through_The_Dialog();
  }
  // From a work mode: F1 to the dialog mode and out to the halting menu.
  void To_The_Halting_Menu() {
    program_.Send("\x1b[[A");
    ASSERT_TRUE(program_.Wait_For_Text(Dialog_Screen));
    Leave_The_Mode();
  }
  // The same, and Quit there: the main menu is on the screen.
  void Back_Through_The_Dialog() {
    To_The_Halting_Menu();
    if (::testing::Test::HasFatalFailure()) return;
    program_.Send("1\r");
    ASSERT_TRUE(program_.Wait_For_Text("Main menu"));
  }
  // The same, and Quit at the main menu; the exit status, when the program
  // ended.
  std::optional<int> Quit_Through_The_Dialog() {
    Back_Through_The_Dialog();
    if (::testing::Test::HasFatalFailure()) return std::nullopt;
    program_.Send("1\r");
    return program_.Wait_Exit(std::chrono::seconds(30));
  }
  // Two double escapes in a row take the dialog mode out to the halting
  // menu, after a new login.
  void Leave_The_Mode() {
    program_.Send("\x1b\x1b");
    program_.Send("\x1b\x1b");
    ASSERT_TRUE(program_.Wait_For_Text("Password :"));
    program_.Send("secret\r");
    ASSERT_TRUE(program_.Wait_For_Text("Choose the halting mode"));
  }

 private:
  Session(const std::vector<std::string>& arguments, const std::string& environment, const std::string& shell,
          int lines, int columns, bool job)
      : program_({"/bin/sh", "-c", (shell.empty() ? "" : shell + "; ") + Command(arguments, environment, job)}, lines,
                 columns) {
    // The small lexicon, glossary and samples of the tree.
    std::filesystem::copy(VEXMOR_DATA, program_.Home() / "data", std::filesystem::copy_options::recursive);
    vx::test::Write_File(program_.Home() / "users.txt",
                         "tester\n" + Sha1_Hex("secret") +
                             "\nTest User\n1 rue des Lilas\n75001\nParis\nt@example.org\nhttp://example.org\n");
  }
  static std::string Command(const std::vector<std::string>& arguments, const std::string& environment, bool job) {
    std::string command = "while [ ! -e ready ]; do sleep 0.01; done; ";
    command += (job ? "set -m; env " : "exec env ") + environment + " " VEXMOR_PROGRAM;
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    if (job) command += "; echo \"job stopped $?\"; read line; fg; echo \"job ended $?\"";
    return command;
  }
  Pty_Program program_;
};

// From the login to the mode of the starting menu's Choice ("3\r"), whose
// screen shows Shown.
inline void Log_In_To(Session& session, const char* choice, std::string_view shown) {
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  session->Send("secret\r");
  ASSERT_TRUE(session->Wait_For_Text("Choose the starting mode"));
  session->Send(choice);
  ASSERT_TRUE(session->Wait_For_Text(shown)) << session->Shown().Text();
}

// The lines of Text in order, each after the one before.
inline ::testing::AssertionResult In_Order(const std::string& text, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = text.find(line, at);
    if (found == std::string::npos) return ::testing::AssertionFailure() << '"' << line << "\" missing or out of order";
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

// The halt of the center in its partial order: the lines printed inside the
// center's calls come in the order of the calls; each thread's last line
// comes after its first, whenever that thread gets to it.
inline void Expect_The_Halt(const std::string& output) {
  EXPECT_TRUE(In_Order(output, {"Haltin Astar process...", "Halting Work process...", "Shutdown console...",
                                "Halting Author...", "Halting Center...", "Center halted."}));
  EXPECT_TRUE(In_Order(output, {"Halting Work process...", "Working halted"}));
  EXPECT_TRUE(In_Order(output, {"Shutdown console...", "Console halted"}));
  EXPECT_TRUE(In_Order(output, {"Halting Author...", "Author halted"}));
  EXPECT_TRUE(In_Order(output, {"Halting Dialog", "Dialog halted"}));
  EXPECT_TRUE(In_Order(output, {"Halting devel", "Devel halted"}));
}

// The processes of the session Leader leads (the program, once the shell
// that started it became it), zombies left out: what outlives the program.
inline std::vector<std::string> Session_Members(pid_t leader) {
  std::vector<std::string> members;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    try {
      stat = vx::test::Read_File(entry.path() / "stat");
    } catch (const std::exception&) {
      continue;  // ended meanwhile
    }
    // pid (comm) state ppid pgrp session ...
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0, group = 0, session = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld %ld", &state, &ppid, &group, &session) != 4) continue;
    if (session == leader && state != 'Z') members.push_back(stat.substr(0, close + 1));
  }
  return members;
}

// The names ps and top show for the program's threads.
inline std::multiset<std::string> Thread_Names(pid_t pid) {
  std::multiset<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::string name = vx::test::Read_File(task.path() / "comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    names.insert(name);
  }
  return names;
}

}  // namespace vx::test::vexmor
