/*
 * Follows a sentence to the number cells and back to codes. Encode_Text splits the text into words
 * and special characters, finds each one's code in the glossary and writes it as ten binary cells;
 * an unknown word is first appended to the glossary file under the next code. Codes come from the
 * order of the file's lines, so memory and file must agree, which the tests check by reloading.
 * The failure tests make the vector, the glossary or the disk run out and look at what is left.
 */
#include "language/coding.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "console/output_sink.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using namespace vx::lexics;
using vx::hander::Encode_Text;
using vx::test::Read_File;
using vx::test::Temp_Home;
using vx::test::Write_File;

using Vector = std::vector<long double>;

// The codes spelt by the word positions of a vector, up to the last
// position that is not all zero.
std::vector<std::int32_t> Codes(const Vector& cells) {
  // Rebuilds each number from its binary digits: cells ending in 1, 0, 1 after zeros give 5. The
  // blank has code 0, so blanks at the end of a text are dropped along with the unused positions.
  std::vector<std::int32_t> codes;
  for (int position = 0; position < Word_Positions; ++position) {
    std::int32_t code = 0;
    for (int k = 0; k < Bits; ++k) code = code * 2 + (cells[position * Bits + k] == 1.0L ? 1 : 0);
    codes.push_back(code);
  }
  while (!codes.empty() && codes.back() == 0) codes.pop_back();
  return codes;
}

// A glossary of "Bonjour", ",", "." and the blank, loaded from data/glossary.txt.
class Coding : public ::testing::Test {
 protected:
  // The first line gets code 2, so "Bonjour" is 2, "," is 3 and "." is 4; the blank is 0 without
  // being in the file. The next new word therefore gets 5.
  Coding() {
    std::filesystem::create_directory(home_.Path() / "data");
    Write_File(File(), "Bonjour\n,\n.\n");
    Reload();
  }
  std::filesystem::path File() const { return home_.Path() / "data" / "glossary.txt"; }
  // Starts from an empty record, as a restart would, so what is known afterwards comes from the
  // file and not from earlier calls.
  void Reload() {
    glossary_ = std::make_unique<Glossary_Record>();
    Load_Glossary(*glossary_, "data/glossary.txt", &sink_);
  }
  std::vector<std::int32_t> Encode(std::u16string_view text) {
    Encode_Text(input_, text, *glossary_);
    return Codes(input_);
  }
  // Throws Specification_Error for an unknown word, which the failure tests use to show that a
  // word did not enter.
  std::int32_t Code(std::u16string_view word) const { return glossary_->Code_Of(word); }

  Temp_Home home_;
  vx::console::Capture_Sink sink_;
  std::unique_ptr<Glossary_Record> glossary_;
  // Starts at 0.5, which is neither binary digit, so a cell the encoder fails to write shows up in
  // the comparisons with whole vectors.
  Vector input_ = Vector(Vector_Length, 0.5L);
};

TEST_F(Coding, ASentenceGivesItsWordsAndPunctuationInOrder) {
  EXPECT_EQ(Encode(u"Bonjour, toi."), (std::vector<std::int32_t>{2, 3, 0, 5, 4}));
  EXPECT_EQ(Read_File(File()), "Bonjour\n,\n.\ntoi\n");
  // Known words add nothing, and the codes survive a reload.
  EXPECT_EQ(Encode(u"Bonjour, toi."), (std::vector<std::int32_t>{2, 3, 0, 5, 4}));
  EXPECT_EQ(Read_File(File()), "Bonjour\n,\n.\ntoi\n");
  Reload();
  EXPECT_EQ(Encode(u"Bonjour, toi."), (std::vector<std::int32_t>{2, 3, 0, 5, 4}));
  EXPECT_EQ(Code(u"toi"), 5);
}

TEST_F(Coding, WordsAndSpecialCharacters) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> words;
  };
  // Digits and control characters vanish without ending a word: "a3b" becomes "ab", and the tab
  // joins its two neighbours. In "Il a 3 ans." the blanks on both sides of the lost digit remain,
  // hence two in a row.
  const Case cases[] = {
      {u"Bonjour", {u"Bonjour"}},
      {u"Bonjour toi", {u"Bonjour", u" ", u"toi"}},
      {u" Bonjour.", {u" ", u"Bonjour", u"."}},
      {u"Oui!!", {u"Oui", u"!", u"!"}},
      {u"Il a 3 ans.", {u"Il", u" ", u"a", u" ", u" ", u"ans", u"."}},
      {u"3 ans.", {u" ", u"ans", u"."}},
      {u"a3b.", {u"ab", u"."}},
      {u"\u00c9t\u00e9\tchaud\n", {u"\u00c9t\u00e9chaud"}},
      {u"l'\u00e9cole \u2167", {u"l", u"'", u"\u00e9cole", u" ", u"\u2167"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::int32_t> codes = Encode(c.text);
    std::vector<std::int32_t> expected;
    // Looked up after the encoding, since a new word has no code before it.
    for (const std::u16string& word : c.words) expected.push_back(Code(word));
    EXPECT_EQ(codes, expected) << vx::text::To_Utf8(c.text);
  }
  EXPECT_EQ(Read_File(File()).find("\n\n"), std::string::npos) << "an empty word never reaches the file";
}

TEST_F(Coding, EmptyAndBlankTextsLeaveEveryCellZero) {
  for (std::u16string_view text : {u"", u"   ", u"123"}) {
    Encode_Text(input_, text, *glossary_);
    EXPECT_EQ(input_, Vector(Vector_Length, 0.0L));
  }
}

TEST_F(Coding, CodeFiveIsWrittenMostSignificantDigitFirst) {
  Encode(u"toi");  // code 5
  const Vector five = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1};
  EXPECT_EQ(Vector(input_.begin(), input_.begin() + Bits), five);
  EXPECT_EQ(Vector(input_.begin() + Bits, input_.end()), Vector(Vector_Length - Bits, 0.0L));
}

TEST_F(Coding, AnEightyFirstWordIsARangeError) {
  std::u16string text;
  // Each round adds two words, "Bonjour" and ",", so forty rounds fill the 80 positions exactly
  // and the period is one too many.
  for (int i = 0; i < 40; ++i) text += u"Bonjour,";
  EXPECT_EQ(Encode(text).size(), 80u);
  EXPECT_THROW(Encode(text + u"."), vx::errors::Range_Error);
  EXPECT_EQ(Codes(input_).size(), 80u) << "the cells written so far stay";
}

TEST_F(Coding, AWordThatCannotEnterWritesNothing) {
  const std::string before = Read_File(File());
  EXPECT_THROW(Encode(std::u16string(81, u'a')), vx::errors::Length_Error);
  EXPECT_EQ(Read_File(File()), before);
  // Fills the glossary in memory only; the file keeps its three lines. Codes 5 to 1022 add 1018
  // entries to the four already there, giving 1022, and leave 1023, the largest number ten binary
  // digits hold, for one last word.
  for (std::int32_t code = 5; code < Max_Code; ++code) {
    const std::string word = "w" + std::to_string(code);
    Add_Entry(std::u16string(word.begin(), word.end()), code, *glossary_);
  }
  EXPECT_EQ(glossary_->Key_Node_Count(), 1022);
  EXPECT_EQ(Encode(u"toi"), std::vector<std::int32_t>{1023});
  EXPECT_THROW(Encode(u"moi"), vx::errors::Capacity_Error);
  EXPECT_EQ(Read_File(File()), before + "toi\n");
  EXPECT_THROW(glossary_->Code_Of(u"moi"), Specification_Error);
}

TEST_F(Coding, AFailedAppendLeavesTheGlossaryUnchanged) {
  std::filesystem::remove(File());
  // A directory in the file's place makes the append fail. The word must then stay out of memory
  // too, or it would hold a code that the file does not give back.
  std::filesystem::create_directory(File());
  EXPECT_THROW(Encode(u"toi"), vx::errors::Io_Error);
  EXPECT_THROW(Code(u"toi"), Specification_Error);
  EXPECT_EQ(glossary_->Key_Node_Count(), 4);
}

TEST_F(Coding, AWordTheDiskCannotHoldLeavesNoFragmentAndLaterCodesSurviveAReload) {
  const std::string before = Read_File(File());
  {
    // Leaves room for three more bytes, so the write can stop partway through the word. The limit
    // ends with this block, before the next word is added.
    const vx::test::File_Size_Limit disk(before.size() + 3);
    EXPECT_THROW(Encode(u"bonsoir"), vx::errors::Io_Error);
  }
  // A leftover fragment would run into the next word or take a line of its own, and the codes
  // after a reload would no longer match those in memory.
  EXPECT_EQ(Read_File(File()), before);
  EXPECT_THROW(Code(u"bonsoir"), Specification_Error);
  // The next word gets the code a restart gives it.
  EXPECT_EQ(Encode(u"toi"), std::vector<std::int32_t>{5});
  Reload();
  EXPECT_EQ(Code(u"toi"), 5);
  EXPECT_EQ(glossary_->Key_Node_Count(), 5);
}

TEST_F(Coding, ANewWordNeverJoinsAnUnfinishedLastLine) {
  // The last line has no line end. Appending straight after it would give ".toi", losing the
  // period and the new word on reload.
  Write_File(File(), "Bonjour\n,\n.");
  Reload();
  EXPECT_EQ(Encode(u"toi"), std::vector<std::int32_t>{5});
  EXPECT_EQ(Read_File(File()), "Bonjour\n,\n.\ntoi\n");
  Reload();
  EXPECT_EQ(Code(u"toi"), 5);
  EXPECT_EQ(Code(u"."), 4);
}

TEST_F(Coding, AGlossaryWithCrLfLineEndsKnowsItsWords) {
  Write_File(File(), "Bonjour\r\n,\r\n.\r\n\r\ntoi\r\n");
  Reload();
  // The carriage returns are not part of the words, and the empty line uses up no code: "toi" is
  // on the fifth line but gets 5, not 6.
  EXPECT_EQ(glossary_->Entries_By_Code(),
            (std::map<std::int32_t, std::u16string>{{0, u" "}, {2, u"Bonjour"}, {3, u","}, {4, u"."}, {5, u"toi"}}));
  EXPECT_EQ(Encode(u"Bonjour, toi."), (std::vector<std::int32_t>{2, 3, 0, 5, 4}));
  // Known words are not appended again.
  EXPECT_EQ(Read_File(File()), "Bonjour\r\n,\r\n.\r\n\r\ntoi\r\n");
}

TEST(Word_Class, GeneralCategoriesDecide) {
  using vx::text::Word_Class;
  struct Case {
    char16_t c;
    Word_Class expected;
  };
  const Case cases[] = {
      {u'a', Word_Class::Letter},       {u'\u00c9', Word_Class::Letter},  {u'\u02b0', Word_Class::Letter},  // Lm
      {u'\u2167', Word_Class::Letter},  // Nl, Roman numeral eight
      {u'\u4e00', Word_Class::Letter},  {u' ', Word_Class::Special},      {u',', Word_Class::Special},
      {u'\u0301', Word_Class::Special},  // Mn
      {u'\u00bd', Word_Class::Special},  // No
      {u'\u00ad', Word_Class::Special},  // Cf
      {u'\u20ac', Word_Class::Special},  {u'5', Word_Class::Other},        {u'\u0665', Word_Class::Other},  // Nd
      {u'\t', Word_Class::Other},       {u'\n', Word_Class::Other},       {u'\u2028', Word_Class::Other},
      {u'\u2029', Word_Class::Other},   {u'\ue000', Word_Class::Other},   {u'\xd800', Word_Class::Other},
      {u'\xfffe', Word_Class::Other},   {u'\xffff', Word_Class::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(vx::text::Word_Class_Of(c.c), c.expected) << int(c.c);
}

}  // namespace
