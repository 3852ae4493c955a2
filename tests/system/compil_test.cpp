/*
 * Checks version stamping by running vx::compil on small source trees written into a temporary
 * directory, where relative paths such as core/core_version.hpp then land. The tests go from
 * rewriting one line, through moving the version numbers on, to the whole pass: Set_Start_Date
 * fixes the moment to compare with, Find_Sources fills Specs_Found and Bodies_Found, and
 * Stamp_Specs and Stamp_Bodies then rewrite the version files of libraries with newer sources. The
 * version and the flags travel through vx::shared rather than through parameters, so a test writes
 * them there before the call. Printed text is compared too, since the functions report on standard
 * output.
 */
#include "system/compil.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/shared.hpp"
#include "core/text.hpp"
#include "system/operat.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::compil {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The tests index these eleven lines from zero: 4 is DateVersion, 5 is Version, 6 to 8 are the
// numbers and 9 is the release. Adding or moving a line here means changing those indices.
constexpr const char* Core_Header =
    "#pragma once\n"
    "\n"
    "// Stamp of the core library's version, rewritten in place by the project upgrade.\n"
    "namespace vx::core_version {\n"
    "inline constexpr const char* DateVersion = \"2026-12-17 00:00:00\" ;\n"
    "inline constexpr const char* Version = \"0.7.5a\" ;\n"
    "inline constexpr unsigned Current_Major = 0 ;\n"
    "inline constexpr unsigned Current_Minor = 7 ;\n"
    "inline constexpr unsigned Current_Revision = 5 ;\n"
    "inline constexpr char Current_Release = 'a' ;\n"
    "}  // namespace vx::core_version\n";

constexpr const char* Core_Body =
    "namespace vx::core_version::body {\n"
    "const char* DateVersion = \"2026-12-17 00:00:00\" ;\n"
    "const char* Version = \"0.7.5a\" ;\n"
    "}\n";

// Splits at line feeds. A final line feed adds no empty line, an inner empty line is kept, and an
// unterminated last line is kept because substr clamps the huge length that npos gives: "a\n\nb"
// becomes "a", "", "b".
std::vector<std::string> Lines_Of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    lines.push_back(bytes.substr(start, end - start));
    start = end == std::string::npos ? bytes.size() : end + 1;
  }
  return lines;
}

// The member home_ is built before SetUp and destroyed after TearDown, so both resets run while
// the temporary directory is current. Resetting on both sides keeps flags and versions set by one
// test from reaching the next.
class Compil : public ::testing::Test {
 protected:
  void SetUp() override { shared::testing::Reset_All(); }
  void TearDown() override { shared::testing::Reset_All(); }
  test::Temp_Home home_;
};

// The name must match as a whole identifier, so DateVersion, My_Name and Name2 are passed over.
// The matched line is kept up to one character past its '=', then the value and " ;" replace the
// rest, which drops the "-- old" remark. Without an '=' just the first character survives: "  Name
// here" becomes " V ;".
TEST_F(Compil, Change_Value_Rewrites_The_First_Line_Naming_The_Identifier) {
  struct Case {
    std::string before;
    std::string name;
    std::string value;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"a DateVersion = \"d\" ;\nb Version = \"v\" ;\n", "Version", "\"X\"",
       "a DateVersion = \"d\" ;\nb Version = \"X\" ;\n"},
      {"Current_Minor : constant := 3; -- old\nCurrent_Minor := 9;\n", "Current_Minor", "4",
       "Current_Minor : constant := 4 ;\nCurrent_Minor := 9;\n"},
      {"x\n  Name here\n", "Name", "V", "x\n V ;\n"},
      {"Name =\nlast", "Name", "V", "Name =V ;\nlast\n"},
      {"My_Name = 1 ;\nName2 = 2 ;\n", "Name", "V", "My_Name = 1 ;\nName2 = 2 ;\n"}};
  for (const Case& c : cases) {
    test::Write_File("f.txt", c.before);
    ::testing::internal::CaptureStdout();
    Change_File_Value("f.txt", c.name, c.value);
    // The message is expected even for the last case, where no line matches and the file stays as
    // it was.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Change value of " + c.name + " to " + c.value + " in f.txt ; \n");
    EXPECT_EQ(test::Read_File("f.txt"), c.after) << c.before;
  }
}

TEST_F(Compil, A_Missing_Library_File_Changes_Nothing) {
  ::testing::internal::CaptureStdout();
  // The quotes are part of the value, since the text is written as a literal. The folder nolib
  // does not exist, and the empty directory checked below shows that neither it nor a version file
  // gets created.
  Change_Value("Version", "\"1\"", "nolib");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Change value of Version to \"1\" in nolib ; \nwith filename : nolib/nolib_version.hpp\n");
  EXPECT_TRUE(fs::is_empty(home_.Path()));
}

TEST_F(Compil, Upgrades_Write_The_Stored_Version_Into_Core) {
  fs::create_directory("core");
  test::Write_File("core/core_version.hpp", Core_Header);
  Version_Record version;
  // Each field differs from the one in Core_Header and from the others, so an upgrade that wrote
  // the wrong field would show.
  version.Major = 1;
  version.Minor = 12;
  version.Revision = 3;
  version.Release = Release_Type::b;
  shared::Assign_Version(version);
  ::testing::internal::CaptureStdout();
  Upgrade_Major();
  Upgrade_Minor();
  Upgrade_Revision();
  Upgrade_Release();
  // The four upgrades print into one capture, so this looks for the last message within it.
  EXPECT_THAT(::testing::internal::GetCapturedStdout(),
              HasSubstr("Change value of Current_Release to 'b' in core ; \nwith filename : core/core_version.hpp\n"));
  const std::vector<std::string> lines = Lines_Of(test::Read_File("core/core_version.hpp"));
  // ASSERT rather than EXPECT, because the indexed reads below would run past the end of a shorter
  // vector.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[6], "inline constexpr unsigned Current_Major = 1 ;");
  EXPECT_EQ(lines[7], "inline constexpr unsigned Current_Minor = 12 ;");
  EXPECT_EQ(lines[8], "inline constexpr unsigned Current_Revision = 3 ;");
  EXPECT_EQ(lines[9], "inline constexpr char Current_Release = 'b' ;");
}

// The description flag raises Minor and zeroes Revision, and the action flag adds one to Revision.
// With both, 0.7.5 becomes 0.8.0 and then 0.8.1, with release r; action alone gives b. Without
// new_version nothing moves and the status is -1. Revision stops at 2147483646: one below still
// steps up to it with -2, while starting there leaves the number and gives -6.
TEST_F(Compil, Next_Version_Follows_The_Flags) {
  struct Case {
    bool new_version, action, description;
    std::uint32_t revision;
    std::string image;
    std::int32_t status;
  };
  const std::vector<Case> cases = {
      {true, false, true, 5, "0.8.0a", -2},       {true, true, false, 5, "0.7.6b", -2},
      {true, true, true, 5, "0.8.1r", -2},        {true, false, false, 5, "0.7.5a", -2},
      {false, true, true, 5, "0.7.5a", -1},       {true, true, false, 2147483646, "0.7.2147483646b", -6},
      {true, true, false, 2147483645, "0.7.2147483646b", -2}};
  for (const Case& c : cases) {
    shared::New_Version().Write(c.new_version);
    shared::New_Action().Write(c.action);
    shared::New_Description().Write(c.description);
    Version_Record version;
    version.Minor = 7;
    version.Revision = c.revision;
    version.Release = Release_Type::a;
    EXPECT_EQ(Next_Version(version), c.status) << c.image;
    EXPECT_EQ(version.Image(), c.image);
  }
  // New_Version is still true from the last row. Minor has the same ceiling as Revision, but
  // reaching it leaves the status at -2 instead of -6.
  Version_Record top;
  top.Minor = 2147483646;
  shared::New_Action().Write(false);
  shared::New_Description().Write(true);
  EXPECT_EQ(Next_Version(top), -2);
  EXPECT_EQ(top.Minor, 2147483646u);
}

// The first path component below the current directory names the library, however deep the file
// lies. A file directly in the root has no folder, so its name without the extension is used:
// main.cpp gives "main".
TEST_F(Compil, Library_Of_A_Found_File_Is_Its_Top_Folder) {
  const std::string root = Current_Dir();
  EXPECT_EQ(Library_Of(root + "/core/text.hpp"), "core");
  EXPECT_EQ(Library_Of(root + "/console/sub/x.cpp"), "console");
  EXPECT_EQ(Library_Of(root + "/main.cpp"), "main");
  EXPECT_EQ(Spec_File("core"), "core/core_version.hpp");
  EXPECT_EQ(Body_File("app"), "app/app_version.cpp");
}

TEST_F(Compil, Stamping_A_Tree_Moves_The_Changed_Librarys_Stamps) {
  fs::create_directories("core");
  fs::create_directories("system");
  test::Write_File("core/core_version.hpp", Core_Header);
  test::Write_File("core/core_version.cpp", Core_Body);
  test::Write_File("core/text.hpp", "#pragma once\n");
  test::Write_File("system/system_version.hpp", "inline constexpr const char* Version = \"0.7.5a\" ;\n");
  test::Write_File("system/operat.cpp", "\n");
  // Files just written would count as changed, so they are all set back an hour. With the start
  // date one minute ago, core/text.hpp, touched again below, is the one source newer than it.
  const auto now = fs::file_time_type::clock::now();
  for (const auto& entry : fs::recursive_directory_iterator(home_.Path()))
    if (entry.is_regular_file()) fs::last_write_time(entry.path(), now - std::chrono::hours(1));
  Version_Record version;
  version.Minor = 9;
  shared::Assign_Version(version);
  Set_Start_Date(std::chrono::system_clock::now() - std::chrono::minutes(1));
  fs::last_write_time("core/text.hpp", now);

  Find_Sources();
  ASSERT_TRUE(Specs_Found().Lines);
  std::vector<std::string> specs;
  for (const auto& line : *Specs_Found().Lines) specs.push_back(text::To_Utf8(line));
  const std::string root = Current_Dir();
  // Headers are listed with absolute paths whether or not they changed; the date is compared
  // later, in Stamp_Specs. The order of the search is left open.
  EXPECT_THAT(specs, ::testing::UnorderedElementsAre(root + "/core/core_version.hpp", root + "/core/text.hpp",
                                                     root + "/system/system_version.hpp"));
  ASSERT_TRUE(Specs_Found().Arguments);
  for (const std::string& argument : *Specs_Found().Arguments) EXPECT_EQ(argument, "");

  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(Stamp_Specs());
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_THAT(printed, HasSubstr("Modified filename : " + root + "/core/text.hpp\n"));
  EXPECT_THAT(printed, Not(HasSubstr("system")));
  ::testing::internal::CaptureStdout();
  // Headers and bodies are stamped in separate passes. No .cpp file is newer than the start date,
  // so this returns false and core_version.cpp keeps its old stamp although the header's has
  // moved.
  EXPECT_FALSE(Stamp_Bodies());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

  const std::vector<std::string> lines = Lines_Of(test::Read_File("core/core_version.hpp"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[2], "// Stamp of the core library's version, rewritten in place by the project upgrade.");
  EXPECT_EQ(lines[5], "inline constexpr const char* Version = \"0.9.0r\" ;");
  EXPECT_TRUE(lines[4].starts_with("inline constexpr const char* DateVersion = \"20")) << lines[4];
  // The time of the run cannot be known beforehand, so the stamp is checked by its first digits
  // and by the length of the whole line.
  EXPECT_EQ(lines[4].size(), std::string("inline constexpr const char* DateVersion = \"YYYY-MM-DD HH:MM:SS\" ;").size());
  EXPECT_EQ(test::Read_File("core/core_version.cpp"), Core_Body);
  EXPECT_EQ(test::Read_File("system/system_version.hpp"), "inline constexpr const char* Version = \"0.7.5a\" ;\n");

  // Skipping here loses nothing checked above. The option -x c++ makes the compiler treat the .hpp
  // as a source file, and -fsyntax-only keeps it from writing output.
  if (!operat::Locate_Executable("c++")) GTEST_SKIP() << "no compiler to check the stamped header";
  const auto compiled = operat::Execute_Program(
      "c++", {"-std=c++20", "-fsyntax-only", "-x", "c++", "core/core_version.hpp"}, "compile.txt");
  EXPECT_EQ(compiled.Return_Code, 0) << text::To_Utf8((*compiled.Lines)[1]);
}

// The top folder decides, so tests/core/text_test.cpp belongs to "tests" and not to core, and
// loose.cpp to "loose"; neither has a version file. Sources under build are not even found.
// Nothing is printed, and the core files stay byte for byte the same.
TEST_F(Compil, Files_Of_No_Library_Stamp_Nothing) {
  for (const char* folder : {"core", "tests/core", "bench", "build/release/core"}) fs::create_directories(folder);
  test::Write_File("core/core_version.hpp", Core_Header);
  test::Write_File("core/core_version.cpp", Core_Body);
  const auto now = fs::file_time_type::clock::now();
  for (const auto& entry : fs::recursive_directory_iterator(home_.Path()))
    if (entry.is_regular_file()) fs::last_write_time(entry.path(), now - std::chrono::hours(1));
  Set_Start_Date(std::chrono::system_clock::now() - std::chrono::minutes(1));
  // These are written after the others were set back, so they are newer than the start date and
  // would be stamped if they had a library.
  for (const char* changed : {"tests/core/text_test.cpp", "bench/core_bench.cpp", "tests/support.hpp",
                              "build/release/core/copy.hpp", "build/release/core/gen.cpp", "loose.cpp"})
    test::Write_File(changed, "\n");

  Find_Sources();
  const std::string root = Current_Dir();
  for (const auto* found : {&Specs_Found(), &Bodies_Found()})
    for (const auto& line : *found->Lines) EXPECT_FALSE(text::To_Utf8(line).starts_with(root + "/build/"));
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(Stamp_Specs());
  EXPECT_FALSE(Stamp_Bodies());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(test::Read_File("core/core_version.hpp"), Core_Header);
  EXPECT_EQ(test::Read_File("core/core_version.cpp"), Core_Body);
}

// No Set_Start_Date is called here. The header has just been written, so its age alone would not
// keep it from being stamped.
TEST_F(Compil, Without_A_Start_Date_Nothing_Is_Stamped) {
  fs::create_directories("core");
  test::Write_File("core/core_version.hpp", Core_Header);
  Find_Sources();
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(Stamp_Specs());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(test::Read_File("core/core_version.hpp"), Core_Header);
}

TEST_F(Compil, Set_Start_Date_Splits_Local_Time) {
  std::tm parts{};
  parts.tm_year = 2026 - 1900;
  parts.tm_mon = 2;
  parts.tm_mday = 4;
  parts.tm_hour = 5;
  parts.tm_min = 6;
  parts.tm_sec = 7;
  // Lets mktime work out whether daylight saving applies, so the hour stays 5 in whatever zone the
  // test runs.
  parts.tm_isdst = -1;
  const auto time = std::chrono::system_clock::from_time_t(std::mktime(&parts)) + std::chrono::milliseconds(250);
  Set_Start_Date(time);
  // The date is read back after a reset, so it must outlive Reset_All. The month counts from 1
  // there, unlike tm_mon, and 05:06:07.25 becomes 18367.25 seconds since midnight.
  shared::testing::Reset_All();
  const Date_Record start = shared::Start_Date().Read();
  EXPECT_EQ(start.Year, 2026);
  EXPECT_EQ(start.Month, 3);
  EXPECT_EQ(start.Day, 4);
  EXPECT_EQ(start.Seconds, std::chrono::seconds(5 * 3600 + 6 * 60 + 7) + std::chrono::milliseconds(250));
}

}  // namespace
}  // namespace vx::compil
