#include "app/vexmor_main.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "core/applic.hpp"
#include "core/errors.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::test::Program_Result;

Program_Result Vexmor(const std::vector<std::string>& arguments) {
  return vx::test::Run_Program(VEXMOR_PROGRAM, arguments, {{"LANG", "fr_FR.UTF-8"}, {"LOGNAME", "tester"}});
}

// The listing itself is checked line by line with the application record;
// here the program must print exactly what the record prints.
std::string Help_Listing() {
  vx::option::testing::Reset();
  vx::params::testing::Reset();
  vx::applic::Applic_Record record;
  std::ostringstream out;
  record.Initialize(out);
  record.Help(out);
  vx::option::testing::Reset();
  vx::params::testing::Reset();
  return out.str();
}

class Vexmor_Test : public ::testing::Test {
 protected:
  vx::test::Temp_Home home_;
};

TEST_F(Vexmor_Test, EarlyEnds) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  const std::string help = Help_Listing();
  ASSERT_EQ(help.rfind("Help: roroza [ Options [ Parameters ] ]\n", 0), 0u);
  const Case cases[] = {
      {{"-h"}, help},
      {{"-h", "-v"}, help},
      {{"-vh"}, help},
      {{"-v"}, "0.7.5a\n"},
      {{}, ""},
      {{"-q", "-g", "24x80"}, ""},
      {{"-g", "24x80", "-q", "-u", ""}, ""},
      {{"-r", "-g24x80"}, "GEOMETRY setted with parameter : 24x80 ; \nREUSE setted without parameter.\n"},
      {{"-u", "0.7.6a"}, "UPDATE setted with parameter : 0.7.6a ; \n"},
  };
  for (const Case& c : cases) {
    const Program_Result result = Vexmor(c.arguments);
    const std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(result.Out, c.out) << what;
    EXPECT_EQ(result.Err, "") << what;
    EXPECT_EQ(result.Status, 0) << what;
  }
  EXPECT_TRUE(std::filesystem::is_empty(home_.Path())) << "nothing written";
}

TEST_F(Vexmor_Test, VersionComesFromItsFile) {
  vx::test::Write_File(home_.Path() / "vx.shared.version", std::string("\1\0\0\0\2\0\0\0\3\0\0\0\2", 13));
  EXPECT_EQ(Vexmor({"-v"}).Out, "1.2.3b\n");
  vx::test::Write_File(home_.Path() / "Config_File.txt", "# the version, please\nv\n");
  EXPECT_EQ(Vexmor({}).Out, "1.2.3b\n");
}

TEST_F(Vexmor_Test, FailuresEndWithStatusOne) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
    std::string error_name;
  };
  const Case cases[] = {
      {{"-x"},
       "Invalid Switch x\nException in initialization of Ridizuvav.\nSpecification Error\n",
       "Invalid_Switch"},
      {{"-q", "-F"},
       "No parameter for F\nException in initialization of Ridizuvav.\nSpecification Error\n",
       "Spec_Error"},
      {{"-u", "0.7.6"}, "Exception in To_Version when updating version.\n", "Range_Error"},
      {{"-i", "\xFF"}, "Exception in initialization of Ridizuvav.\n", "Data_Error"},
  };
  for (const Case& c : cases) {
    const Program_Result result = Vexmor(c.arguments);
    EXPECT_EQ(result.Out, c.out) << c.arguments[0];
    EXPECT_NE(result.Err.find(c.error_name), std::string::npos) << result.Err;
    EXPECT_EQ(result.Status, 1) << c.arguments[0];
  }
  EXPECT_TRUE(std::filesystem::is_empty(home_.Path())) << "nothing written";
}

TEST_F(Vexmor_Test, ABadConfigurationFileStopsStartUp) {
  vx::test::Write_File(home_.Path() / "Config_File.txt", "q\n\n");
  const Program_Result result = Vexmor({"-h"});
  EXPECT_EQ(result.Out, "Exception in initialization of Ridizuvav.\n");
  EXPECT_EQ(result.Status, 1);
}

TEST_F(Vexmor_Test, AShortVersionFileIsAnError) {
  vx::test::Write_File(home_.Path() / "vx.shared.version", "abc");
  const Program_Result result = Vexmor({"-v"});
  EXPECT_EQ(result.Out, "");
  EXPECT_NE(result.Err.find("End_Error"), std::string::npos);
  EXPECT_EQ(result.Status, 1);
}

TEST_F(Vexmor_Test, AVanishedWorkingDirectoryIsReportedNotAborted) {
  const auto gone = home_.Path() / "gone";
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  const Program_Result result = Vexmor({"-v"});
  std::filesystem::current_path(home_.Path());
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Err.find("vexmor: "), std::string::npos) << result.Err;
}

TEST(To_Version, ReadsMinorRevisionAndRelease) {
  const std::pair<const char*, const char*> good[] = {
      {"0.8.0b", "0.8.0b"}, {"1.8.0b", "0.8.0b"}, {"5.7.6a", "0.7.6a"}, {"0.7.6a", "0.7.6a"}, {".10.20r", "0.10.20r"}};
  for (const auto& [text, image] : good) EXPECT_EQ(vx::app::To_Version(text).Image(), image) << text;
  for (const char* bad : {"0.8.0", "0.8.0B", "8.0b", "0.8.-1a", "0.8.a", "0..1a", "b", "0.8.", ""}) {
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(vx::app::To_Version(bad), vx::errors::Range_Error) << bad;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Exception in To_Version when updating version.\n") << bad;
  }
}

}  // namespace
