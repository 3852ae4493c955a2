/*
 * Checks how options are read from the command line and from a configuration file into tables of
 * shared records. Each source has a table that outlasts the call: later reads add to earlier ones,
 * and options read before an error stay set. For that reason the fixture resets the module around
 * each test, and the loops that must start afresh reset it in each round. In a configuration file
 * the first character of a line is the option letter and the rest is its value.
 */
#include "core/option.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "core/errors.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::option::Option_Id_Type;
using vx::option::Options_Array;

class Option_Test : public ::testing::Test {
 protected:
  void SetUp() override { vx::option::testing::Reset(); }
  void TearDown() override { vx::option::testing::Reset(); }

  // The arguments come without the program name. Nothing is reset here, so two calls in one test
  // add up.
  static Options_Array Parse(std::vector<std::string> arguments) {
    vx::option::Set_Arguments(std::move(arguments));
    return vx::option::Parse_Command_Line();
  }
  // The marker keeps an absent value apart from an empty one.
  static std::u16string Value(const Options_Array& table, Option_Id_Type id) {
    return table[id]->Parameter ? *table[id]->Parameter : u"<absent>";
  }
  static std::vector<Option_Id_Type> Set_Ones(const Options_Array& table) {
    std::vector<Option_Id_Type> set;
    // The 22 entries are number 0 and the 21 options that have a letter. The result comes in the
    // order of the enumeration and not as typed, so expected lists must be written in that order.
    for (int i = 0; i < 22; ++i)
      if (table[static_cast<Option_Id_Type>(i)]->Is_Set) set.push_back(static_cast<Option_Id_Type>(i));
    return set;
  }
  vx::test::Temp_Home home_;
};

TEST_F(Option_Test, NothingGivenNothingSet) {
  EXPECT_TRUE(Set_Ones(Parse({})).empty());
  EXPECT_TRUE(Set_Ones(vx::option::Read_Config_File(u"Config_File.txt")).empty());
}

TEST_F(Option_Test, LettersAndShapes) {
  const std::string letters = "FhqvgeAiNfmcrlnWLHuas";
  // The string follows the order of the enumeration from 1 on: F is option 1 and s is option 21.
  for (std::size_t i = 0; i < letters.size(); ++i)
    EXPECT_EQ(vx::option::Option_Of_Letter(letters[i]), static_cast<Option_Id_Type>(i + 1)) << letters[i];
  EXPECT_EQ(vx::option::Option_Of_Letter('x'), Option_Id_Type::NULL_OPTION);
  EXPECT_EQ(vx::option::Option_Of_Letter('\0'), Option_Id_Type::NULL_OPTION);
  const Options_Array table = Parse({});
  int flags = 0;
  for (const auto& record : table) flags += record->Has_Parameter ? 0 : 1;
  EXPECT_EQ(flags, 7);
  EXPECT_EQ(vx::option::Image(Option_Id_Type::SAMPLES_FILENAME), "SAMPLES_FILENAME");
}

TEST_F(Option_Test, CommandLineSyntax) {
  using enum Option_Id_Type;
  struct Case {
    std::vector<std::string> arguments;
    std::vector<Option_Id_Type> set;
    Option_Id_Type valued;
    std::u16string value;
  };
  // Flags may be joined, as in -qv. The first letter that takes a value ends the group: the rest
  // of the argument is its value, so -gqv gives qv, and if nothing is left the next argument is
  // taken whole, even when it is -q. A word without a dash and a lone dash set nothing, and the
  // last value of a repeated option wins.
  const Case cases[] = {
      {{"-qv"}, {QUIET, VERSION}, NULL_OPTION, u""},
      {{"-q", "-v"}, {QUIET, VERSION}, NULL_OPTION, u""},
      {{"-g24x80"}, {GEOMETRY}, GEOMETRY, u"24x80"},
      {{"-g", "24x80"}, {GEOMETRY}, GEOMETRY, u"24x80"},
      {{"-N", "LINUX"}, {TERM_NAME}, TERM_NAME, u"LINUX"},
      {{"-qg24x80"}, {QUIET, GEOMETRY}, GEOMETRY, u"24x80"},
      {{"-gqv"}, {GEOMETRY}, GEOMETRY, u"qv"},
      {{"-i", "-q"}, {INPUT_TEXT}, INPUT_TEXT, u"-q"},
      {{"word", "-h", "other"}, {HELP}, NULL_OPTION, u""},
      {{"-s", "a", "-s", "b"}, {STYLE}, STYLE, u"b"},
      {{"-i", "caf\xC3\xA9"}, {INPUT_TEXT}, INPUT_TEXT, u"caf\u00E9"},
      {{"-i", " x "}, {INPUT_TEXT}, INPUT_TEXT, u" x "},
      {{"-"}, {}, NULL_OPTION, u""},
  };
  for (const Case& c : cases) {
    vx::option::testing::Reset();
    const Options_Array table = Parse(c.arguments);
    EXPECT_EQ(Set_Ones(table), c.set) << c.arguments[0];
    if (c.valued != NULL_OPTION) {
      EXPECT_EQ(Value(table, c.valued), c.value) << c.arguments[0];
    }
  }
}

TEST_F(Option_Test, BadSwitchAndMissingValue) {
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(Parse({"-q", "-x"}), vx::errors::Invalid_Switch);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Invalid Switch x\n");

  // The letter shows as the character typed, in UTF-8, whole.
  struct Case {
    const char* argument;
    const char* shown;
  };
  const Case letters[] = {{"-\xC3\xA9", "\xC3\xA9"},          // é typed in a UTF-8 terminal
                          {"-q\xE2\x82\xAC", "\xE2\x82\xAC"},  // € after a known letter
                          {"-\xE9", "\xC3\xA9"},                // é typed as one Latin-1 byte
                          {"-\xC3", "\xC3\x83"}};               // a cut-off character, byte by byte
  // The euro sign shows whole although it has no Latin-1 byte. A byte that is not part of a
  // complete UTF-8 character is read as Latin-1, so E9 shows as C3 A9 and a lone C3 as C3 83.
  for (const Case& c : letters) {
    vx::option::testing::Reset();
    std::ostringstream out;
    vx::option::Set_Arguments(std::vector<std::string>{c.argument});
    EXPECT_THROW(vx::option::Parse_Command_Line(out), vx::errors::Invalid_Switch);
    EXPECT_EQ(out.str(), std::string("Invalid Switch ") + c.shown + "\n");
  }

  vx::option::testing::Reset();
  ::testing::internal::CaptureStdout();
  // The handler for the type that must not come stands first, so it would be chosen even if
  // Invalid_Switch were a kind of Spec_Error.
  try {
    Parse({"-q", "-F"});
    ADD_FAILURE() << "no error";
  } catch (const vx::errors::Invalid_Switch&) {
    ADD_FAILURE() << "wrong error";
  } catch (const vx::errors::Spec_Error&) {
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "No parameter for F\n");
  // The new argument list is empty and nothing was reset, so QUIET can come from nowhere but the
  // parse that failed at -F.
  vx::option::Set_Arguments(std::vector<std::string>{});
  EXPECT_TRUE(vx::option::Parse_Command_Line()[Option_Id_Type::QUIET]->Is_Set) << "options before the error stay";
}

TEST_F(Option_Test, BadEncodingOnTheCommandLine) {
  // The first value is a cut-off UTF-8 sequence. The second is complete, but the euro sign lies
  // outside Latin-1 and is refused as a value.
  EXPECT_THROW(Parse({"-i", "\xC3"}), vx::errors::Data_Error);
  EXPECT_THROW(Parse({"-i", "\xE2\x82\xAC"}), vx::errors::Data_Error);
}

TEST_F(Option_Test, ReadsAddUpAndShareRecords) {
  const Options_Array first = Parse({"-q"});
  const Options_Array second = Parse({"-v"});
  // The entries are pointers, so this compares addresses: both tables hold the same record. QUIET
  // therefore stays set in the second table, though just -v was given.
  EXPECT_EQ(first[Option_Id_Type::QUIET], second[Option_Id_Type::QUIET]);
  EXPECT_TRUE(second[Option_Id_Type::QUIET]->Is_Set);
  EXPECT_TRUE(second[Option_Id_Type::VERSION]->Is_Set);
}

TEST_F(Option_Test, ConfigFileLines) {
  vx::test::Write_File(home_.Path() / "Config_File.txt",
                       "# a comment\n"
                       " g99x99 ignored\n"
                       "q anything\n"
                       "g24x80\n"
                       "N LINUX\n"
                       "sone\n"
                       "stwo\n"
                       "icaf\xC3\xA9\n"
                       "e last line without end");
  // The lines that begin with # or a blank set nothing. A value is the rest of the line as it
  // stands, so N LINUX keeps its blank, while the text after the flag q is ignored. The second s
  // replaces the first, and the last line counts without a line end.
  const Options_Array table = vx::option::Read_Config_File(u"Config_File.txt");
  using enum Option_Id_Type;
  EXPECT_EQ(Set_Ones(table), (std::vector{QUIET, GEOMETRY, USERNAME, INPUT_TEXT, TERM_NAME, STYLE}));
  EXPECT_EQ(Value(table, GEOMETRY), u"24x80");
  EXPECT_EQ(Value(table, TERM_NAME), u" LINUX");
  EXPECT_EQ(Value(table, STYLE), u"two");
  EXPECT_EQ(Value(table, INPUT_TEXT), u"caf\u00E9");
  EXPECT_EQ(Value(table, USERNAME), u" last line without end");
  // The two sources have tables of their own.
  EXPECT_FALSE(Parse({})[QUIET]->Is_Set);
}

TEST_F(Option_Test, ConfigFileFailures) {
  struct Case {
    const char* content;
    Option_Id_Type set_before;
  };
  // An empty line, or nothing after a letter that needs a value, raises Range_Error. In the first
  // case q was read before the bad line; in the other two STYLE itself is already marked as set
  // when the error comes.
  for (const Case& c : {Case{"q\n\ng1x1\n", Option_Id_Type::QUIET}, Case{"q\ns\n", Option_Id_Type::STYLE},
                        Case{"s", Option_Id_Type::STYLE}}) {
    vx::option::testing::Reset();
    vx::test::Write_File(home_.Path() / "Config_File.txt", c.content);
    EXPECT_THROW(vx::option::Read_Config_File(u"Config_File.txt"), vx::errors::Range_Error) << c.content;
    // An absent file raises nothing and adds nothing, so reading one returns the table just as the
    // failed read left it.
    EXPECT_TRUE(vx::option::Read_Config_File(u"absent.txt")[c.set_before]->Is_Set) << c.content;
  }
  // C3 needs a continuation byte after it, and the parenthesis is not one.
  vx::test::Write_File(home_.Path() / "Config_File.txt", "i\xC3(\n");
  EXPECT_THROW(vx::option::Read_Config_File(u"Config_File.txt"), vx::errors::Data_Error);
}

TEST_F(Option_Test, ConfigFileNameIsNarrowedAndNeedsARegularFile) {
  // The name is narrowed to Latin-1: U+00E9 becomes the byte E9 and the euro sign becomes a blank,
  // which is why the file on disk has a blank before .txt.
  vx::test::Write_File(home_.Path() / "caf\xE9 .txt", "q\n");
  EXPECT_TRUE(vx::option::Read_Config_File(u"caf\u00E9\u20AC.txt")[Option_Id_Type::QUIET]->Is_Set);
  std::filesystem::create_directory(home_.Path() / "dir");
  // A directory counts like an absent file and raises nothing.
  EXPECT_NO_THROW(vx::option::Read_Config_File(u"dir"));
}

TEST_F(Option_Test, ConfigFileInTheStartDirectory) {
  vx::test::Write_File(home_.Path() / "Config_File.txt", "v\n");
  std::filesystem::create_directory(home_.Path() / "elsewhere");
  // The working directory moves away, yet a bare name is still looked up where the program
  // started.
  std::filesystem::current_path(home_.Path() / "elsewhere");
  EXPECT_TRUE(vx::option::Read_Config_File(u"Config_File.txt")[Option_Id_Type::VERSION]->Is_Set);
}

}  // namespace
