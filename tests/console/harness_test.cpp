// The screen-test harness itself: the emulator's rows and the two program
// launchers.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/ansi_console.hpp"
#include "tests/support/console_screen.hpp"
#include "tests/support/pty_program.hpp"
#include "tests/support/run_program.hpp"

namespace {

TEST(Harness, WideCharacterShowsOnceInItsRow) {
  vx::test::Console_Screen console(3, 10);
  ansi_console::Put(1, 1, u"\u4E2D|\u00E9");
  vx::test::Screen& screen = console.Shown();
  EXPECT_EQ(screen.Row(1), "\xE4\xB8\xAD|\xC3\xA9");
  EXPECT_EQ(screen.At(1, 1).Width, 2);
  EXPECT_TRUE(screen.At(1, 2).Text.empty());
  EXPECT_EQ(screen.At(1, 3).Text, U"|");
}

TEST(Harness, PseudoTerminalProgramGetsItsOwnEnvironment) {
  // A locale forced on the test process must not reach the program.
  const char* old_lc_all = std::getenv("LC_ALL");
  const std::optional<std::string> saved = old_lc_all ? std::optional<std::string>(old_lc_all) : std::nullopt;
  ::setenv("LC_ALL", "C", 1);
  vx::test::Pty_Program program(
      {"/bin/sh", "-c", "echo \"[$TERM|$LANG|${LC_ALL-none}|$HOME|$(pwd)|$(stty size)]\"; read line"}, 10, 100,
      "vt100");
  if (saved) ::setenv("LC_ALL", saved->c_str(), 1);
  else ::unsetenv("LC_ALL");
  const std::string home = program.Home().string();
  EXPECT_TRUE(program.Wait_For_Text("[vt100|C.UTF-8|none|" + home + "|" + home + "|10 100]"))
      << program.Shown().Text();
}

TEST(Harness, RunProgramReportsALostChild) {
  // With SIGCHLD ignored the child's status is gone; waiting must not spin.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGCHLD, &ignore, &previous);
  EXPECT_THROW(vx::test::Run_Program("/bin/true", {}), std::runtime_error);
  ::sigaction(SIGCHLD, &previous, nullptr);
}

}  // namespace
