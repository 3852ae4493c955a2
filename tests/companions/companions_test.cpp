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
  const std::vector<std::vector<std::string>> argument_lists = {{}, {"-h"}, {"-x", "--version", "a b"}, {""}};
  for (const auto& p : programs) {
    for (const auto& arguments : argument_lists) {
      const vx::test::Program_Result result = vx::test::Run_Program(p.program, arguments, {{"LANG", std::nullopt}});
      EXPECT_EQ(result.Out, p.line) << p.program;
      EXPECT_EQ(result.Err, "") << p.program;
      EXPECT_EQ(result.Status, 0) << p.program;
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

TEST(Companions, AFailedWriteFailsTheProgram) {
  vx::test::Temp_Home home;
  for (const char* program : {MIRVOT_PROGRAM, TAMBLOR_PROGRAM}) {
    const vx::test::Program_Result result = vx::test::Run_Program("/bin/sh", {"-c", "\"$0\" > /dev/full", program});
    EXPECT_NE(result.Status, 0) << program;
    EXPECT_NE(result.Err.find("cannot write to standard output: No space left on device"), std::string::npos)
        << program << ": " << result.Err;
  }
}

}  // namespace
