// TAB completion in the whole program, on a terminal, after a cd into a
// directory whose file names are built to run code when read as syntax:
// whatever quote the word is in, the completed line names the file and
// nothing else runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/app/vexmor_session.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vx::test::vexmor;

// Every file under Home whose name starts with "PWN": what an injected
// command would have made.
std::vector<std::string> Planted(const fs::path& home) {
  std::vector<std::string> made;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home))
    if (entry.path().filename().string().starts_with("PWN")) made.push_back(entry.path().string());
  return made;
}

TEST(Completion_Terminal, Names_Complete_In_The_Quoting_Of_The_Line_And_Run_Nothing) {
  Session session({"-q"}, "LOGNAME=tester");
  const fs::path work = session->Home() / "work";
  fs::create_directory(work);
  vx::test::Write_File(work / "x;touch PWNQ", "inert semicolon\n");
  vx::test::Write_File(work / "$(touch PWNDQ)", "inert dollar\n");
  vx::test::Write_File(work / "my file.txt", "");
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  session->Send("secret\r");
  ASSERT_TRUE(session->Wait_For_Text("Choose the starting mode"));
  session->Send("4\r");
  ASSERT_TRUE(session->Wait_For_Text("cmd:"));
  session->Send("cd work\r");

  struct Case {
    std::string before_tab;
    std::string after_tab;
    std::string shown;  // in the output once the line has run
  };
  const std::vector<Case> cases = {
      // A blank inside the quote belongs to the word, which names no file.
      {"echo 'foo x;t", "'", "foo x;t"},
      {"cat 'x;t", "'", "inert semicolon"},
      {"cat x;t", "", "inert semicolon"},
      {"cat \"(touch", "\"", "inert dollar"},
      {"cat (touch", "", "inert dollar"},
      {"ls 'my f", "'", "my file.txt"},
      {"ls \"my f", "\"", "my file.txt"},
      {"ls my\\ f", "", "my file.txt"},
  };
  for (const Case& c : cases) {
    session->Send(c.before_tab);
    session->Send("\t");
    session->Send(c.after_tab + "\r");
    // The output window's first row shows the line's output.
    const std::string first_row = "|" + c.shown;
    EXPECT_TRUE(session->Wait_For([&](const vx::test::Screen& s) { return s.Row(7).rfind(first_row, 0) == 0; }))
        << c.before_tab << "\n" << session->Shown().Text();
    session->Send("clear\r");
    ASSERT_TRUE(session->Wait_For([&](const vx::test::Screen& s) { return s.Row(7).rfind(first_row, 0) != 0; }))
        << session->Shown().Text();
  }
  // A command substitution being typed is not completed: it would run. The
  // line stays as typed, which the shell refuses, and the mode keeps it.
  session->Send("echo \"see $(t\t\"\r");
  EXPECT_TRUE(session->Wait_For(
      [](const vx::test::Screen& s) { return s.Row(7).find("Unterminated quoted string") != std::string::npos; }))
      << session->Shown().Text();
  session->Send(std::string(14, '\x7f') + "clear\r");
  session->Send("echo done\r");
  EXPECT_TRUE(session->Wait_For([](const vx::test::Screen& s) { return s.Row(7).rfind("|done", 0) == 0; }))
      << session->Shown().Text();
  EXPECT_EQ(Planted(session->Home()), std::vector<std::string>{});

  const std::optional<int> status = session.Quit_Through_The_Dialog();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(Planted(session->Home()), std::vector<std::string>{});
}

}  // namespace
