/*
 * Covers reading a whole file with Read_All and comparing a file with given bytes through Holds.
 * Read_All must return the exact contents whatever size the system reports, and must raise for a
 * directory or a missing file, where Holds just answers false. The regular files are made with
 * Write_Atomic, so a failure here can also come from the writer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "tests/support/temp_home.hpp"

namespace {

TEST(Files_Read, ReadsRegularFilesAndFilesWithoutASize) {
  vx::test::Temp_Home home;
  const std::string big(300'000, 'x');
  for (const std::string& content : {std::string(), std::string("one line\n"), big}) {
    vx::files::Write_Atomic(home.Path() / "file", content);
    EXPECT_EQ(vx::files::Read_All(home.Path() / "file"), content) << content.size();
  }
  // /proc files say they hold 0 bytes.
  EXPECT_NE(vx::files::Read_All("/proc/self/status").find("VmHWM"), std::string::npos);
}

TEST(Files_Read, ADirectoryIsAnErrorNotAnEmptyFile) {
  vx::test::Temp_Home home;
  std::filesystem::create_directory(home.Path() / "objects.txt");
  try {
    vx::files::Read_All(home.Path() / "objects.txt");
    FAIL() << "a directory read as a file";
  } catch (const vx::errors::Io_Error& error) {
    EXPECT_NE(std::string(error.what()).find("objects.txt: Is a directory"), std::string::npos) << error.what();
  }
  EXPECT_THROW(vx::files::Read_All(home.Path() / "missing"), vx::errors::Name_Error);
}

TEST(Files_Read, HoldsComparesWithoutReadingAnotherSize) {
  vx::test::Temp_Home home;
  const std::string big(200'000, 'y');
  vx::files::Write_Atomic(home.Path() / "file", big);
  struct Case {
    std::string bytes;
    bool holds;
  };
  // The second and third cases are one byte shorter and one byte longer than the file. The fourth
  // has the same 200'000 bytes but for the last, so the comparison has to reach the end.
  const Case cases[] = {{big, true}, {big.substr(1), false}, {big + "y", false}, {std::string(199'999, 'y') + "z", false},
                        {std::string(), false}};
  for (const Case& c : cases) EXPECT_EQ(vx::files::Holds(home.Path() / "file", c.bytes), c.holds) << c.bytes.size();
  // Absence is not emptiness: empty bytes match neither a missing file nor a directory.
  EXPECT_FALSE(vx::files::Holds(home.Path() / "missing", ""));
  std::filesystem::create_directory(home.Path() / "directory");
  EXPECT_FALSE(vx::files::Holds(home.Path() / "directory", ""));
}

}  // namespace
