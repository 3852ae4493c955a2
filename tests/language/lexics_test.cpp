/*
 * Checks the glossary, which maps words to codes and codes to words through two trees, and the
 * decoding of network output with it. The Glossary fixture loads files from a temporary home and
 * captures the progress text; the later tests build a Glossary_Record by hand with Add_Entry. Code
 * 0 is the blank that loading adds itself, code 1 stays unused, and file words run from 2 to 1023.
 */
#include "language/lexics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/output_sink.hpp"
#include "core/errors.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using namespace vx::lexics;
using vx::test::Temp_Home;
using vx::test::Write_File;

// A glossary loaded from Bytes in a temporary home; the progress is kept.
class Glossary : public ::testing::Test {
 protected:
  void Load(const std::string& bytes) {
    Write_File(home_.Path() / "glossary.txt", bytes);
    Load_Glossary(glossary_, "glossary.txt", &sink_);
  }
  static std::string Lines(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += "w" + std::to_string(i) + "\n";
    return bytes;
  }

  Temp_Home home_;
  vx::console::Capture_Sink sink_;
  Glossary_Record glossary_;
};

TEST_F(Glossary, AnEmptyFileHoldsOnlyTheBlank) {
  Load("");
  EXPECT_EQ(glossary_.Key_Node_Count(), 1);
  EXPECT_EQ(glossary_.Word_Of(0), u" ");
  EXPECT_EQ(glossary_.Code_Of(u" "), 0);
  EXPECT_EQ(sink_.Take(), "Loading glossary.txt, please wait...\nLoading 1\nPlease wait...Done.\n");
}

TEST_F(Glossary, FileWordsTakeCodesFromTwoInFileOrder) {
  // Empty lines take no code, but the line of three blanks is a word and takes 4. The last word
  // counts even without a line feed.
  Load("chat\n\n\nchien\n   \noiseau");
  EXPECT_EQ(glossary_.Entries_By_Code(),
            (std::map<std::int32_t, std::u16string>{{0, u" "}, {2, u"chat"}, {3, u"chien"}, {4, u"   "}, {5, u"oiseau"}}));
  EXPECT_EQ(glossary_.Key_Node_Count(), 5);
  EXPECT_THROW(glossary_.Word_Of(1), Specification_Error);
  EXPECT_THROW(glossary_.Code_Of(u"Chat"), Specification_Error);
  EXPECT_EQ(sink_.Take(),
            "Loading glossary.txt, please wait...\n\r 1\r 2\r 3\r 4Loading 1\n\r 2\r 3\r 4\r 5Please wait...Done.\n");
}

TEST_F(Glossary, AWordTwiceDecodesFromBothCodesAndEncodesToOne) {
  Load("chat\nchien\nchat\n");
  EXPECT_EQ(glossary_.Word_Of(2), u"chat");
  EXPECT_EQ(glossary_.Word_Of(4), u"chat");
  const std::int32_t code = glossary_.Code_Of(u"chat");
  // Either code is accepted, so callers must not rely on which of the two a repeated word encodes
  // to.
  EXPECT_TRUE(code == 2 || code == 4) << code;
  // Four entries were added, the blank included, but the word tree has one node each for the
  // blank, chat and chien.
  EXPECT_EQ(glossary_.Count(), 4);
  EXPECT_EQ(glossary_.Word_Node_Count(), 3);
}

TEST_F(Glossary, TheLastCodeIs1023) {
  // Codes 2 to 1023 leave room for exactly 1022 file words; the blank brings the code tree to 1023
  // nodes.
  Load(Lines(1022));
  EXPECT_EQ(glossary_.Word_Of(1023), u"w1021");
  EXPECT_EQ(glossary_.Key_Node_Count(), 1023);
}

TEST_F(Glossary, UnloadableFilesNameTheFileAndLineAndLeaveTheGlossaryEmpty) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const std::string long_word(81, 'a');
  // The reported line counts empty lines too, hence 3 for the word after the gap.
  const Case cases[] = {
      {"chat\n" + long_word + "\n", "glossary.txt:2: a word longer than 80 characters"},
      {"chat\n\nch\xE9vre\n", "glossary.txt:3: not UTF-8 text"},
      {Lines(1023), "glossary.txt:1023: more than 1022 words"},
  };
  for (const Case& c : cases) {
    // Starts empty in each round, so a load that wrongly succeeds fails the comparison below.
    std::string message;
    try {
      Load(c.bytes);
    } catch (const std::exception& error) {
      message = error.what();
    }
    EXPECT_EQ(message, c.message);
    // Not even the blank may remain after a failed load.
    EXPECT_EQ(glossary_.Key_Node_Count(), 0);
  }
}

TEST_F(Glossary, AMissingFileIsANameError) {
  try {
    Load_Glossary(glossary_, "glossary.txt", &sink_);
    FAIL();
  } catch (const vx::errors::Name_Error& error) {
    EXPECT_EQ(std::string(error.what()), "cannot open glossary.txt: No such file or directory");
  }
  std::filesystem::create_directory(home_.Path() / "data");
  // A directory exists but cannot be read as a glossary, so it raises a different error from a
  // missing name.
  EXPECT_THROW(Load_Glossary(glossary_, "data", &sink_), vx::errors::Use_Error);
}

TEST_F(Glossary, WordsOfEightyCharactersLoad) {
  const std::u16string word(80, u'\u00e9');
  std::string bytes;
  // The word is 160 bytes long but 80 characters, the longest allowed.
  for (int i = 0; i < 80; ++i) bytes += "\xC3\xA9";
  Load(bytes + "\n");
  EXPECT_EQ(glossary_.Code_Of(word), 2);
}

TEST(Lexics, WordOrderIsCodeUnitOrder) {
  struct Case {
    std::u16string left, right;
    bool less, greater;
  };
  const Case cases[] = {
      {u"chat", u"chats", true, false}, {u"Z", u"a", true, false},   {u"z", u"\u00e9", true, false},
      {u"b", u"a", false, true},        {u"mot", u"mot", false, false}, {u"", u" ", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Word_Less(c.left, c.right), c.less);
    EXPECT_EQ(Word_Greater(c.left, c.right), c.greater);
  }
  EXPECT_THROW(Word_Less(std::u16string(81, u'a'), u"a"), vx::errors::Length_Error);
}

TEST(Lexics, AddEntryKeepsTheFirstOfEachWordAndEachCode) {
  Glossary_Record glossary;
  Add_Entry(u"chat", 2, glossary);
  Add_Entry(u"chat", 3, glossary);   // word present: only the code tree grows
  Add_Entry(u"chien", 3, glossary);  // code present: only the word tree grows
  EXPECT_EQ(glossary.Code_Of(u"chat"), 2);
  EXPECT_EQ(glossary.Code_Of(u"chien"), 3);
  EXPECT_EQ(glossary.Word_Of(3), u"chat");
  // Each tree has two nodes by now, yet the count is 3: it rises for an addition that reaches only
  // one of the trees.
  EXPECT_EQ(glossary.Count(), 3);
}

TEST(Lexics, AFullGlossaryRefusesBeforeTouchingEitherTree) {
  Glossary_Record glossary;
  for (std::int32_t code = 0; code < Max_Code; ++code) {
    const std::string name = "w" + std::to_string(code);
    Add_Entry(std::u16string(name.begin(), name.end()), code, glossary);
  }
  EXPECT_EQ(glossary.Count(), 1023);
  // Both the word and the code are new, so the two lookups below would reveal a change to either
  // tree.
  EXPECT_THROW(Add_Entry(u"nouveau", 2000, glossary), vx::errors::Capacity_Error);
  EXPECT_THROW(glossary.Code_Of(u"nouveau"), Specification_Error);
  EXPECT_THROW(glossary.Word_Of(2000), Specification_Error);
}

TEST(Lexics, DecodingStopsAtTheFirstUnknownCode) {
  Glossary_Record glossary;
  Add_Entry(u" ", 0, glossary);
  Add_Entry(u"oui", 5, glossary);
  std::vector<long double> output(Vector_Length, 0.0L);
  // All digits 0 give code 0 in each of the 80 positions, hence 80 blanks.
  EXPECT_EQ(Decode_Output(output, glossary), std::u16string(80, u' '));
  // Code 5 in the second position, then code 1, which no word has.
  output[Bits + 7] = 1.0L;
  output[Bits + 9] = 1.0L;
  output[2 * Bits + 9] = 1.0L;
  EXPECT_EQ(Decode_Output(output, glossary), u" oui");
  // The lowest digit of the first position makes its code 1, so decoding ends before any word is
  // written.
  output[9] = 1.0L;
  EXPECT_EQ(Decode_Output(output, glossary), u"");
  // Only exactly 1.0 is a 1 digit.
  output.assign(Vector_Length, 0.0L);
  // Were these digits rounded or tested for being nonzero, they would spell code 5 and give "oui"
  // in the second position.
  output[Bits + 7] = 0.999L;
  output[Bits + 9] = 2.0L;
  EXPECT_EQ(Decode_Output(output, glossary), std::u16string(80, u' '));
  EXPECT_THROW(Decode_Output(std::vector<long double>(Vector_Length - 1), glossary), vx::errors::Range_Error);
}

}  // namespace
