/*
 * Runs the two companion programs as separate processes and checks their output, error text and
 * exit status, first in normal use and then when standard output cannot be written.
 */
#include <gtest/gtest.h>

#include "tests/support/run_program.hpp"
#include "tests/support/temp_home.hpp"

namespace {

TEST(Companions, FixedLineWhateverTheArguments) {
  vx::test::Temp_Home home;
  const struct {
    const char* program;
    const char* line;
  } programs[] = {{MIRVOT_PROGRAM, "jouons nous ensemble ? \n"}, {TAMBLOR_PROGRAM, " 9223372036.854775807\n"}};
  // No arguments, options, words with blanks and an empty argument must all give the same line.
  const std::vector<std::vector<std::string>> argument_lists = {{}, {"-h"}, {"-x", "--version", "a b"}, {""}};
  for (const auto& p : programs) {
    for (const auto& arguments : argument_lists) {
      const vx::test::Program_Result result = vx::test::Run_Program(p.program, arguments, {{"LANG", std::nullopt}});
      EXPECT_EQ(result.Out, p.line) << p.program;
      EXPECT_EQ(result.Err, "") << p.program;
      EXPECT_EQ(result.Status, 0) << p.program;
    }
  }
  // Neither program may leave a file behind in the home directory.
  EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

TEST(Companions, AFailedWriteFailsTheProgram) {
  vx::test::Temp_Home home;
  // A full disk, and a file already at the file-size limit (512 bytes).
  const struct {
    // Run by "sh -c", where the first operand after the script becomes $0, here the program's
    // path.
    const char* shell;
    const char* reason;
  } cases[] = {{"\"$0\" > /dev/full", "No space left on device"},
               {"head -c 512 /dev/zero > out.txt; ulimit -f 1; \"$0\" >> out.txt", "File too large"}};
  for (const auto& c : cases) {
    for (const char* program : {MIRVOT_PROGRAM, TAMBLOR_PROGRAM}) {
      const vx::test::Program_Result result = vx::test::Run_Program("/bin/sh", {"-c", c.shell, program});
      // Status 1 means the program ended by itself: on Linux, passing the file-size limit also
      // raises SIGXFSZ, whose default action kills the process.
      EXPECT_EQ(result.Status, 1) << program << " " << c.shell;
      EXPECT_NE(result.Err.find(std::string("cannot write to standard output: ") + c.reason), std::string::npos)
          << program << ": " << result.Err;
    }
  }
}

}  // namespace
