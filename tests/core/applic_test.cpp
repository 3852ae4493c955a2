/*
 * Runs the start-up of the settings record against a temporary home directory. A test sets the
 * arguments, may write a configuration file, calls Initialize, and then reads the merged result
 * through Get_Parameter, Lines, Columns, the help text or the summary. A setting from the command
 * line wins over the same one from the file. The arguments and the option table live outside the
 * record and outlast a call, so tests that start over call Reset between rounds.
 */
#include "core/applic.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "core/errors.hpp"
#include "tests/support/settings_tables.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::params::Parameter_Id_Type;

// Member order matters: home_ is built before record_ and destroyed after it, so the directory is
// there for the record's whole life.
class Applic_Test : public vx::test::Settings_Tables_Test {
 protected:
  // Initialize with these arguments; what it printed.
  std::string Initialize(std::vector<std::string> arguments) {
    // Has to come before Initialize, which takes no arguments itself and finds them through this
    // shared list.
    vx::option::Set_Arguments(std::move(arguments));
    std::ostringstream out;
    record_.Initialize(out);
    return out.str();
  }
  std::string Help() const {
    std::ostringstream out;
    record_.Help(out);
    return out.str();
  }
  std::string Summary() const {
    std::ostringstream out;
    vx::applic::Print_Parameters(record_, out);
    return out.str();
  }
  // Config_File.txt directly under the home is the file read when no -F is given, so the name must
  // stay exactly this.
  void Config(const std::string& content) const { vx::test::Write_File(home_.Path() / "Config_File.txt", content); }

  vx::test::Temp_Home home_;
  vx::applic::Applic_Record record_;
};

TEST_F(Applic_Test, NothingGiven) {
  EXPECT_EQ(Initialize({}), "");
  // Ids 1 to 21 are present but not set, which differs from an absent entry: asking for an absent
  // one throws Reference_Error.
  for (int i = 1; i < 22; ++i) EXPECT_FALSE(record_.Get_Parameter(static_cast<Parameter_Id_Type>(i)).Is_Set);
  // 67 by 240 applies when no geometry is given at all; a geometry text without an "x" falls back
  // to 56 by 160 instead.
  EXPECT_EQ(record_.Lines(), 67);
  EXPECT_EQ(record_.Columns(), 240);
  EXPECT_EQ(Summary(), "");
  EXPECT_FALSE(record_.Options[vx::option::Option_Id_Type::HELP]);
}

TEST_F(Applic_Test, BeforeInitializeEveryEntryIsAbsent) {
  EXPECT_THROW(record_.Get_Parameter(Parameter_Id_Type::HELP), vx::errors::Reference_Error);
  EXPECT_THROW(record_.Lines(), vx::errors::Reference_Error);
  EXPECT_THROW(Help(), vx::errors::Reference_Error);
  Initialize({});
  EXPECT_THROW(record_.Get_Parameter(Parameter_Id_Type::NULL_PARAMETER), vx::errors::Reference_Error);
}

TEST_F(Applic_Test, Geometry) {
  struct Case {
    std::vector<std::string> arguments;
    const char* config;
    int lines;   // 0: Range_Error
    int columns;
  };
  // The text is cut at the first lower-case "x", and each half is judged alone when asked for.
  // "100" and "24X80" have no such "x" and give 56 by 160. "2x3x4" gives 2 lines, but "3x4" is no
  // number, so Columns throws. "16#A#x1_0" is 10 by 10, as based numbers and underscores are
  // accepted. 82 by 320 passes, while 100 lines or 400 columns do not.
  const Case cases[] = {
      {{"-g", "24x80"}, nullptr, 24, 80},   {{}, "g24x80\n", 24, 80},         {{"-g", "100"}, nullptr, 56, 160},
      {{"-g", "100x100"}, nullptr, 0, 100}, {{"-g", "24x400"}, nullptr, 24, 0}, {{"-g", "24X80"}, nullptr, 56, 160},
      {{"-g", "x80"}, nullptr, 0, 80},      {{"-g", "24x"}, nullptr, 24, 0},    {{"-g", " 24 x 80 "}, nullptr, 24, 80},
      {{"-g", "0x0"}, nullptr, 0, 0},       {{"-g", "82x320"}, nullptr, 82, 320}, {{}, "g30x90\n", 30, 90},
      {{"-g", "24x80"}, "g30x90\n", 24, 80}, {{"-g", "2x3x4"}, nullptr, 2, 0},  {{"-g", "16#A#x1_0"}, nullptr, 10, 10},
  };
  for (const Case& c : cases) {
    Reset();
    std::filesystem::remove(home_.Path() / "Config_File.txt");
    if (c.config) Config(c.config);
    // Must succeed even for a bad geometry: the range error appears only when Lines or Columns is
    // called.
    Initialize(c.arguments);
    // A case without arguments must have a config text, as a std::string cannot be built from a
    // null pointer. A case with arguments needs at least two.
    const std::string what = c.arguments.empty() ? c.config : c.arguments[1];
    if (c.lines) {
      EXPECT_EQ(record_.Lines(), c.lines) << what;
    } else {
      EXPECT_THROW(record_.Lines(), vx::errors::Range_Error) << what;
    }
    if (c.columns) {
      EXPECT_EQ(record_.Columns(), c.columns) << what;
    } else {
      EXPECT_THROW(record_.Columns(), vx::errors::Range_Error) << what;
    }
  }
  // "g" has no "x" and yields the fallback; "gx" does have one, so "g" is read as a number and
  // fails.
  EXPECT_EQ(vx::applic::Geometry_Lines(u"g"), 56);
  EXPECT_THROW(vx::applic::Geometry_Lines(u"gx"), vx::errors::Range_Error);
}

TEST_F(Applic_Test, CommandLineWinsWithItsTexts) {
  Config("g30x90\nsstyle\n");
  Initialize({"-g", "24x80"});
  const auto geometry = record_.Get_Parameter(Parameter_Id_Type::GEOMETRY);
  EXPECT_EQ(*geometry.Value, u"24x80");
  // The description travels with the winning value: it says "term geometry" here, but "terminal
  // geometry" in the help when nothing is given.
  EXPECT_EQ(*geometry.Description, u"Descibe the term geometry ; (ex : 24x80)");
  // Only the file sets this one. Its line "sstyle" is the option letter s followed directly by the
  // value "style".
  const auto style = record_.Get_Parameter(Parameter_Id_Type::STYLE);
  EXPECT_EQ(*style.Value, u"style");
  EXPECT_EQ(*style.Description, u"style");
  // The kit holds the configuration records themselves.
  EXPECT_EQ(record_.Kit.Params[Parameter_Id_Type::GEOMETRY], vx::params::Config_File_Kit()[Parameter_Id_Type::GEOMETRY]);
  const std::string help = Help();
  EXPECT_NE(help.find("-g : Descibe the term geometry ; (ex : 24x80) => String\n"), std::string::npos);
  EXPECT_NE(help.find("-f : Samples_Filename => Wide_String\n"), std::string::npos);
}

TEST_F(Applic_Test, OtherConfigFileReplacesTheDefault) {
  Config("q\n");
  vx::test::Write_File(home_.Path() / "other.txt", "v\n");
  // Naming another file means the default one is not read at all, so its "q" has no effect. The -F
  // option itself also counts as a set parameter.
  Initialize({"-F", "other.txt"});
  EXPECT_FALSE(record_.Get_Parameter(Parameter_Id_Type::QUIET).Is_Set);
  EXPECT_TRUE(record_.Get_Parameter(Parameter_Id_Type::VERSION).Is_Set);
  EXPECT_TRUE(record_.Get_Parameter(Parameter_Id_Type::CONFIG_FILENAME).Is_Set);
}

TEST_F(Applic_Test, HelpListing) {
  Initialize({});
  // Compared character by character, including the blank left after "=>" for options that take no
  // value and the indented second line of styles.
  const std::string expected =
      "Help: roroza [ Options [ Parameters ] ]\n"
      "Help: Options : \n"
      "-F : Configuration filename => Wide_String\n"
      "-h : print this message => \n"
      "-q : quiet option => \n"
      "-v : print the version => \n"
      "-g : Descibe the terminal geometry ; (ex : 24x80) => String\n"
      "-e : user name => String\n"
      "-A : remote address => String\n"
      "-i : input text => Wide_String\n"
      "-N : Terminal name => String\n"
      "-f : Samples_Filename => Wide_String\n"
      "-m : Max_Epochs => Integer\n"
      "-c : Converged => Real\n"
      "-r : Reuse => \n"
      "-l : Train => \n"
      "-n : Num_Samples => Integer\n"
      "-W : Line_Width => integer\n"
      "-L : Words_Max => integer\n"
      "-H : Num_hidden => integer\n"
      "-u : update => string\n"
      "-a : As server => \n"
      "-s : style => string : Black_And_White, Black_And_Color, Color_And_White\n"
      "                       White_And_Color, Color_And_Color, White_And_White\n";
  EXPECT_EQ(Help(), expected);
}

TEST_F(Applic_Test, SummaryInParameterOrder) {
  Initialize({"-g", "24x80", "-q"});
  // Order follows the parameter ids, not the arguments: -g came first, yet QUIET is printed first.
  // Parameters that are not set are left out.
  EXPECT_EQ(Summary(),
            "QUIET setted without parameter.\n"
            "GEOMETRY setted with parameter : 24x80 ; \n");
}

TEST_F(Applic_Test, ErrorsAreAnnouncedAndPassedOn) {
  struct Case {
    std::vector<std::string> arguments;
    const char* config;
  };
  // Four ways to fail: an unknown switch, a switch lacking its value, an empty line in the file,
  // and the byte 0xFF, which cannot occur in UTF-8.
  for (const Case& c : {Case{{"-x"}, nullptr}, Case{{"-F"}, nullptr}, Case{{}, "q\n\n"}, Case{{"-i", "\xFF"}, nullptr}}) {
    Reset();
    // Without this, the file with the empty line would still be there for the last case, which
    // could then fail for the wrong reason.
    std::filesystem::remove(home_.Path() / "Config_File.txt");
    if (c.config) Config(c.config);
    vx::option::Set_Arguments(c.arguments);
    std::ostringstream out;
    ::testing::internal::CaptureStdout();
    // Stdout is captured because some errors, such as a bad switch, print their own message there;
    // the stream passed in gets just the general announcement.
    EXPECT_ANY_THROW(record_.Initialize(out));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.str(), "Exception in initialization of Ridizuvav.\n");
  }
}

TEST_F(Applic_Test, SettingsMergedBeforeAnErrorStay) {
  vx::option::Set_Arguments({"-q", "-x"});
  std::ostringstream out;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(record_.Initialize(out), vx::errors::Invalid_Switch);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Invalid Switch x\n");

  // The option read before the bad one stays set in the command-line
  // table; the kit is left as it was, not half merged.
  vx::option::Set_Arguments(std::vector<std::string>{});
  // The argument list is empty by now, so this parse adds nothing and QUIET can only be left from
  // the failed run.
  EXPECT_TRUE(vx::option::Parse_Command_Line()[vx::option::Option_Id_Type::QUIET]->Is_Set);
  EXPECT_THROW(record_.Get_Parameter(Parameter_Id_Type::QUIET), vx::errors::Reference_Error);

  // A bad configuration file: nothing reaches the kit, and the command line
  // read before it stays read.
  Reset();
  Config("q\n\n");
  vx::option::Set_Arguments(std::vector<std::string>{"-i", "text"});
  EXPECT_THROW(record_.Initialize(out), vx::errors::Range_Error);
  EXPECT_THROW(record_.Get_Parameter(Parameter_Id_Type::QUIET), vx::errors::Reference_Error);
  EXPECT_TRUE(vx::option::Parse_Command_Line()[vx::option::Option_Id_Type::INPUT_TEXT]->Is_Set);
}

TEST_F(Applic_Test, OptionsToParametersUnsetsAndCopies) {
  vx::params::Parameters_Kit_Record_Type kit;
  kit.Params = vx::params::Command_Line_Kit();
  // Set beforehand to show that an option missing from the command line clears the flag in the
  // kit, not just leaves it alone.
  kit.Params[Parameter_Id_Type::HELP]->Is_Set = true;
  vx::option::Set_Arguments({"-i", "text"});
  const auto options = vx::option::Parse_Command_Line();
  vx::applic::Options_To_Parameters(kit, options);
  EXPECT_FALSE(kit.Params[Parameter_Id_Type::HELP]->Is_Set);
  EXPECT_EQ(*kit.Params[Parameter_Id_Type::INPUT_TEXT]->Value, u"text");
  // Same letters but a different object: the kit gets its own copy of the text.
  EXPECT_NE(kit.Params[Parameter_Id_Type::INPUT_TEXT]->Value, options[vx::option::Option_Id_Type::INPUT_TEXT]->Parameter);
}

}  // namespace
