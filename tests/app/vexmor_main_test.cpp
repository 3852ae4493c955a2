/*
 * Runs the built program as a child process with chosen arguments, environment and files, then
 * compares standard output, standard error and exit status. The expectations follow the order of
 * start-up: options and configuration first, then the greeting, the geometry, the data files and
 * at last the login. A run stops at its first failure, so a case may carry a second bad value to
 * show which check comes first. Two parts work inside the test process instead: the help text is
 * built from the application record, and the version parser is called directly.
 */
#include "app/vexmor_main.hpp"

#include <gtest/gtest.h>

#include <future>
#include <sstream>

#include "core/applic.hpp"
#include "core/errors.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::test::Program_Result;

// LANG and LOGNAME are fixed so that the output does not depend on who runs the tests. Tests of
// the greeting call Run_Program themselves, because they vary LANG.
Program_Result Vexmor(const std::vector<std::string>& arguments) {
  return vx::test::Run_Program(VEXMOR_PROGRAM, arguments, {{"LANG", "fr_FR.UTF-8"}, {"LOGNAME", "tester"}});
}

// The listing itself is checked line by line with the application record;
// here the program must print exactly what the record prints.
std::string Help_Listing() {
  // The options and parameters live outside the record, in state the whole test process shares.
  // Resetting before gives the listing a fresh start, and resetting after keeps Initialize from
  // leaking into later tests.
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
  // GoogleTest builds a new fixture for each test, so files put here are seen by that test's runs
  // alone. Several runs within one test do share the directory.
  vx::test::Temp_Home home_;
};

TEST_F(Vexmor_Test, EarlyEnds) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  const std::string help = Help_Listing();
  // Checks the in-process listing first: were it empty, a program printing nothing would pass the
  // help cases.
  ASSERT_EQ(help.rfind("Help: roroza [ Options [ Parameters ] ]\n", 0), 0u);
  // Help wins over the version in either order, also when both letters share one dash. The last
  // case shows that -v ends the run before the geometry is judged: 24x80 is refused elsewhere, yet
  // here the status is 0.
  const Case cases[] = {
      {{"-h"}, help},
      {{"-h", "-v"}, help},
      {{"-vh"}, help},
      {{"-v"}, "0.7.5a\n"},
      {{"-v", "-g", "24x80"}, "0.7.5a\n"},
  };
  for (const Case& c : cases) {
    const Program_Result result = Vexmor(c.arguments);
    EXPECT_EQ(result.Out, c.out) << c.arguments[0];
    EXPECT_EQ(result.Err, "") << c.arguments[0];
    EXPECT_EQ(result.Status, 0) << c.arguments[0];
  }
  EXPECT_TRUE(std::filesystem::is_empty(home_.Path())) << "nothing written";
}

// Refused before anything is built: no window, no thread, nothing written.
TEST_F(Vexmor_Test, GeometriesTooSmallForTheScreenAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::string minimum = " is below the minimum of 39 lines and 207 columns\n";
  // The limits are tried one at a time: 38x240 fails by one line alone, 67x206 by one column
  // alone. The last case also has the unknown style pink, but only the geometry is reported, so
  // that check comes before the style's.
  const Case cases[] = {
      {{"-q", "-g", "24x80"}, "vexmor: the geometry 24x80 (24 lines, 80 columns)" + minimum},
      {{"-q", "-g", "100"}, "vexmor: the geometry 100 (56 lines, 160 columns)" + minimum},
      {{"-q", "-g", "38x240"}, "vexmor: the geometry 38x240 (38 lines, 240 columns)" + minimum},
      {{"-q", "-g67x206"}, "vexmor: the geometry 67x206 (67 lines, 206 columns)" + minimum},
      {{"-g", "24x80", "-q", "-u", ""}, "vexmor: the geometry 24x80 (24 lines, 80 columns)" + minimum},
      {{"-q", "-g", "24x80", "-u", "0.7.6a", "-s", "pink"},
       "vexmor: the geometry 24x80 (24 lines, 80 columns)" + minimum},
  };
  for (const Case& c : cases) {
    const Program_Result result = Vexmor(c.arguments);
    EXPECT_EQ(result.Out, "") << c.arguments[2];
    EXPECT_EQ(result.Err, c.err) << c.arguments[2];
    EXPECT_EQ(result.Status, 1) << c.arguments[2];
  }
  // The upper limit has a message of its own: 83 is one line past the last value allowed, 82.
  const Program_Result too_many = Vexmor({"-q", "-g", "83x240"});
  EXPECT_EQ(too_many.Out, "");
  EXPECT_EQ(too_many.Err, "vexmor: the geometry gives 83 lines, outside 1 .. 82\n");
  EXPECT_EQ(too_many.Status, 1);
  EXPECT_TRUE(std::filesystem::is_empty(home_.Path())) << "nothing written";
}

// A terminal name no key table reads would leave the program deaf after the login.
TEST_F(Vexmor_Test, TerminalNamesWithoutAKeyTableAreRefused) {
  // The spellings differ in case and one starts with a blank, so neither may get a name past the
  // check.
  for (const std::string name : {"MS", "uncknow", " UNCKNOW"}) {
    const Program_Result result = Vexmor({"-q", "-N", name});
    EXPECT_EQ(result.Out, "") << name;
    EXPECT_NE(result.Err.find("has no key table: start with -N LINUX or -N FVWM1"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Status, 1) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(home_.Path())) << "nothing written";
}

TEST_F(Vexmor_Test, AStyleThatIsNoStyleStopsStartUp) {
  const Program_Result result = Vexmor({"-q", "-s", "pink"});
  // The refusal shows on both streams, even with -q: a short line on standard output and the
  // cause, with the name as given, on standard error.
  EXPECT_EQ(result.Out, "Style error : not an style\n");
  EXPECT_EQ(result.Err, "vexmor: no colour style named \"pink\" (vexmor -h lists them)\n");
  EXPECT_EQ(result.Status, 1);
}

// The greeting comes before the geometry is looked at, in the language of LANG.
TEST_F(Vexmor_Test, TheConsoleGreetingSpeaksTheLanguageOfLang) {
  const std::string sentence = "I come from the France !\n";
  struct Case {
    std::optional<std::string> lang;
    std::string out;
  };
  // C.UTF-8 is a known language with a greeting word of its own, so no note precedes it. Unknown
  // values get the note and the English greeting; with LANG unset, the note ends in an empty name.
  // The number of newlines after the greeting differs between the two groups and is compared
  // exactly.
  const Case cases[] = {
      {"fr_FR.UTF-8", "\n---------------------\n-- Salut \x1b[01;36mtester\x1b[00m !  --\n\n\n" + sentence},
      {"C.UTF-8", "\n---------------------\n-- Error \x1b[01;36mtester\x1b[00m !  --\n\n\n" + sentence},
      {"de_DE.UTF-8",
       "Uncknow language ; de_DE.UTF-8\n\n---------------------\n-- Hello \x1b[01;36mtester\x1b[00m !  --\n\n" +
           sentence},
      // Named as it is shown: its escape and bell as stand-ins.
      {"\x1b]2;T\x07",
       "Uncknow language ; ^[]2;T^G\n\n---------------------\n-- Hello \x1b[01;36mtester\x1b[00m !  --\n\n" +
           sentence},
      {std::nullopt,
       "Uncknow language ; \n\n---------------------\n-- Hello \x1b[01;36mtester\x1b[00m !  --\n\n" + sentence},
  };
  // The runs go side by side, and each lambda holds a reference into cases. That is sound because
  // cases is declared before runs, and the futures of std::async wait for their tasks when
  // destroyed.
  std::vector<std::future<Program_Result>> runs;
  for (const Case& c : cases)
    runs.push_back(std::async(std::launch::async, [&c] {
      return vx::test::Run_Program(VEXMOR_PROGRAM, {"-g", "24x80", "-s", "pink"},
                                   {{"LANG", c.lang}, {"LOGNAME", "tester"}});
    }));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Program_Result result = runs[i].get();
    // Without -q each option set is announced, and these lines precede the greeting. The 24x80
    // geometry then ends the run with status 1, before any login.
    EXPECT_EQ(result.Out, "GEOMETRY setted with parameter : 24x80 ; \nSTYLE setted with parameter : pink ; \n" +
                              cases[i].out)
        << i;
    EXPECT_EQ(result.Status, 1);
  }
}

TEST_F(Vexmor_Test, VersionComesFromItsFile) {
  // Three little-endian 32-bit numbers, 1, 2 and 3, then a byte 2 that prints as b: 1.2.3b. The
  // length 13 must be given, since a string built from the literal alone would stop at its first
  // zero byte.
  vx::test::Write_File(home_.Path() / "vx.shared.version", std::string("\1\0\0\0\2\0\0\0\3\0\0\0\2", 13));
  EXPECT_EQ(Vexmor({"-v"}).Out, "1.2.3b\n");
  // A configuration line holds an option without its dash, and a line starting with # is skipped.
  // With no arguments at all, the run then behaves as if given -v.
  vx::test::Write_File(home_.Path() / "Config_File.txt", "# the version, please\nv\n");
  EXPECT_EQ(Vexmor({}).Out, "1.2.3b\n");
}

TEST_F(Vexmor_Test, FailuresEndWithStatusOne) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
  };
  // What failed, in words, and never the name of a type.
  const Case cases[] = {
      {{"-x"},
       "Invalid Switch x\nException in initialization of Ridizuvav.\nSpecification Error\n",
       "vexmor: no option -x (vexmor -h lists the options)\n"},
      {{"-Z"},
       "Invalid Switch Z\nException in initialization of Ridizuvav.\nSpecification Error\n",
       "vexmor: no option -Z (vexmor -h lists the options)\n"},
      {{"-q", "-F"},
       "No parameter for F\nException in initialization of Ridizuvav.\nSpecification Error\n",
       "vexmor: no parameter for F\n"},
      {{"-u", "0.7.6"}, "Exception in To_Version when updating version.\n", "vexmor: "},
      {{"-i", "\xFF"}, "Exception in initialization of Ridizuvav.\n", "vexmor: "},
  };
  for (const Case& c : cases) {
    const Program_Result result = Vexmor(c.arguments);
    EXPECT_EQ(result.Out, c.out) << c.arguments[0];
    // Compared as a prefix, because the last two cases fix only the program's name and leave the
    // reason open. The two searches below apply to the whole text, so a C++ type name is caught
    // there too.
    EXPECT_EQ(result.Err.rfind(c.err, 0), 0U) << result.Err;
    EXPECT_EQ(result.Err.find("::"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Err.find("_Error"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Status, 1) << c.arguments[0];
  }
  EXPECT_TRUE(std::filesystem::is_empty(home_.Path())) << "nothing written";
}

// The center's threads exist by then but never started: they are halted
// without a word, and the cause is the one thing said.
TEST_F(Vexmor_Test, AMissingLexiconIsToldInWordsWithoutHaltLines) {
  // The fixture's directory has no data folder, so the lexicon is the first file found missing.
  const Program_Result result = Vexmor({"-q"});
  EXPECT_EQ(result.Out.find("halted"), std::string::npos) << result.Out;
  EXPECT_EQ(result.Err,
            "vexmor: cannot open data/Lexique383.tsv: No such file or directory (start vexmor in its top "
            "directory)\n");
  EXPECT_EQ(result.Status, 1);
}

// No samples file: the program asks for its name, and the input has ended.
TEST_F(Vexmor_Test, EndOfInputAtTheSamplesPromptEndsNormally) {
  std::filesystem::create_directory(home_.Path() / "data");
  for (const char* name : {"Lexique383.tsv", "glossary.txt"})
    std::filesystem::copy(std::filesystem::path(VEXMOR_DATA) / name, home_.Path() / "data" / name);
  const Program_Result result = Vexmor({"-q"});
  EXPECT_NE(result.Out.find("Enter samples filename : "), std::string::npos) << result.Out;
  // The position found is the start of the next search: the center must halt after the message,
  // not merely somewhere in the output.
  const std::size_t end = result.Out.find("End error : Program aborted by user\n");
  ASSERT_NE(end, std::string::npos) << result.Out;
  EXPECT_NE(result.Out.find("Center halted.", end), std::string::npos) << result.Out;
  EXPECT_EQ(result.Status, 0);
}

// A style in any case, an input text, the smallest geometry: start-up goes
// on to the login, where the closed input ends the program normally.
TEST_F(Vexmor_Test, StartUpGoesOnToTheLogin) {
  // The whole data folder is copied, samples included, so these runs pass the prompt on which the
  // previous test ends.
  std::filesystem::copy(VEXMOR_DATA, home_.Path() / "data", std::filesystem::copy_options::recursive);
  const std::vector<std::string> runs[] = {
      {"-q", "-s", " color_and_WHITE ", "-i", "two words"},
      {"-q", "-g", "39x207"},
      {"-q", "-g", "50x210", "-u", "0.7.6a"},
  };
  for (const std::vector<std::string>& arguments : runs) {
    const Program_Result result = Vexmor(arguments);
    EXPECT_EQ(result.Out.find("Style error"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("End error : Program aborted by user\n"), std::string::npos) << result.Out;
    EXPECT_EQ(result.Status, 0) << result.Err;
  }
}

TEST_F(Vexmor_Test, ABadConfigurationFileStopsStartUp) {
  vx::test::Write_File(home_.Path() / "Config_File.txt", "q\n\n");
  // Even -h gives no help here: the configuration file is read before the options are acted on,
  // and its failure ends the run.
  const Program_Result result = Vexmor({"-h"});
  EXPECT_EQ(result.Out, "Exception in initialization of Ridizuvav.\n");
  EXPECT_EQ(result.Status, 1);
}

TEST_F(Vexmor_Test, AShortVersionFileIsAnError) {
  // Three bytes are fewer than the 13 of a full stamp. The version is then an error, and nothing
  // is printed on standard output in its place.
  vx::test::Write_File(home_.Path() / "vx.shared.version", "abc");
  const Program_Result result = Vexmor({"-v"});
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(result.Err.rfind("vexmor: ", 0), 0U) << result.Err;
  EXPECT_NE(result.Err.find("vx.shared.version holds 3 bytes of "), std::string::npos) << result.Err;
  EXPECT_EQ(result.Status, 1);
}

TEST_F(Vexmor_Test, AVanishedWorkingDirectoryIsReportedNotAborted) {
  const auto gone = home_.Path() / "gone";
  std::filesystem::create_directory(gone);
  // The child inherits the working directory, so it has to be entered before it is removed.
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  const Program_Result result = Vexmor({"-v"});
  // Restored before the checks, so that the test process stands in an existing directory again
  // whatever they find.
  std::filesystem::current_path(home_.Path());
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Err.find("vexmor: "), std::string::npos) << result.Err;
}

TEST(To_Version, ReadsMajorMinorRevisionAndRelease) {
  // An empty major counts as 0, so .10.20r reads as 0.10.20r, and a field may have several digits.
  // An empty minor, as in 0..1a, is refused below, as are signs, a capital release letter and a
  // missing one.
  const std::pair<const char*, const char*> good[] = {
      {"0.8.0b", "0.8.0b"}, {"1.8.0b", "1.8.0b"}, {"5.7.6a", "5.7.6a"}, {"0.7.6a", "0.7.6a"}, {".10.20r", "0.10.20r"}};
  for (const auto& [text, image] : good) EXPECT_EQ(vx::app::To_Version(text).Image(), image) << text;
  for (const char* bad :
       {"0.8.0", "0.8.0B", "8.0b", "0.8.-1a", "-1.8.0a", "x.8.0a", "0.8.a", "0..1a", "b", "0.8.", ""}) {
    ::testing::internal::CaptureStdout();
    // The parser prints its line before it throws. Capturing anew for each text shows that every
    // refusal prints the line exactly once.
    EXPECT_THROW(vx::app::To_Version(bad), vx::errors::Range_Error) << bad;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Exception in To_Version when updating version.\n") << bad;
  }
}

}  // namespace
