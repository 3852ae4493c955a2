/*
 * Checks that the shipped lexicon, samples and glossary fit the code that loads them and fit one
 * another. The lexicon is loaded once for the Shipped suite and installed as the French table,
 * against which the sample words, the organizer's object kinds and its command names are looked
 * up. The glossary test works on a copy in a temporary home and codes each sample there, so that a
 * word missing from the glossary would show as a change to the copy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/output_sink.hpp"
#include "core/files.hpp"
#include "core/langua.hpp"
#include "core/text.hpp"
#include "language/coding.hpp"
#include "language/french.hpp"
#include "tests/language/lexicon_generator.hpp"
#include "tests/support/temp_home.hpp"

namespace {

// Built from the source directory given at compile time, so the tests find the data whatever
// directory they run from.
const std::filesystem::path Data = std::filesystem::path(VX_SOURCE_DIR) / "data";

std::vector<std::string> Lines_Of(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  // Each line is copied into a string, because the views point into the text returned by Read_All,
  // which is gone after this statement.
  vx::text::For_Each_Line(vx::files::Read_All(path), [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

// Cuts at each character that is not a letter, so "l'école, oui" gives "l", "école" and "oui".
std::vector<std::u16string> Letter_Runs(std::u16string_view line) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (const char16_t c : line) {
    if (vx::text::Word_Class_Of(c) == vx::text::Word_Class::Letter) {
      word.push_back(c);
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  // A word that reaches the end of the line has no separator after it to store it.
  if (!word.empty()) words.push_back(word);
  return words;
}

// The shipped lexicon loaded once into the language table.
class Shipped : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto table = std::make_shared<vx::parole::Word_Table>(1, vx::french::Table_Entries);
    // Gives each entry an array of its own before loading, so that no two entries share one.
    for (auto& entry : *table) entry = std::make_shared<vx::parole::Word_Access_Array>(1, 0);
    vx::console::Null_Sink sink;
    tally_ = vx::french::Load_Lexicon(Data / "Lexique383.tsv", *table, &sink);
    // Installed after loading, so lookups through the language see the filled table.
    vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, table);
  }
  // Takes the table out again, so suites that run later in the same program do not find this
  // lexicon.
  static void TearDownTestSuite() { vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, nullptr); }
  static vx::french::Tally_Record tally_;
};
vx::french::Tally_Record Shipped::tally_;

TEST_F(Shipped, TheLexiconHasThePublicLayoutAndEveryClass) {
  const std::vector<std::string> lines = Lines_Of(Data / "Lexique383.tsv");
  // Stops the test here on a short file, since the next check reads the first line.
  ASSERT_GT(lines.size(), 300u);
  EXPECT_EQ(lines[0], vx::test::Lexicon_Header);
  std::set<std::string> categories;
  const std::set<std::string> commands = {"create", "help",   "list",      "switch", "root",
                                          "print",  "search", "attribute", "dump",   "word"};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // 34 tabs separate 35 columns.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 34) << i;
    const std::string form = line.substr(0, line.find('\t'));
    EXPECT_FALSE(form.empty()) << "line " << i + 1;
    EXPECT_EQ(commands.count(vx::text::To_Lower(form)), 0u) << form;
    std::size_t start = 0;
    // Each pass moves just beyond the next tab, so three passes reach the fourth column: in
    // "a\tb\tc\tD" the start goes 0, 2, 4, 6.
    for (int field = 1; field < 4; ++field) start = line.find('\t', start) + 1;
    categories.insert(line.substr(start, line.find('\t', start) - start));
  }
  for (const char* sub_coded : {"ART:def", "ART:ind", "PRO:per", "PRO:dem", "PRO:rel", "ADJ:num", "ADJ:pos"})
    EXPECT_EQ(categories.count(sub_coded), 1u) << sub_coded;
  // Classes count from 1, and each must have at least one word; slot 0 belongs to no class and
  // must stay at zero.
  for (int k = 1; k <= vx::french::Lexicon_Classes; ++k) EXPECT_GT(tally_.Counts[static_cast<std::size_t>(k)], 0) << k;
  EXPECT_EQ(tally_.Counts[0], 0);
  // The header is the one line not counted, so an entry dropped by the loader would make the total
  // too small.
  EXPECT_EQ(tally_.Total, static_cast<std::int32_t>(lines.size()) - 1);
}

TEST_F(Shipped, SamplesAreShortPunctuatedPairsOfLexiconWords) {
  const std::vector<std::string> lines = Lines_Of(Data / "samples_set.txt");
  // The samples go in pairs of lines, so an odd count would leave one without its partner.
  EXPECT_EQ(lines.size() % 2, 0u);
  EXPECT_GE(lines.size(), 40u);
  EXPECT_LE(lines.size(), 80u);
  for (const std::string& line : lines) {
    const std::u16string wide = vx::text::From_Utf8(line);
    ASSERT_FALSE(wide.empty());
    EXPECT_EQ(vx::text::Word_Class_Of(wide.back()), vx::text::Word_Class::Special) << line;
    // Needed besides the check above because the blank is also a special character.
    EXPECT_NE(wide.back(), u' ') << line;
    // The encoder drops characters of this class, so a sample holding one could not decode back to
    // itself.
    for (const char16_t c : wide) EXPECT_NE(vx::text::Word_Class_Of(c), vx::text::Word_Class::Other) << line;
    for (const std::u16string& word : Letter_Runs(wide))
      EXPECT_TRUE(vx::langua::Exist_Word(word)) << vx::text::To_Utf8(word);
  }
}

TEST_F(Shipped, TheOrganizerObjectKindsAreWordsAndItsCommandsAreNot) {
  for (const char16_t* word : {u"univers", u"animal", u"contenu", u"planning", u"plan", u"activité",
                               u"événement", u"note", u"compte", u"ligne", u"affaire", u"entreprise",
                               u"contact", u"voiture", u"maison", u"épargne", u"personnel"})
    EXPECT_TRUE(vx::langua::Exist_Word(word)) << vx::text::To_Utf8(word);
  // Different letter cases are tried because a command must not be taken for a word however it is
  // typed.
  for (const char16_t* command : {u"create", u"CREATE", u"Create", u"help", u"list", u"switch", u"root",
                                  u"print", u"search", u"attribute", u"dump", u"word"})
    EXPECT_FALSE(vx::langua::Exist_Word(command)) << vx::text::To_Utf8(command);
}

// Every sample codes with the shipped glossary alone and decodes back.
TEST(Shipped_Glossary, HoldsEveryWordOfTheSamples) {
  vx::test::Temp_Home home;
  std::filesystem::create_directory(home.Path() / "data");
  std::filesystem::copy_file(Data / "glossary.txt", home.Path() / "data" / "glossary.txt");
  const std::string before = vx::test::Read_File(home.Path() / "data" / "glossary.txt");
  vx::lexics::Glossary_Record glossary;
  vx::console::Null_Sink sink;
  vx::lexics::Load_Glossary(glossary, "data/glossary.txt", &sink);
  // Reused for all the samples, so cells left over from a longer sentence would appear as extra
  // text after a shorter one.
  std::vector<long double> cells(vx::lexics::Vector_Length);
  for (const std::string& line : Lines_Of(Data / "samples_set.txt")) {
    const std::u16string wide = vx::text::From_Utf8(line);
    vx::hander::Encode_Text(cells, wide, glossary);
    const std::u16string decoded = vx::lexics::Decode_Output(cells, glossary);
    // The decoded text runs on past the sentence, because unused positions hold code 0 and read as
    // blanks. The start must therefore match and the remainder must be blank.
    EXPECT_EQ(decoded.substr(0, wide.size()), wide);
    EXPECT_EQ(decoded.find_first_not_of(u' ', wide.size()), std::u16string::npos) << line;
  }
  // An unchanged file shows that no sample brought in a new word, since a new one would have been
  // appended.
  EXPECT_EQ(vx::test::Read_File(home.Path() / "data" / "glossary.txt"), before);
}

}  // namespace
