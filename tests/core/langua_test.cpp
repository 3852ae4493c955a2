/*
 * Checks the word lookup over the installed languages and the way word records compare. A language
 * is a table of word classes, each an array of pointers to records; Set_Language installs a table
 * until it is replaced, and Exist_Word searches what is installed. The pointers do not own their
 * records, so the fixture keeps the records alive and takes the French table away after each test.
 */
#include "core/langua.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/errors.hpp"

namespace {

using namespace vx::langua;
using namespace vx::parole;

// Loads a French table for one test and leaves no language behind. The
// records the test makes live as long as the test.
class Langua : public ::testing::Test {
 protected:
  void TearDown() override { Set_Language(Abrv_Enum::FR, nullptr); }

  // Gives out a plain pointer that stays valid as long as records_ holds the record. Without a
  // text the word stays absent, which is not the same as an empty word. The template argument
  // picks the word class.
  template <typename Record = Nom_Record>
  Word_Access Record_Of(std::optional<std::u16string_view> text) {
    const auto record = std::make_shared<Record>();
    if (text) record->Word = *text;
    records_.push_back(record);
    return record.get();
  }
  std::shared_ptr<Word_Access_Array> Words(std::initializer_list<const char16_t*> texts) {
    // The bounds are inclusive and start at 1, so two texts fill the entries 1 and 2.
    auto words = std::make_shared<Word_Access_Array>(1, static_cast<int>(texts.size()));
    int i = 1;
    for (const char16_t* text : texts) (*words)[i++] = Record_Of(text);
    return words;
  }
  void Load(std::shared_ptr<Word_Access_Array> words) {
    auto table = std::make_shared<Word_Table>(1, 12);
    (*table)[3] = std::move(words);
    Set_Language(Abrv_Enum::FR, table);
  }

 private:
  std::vector<std::shared_ptr<French_Word_Record>> records_;
};

TEST_F(Langua, NoLanguageKnowsNoWord) {
  for (const char16_t* word : {u"maison", u""}) EXPECT_FALSE(Exist_Word(word));
}

TEST_F(Langua, ExactWordsOnly) {
  Load(Words({u"chat", u"maison"}));
  struct Case {
    const char16_t* word;
    bool known;
  };
  // Case, a trailing blank and a mere beginning such as mais each make a different word.
  const Case cases[] = {{u"maison", true}, {u"Maison", false}, {u"maison ", false}, {u"", false}, {u"mais", false}};
  for (const Case& c : cases) EXPECT_EQ(Exist_Word(c.word), c.known);
}

TEST_F(Langua, EmptyWordOnlyWhenTheLexiconHoldsOne) {
  Load(Words({u"chat", u""}));
  EXPECT_TRUE(Exist_Word(u""));
}

// Absence is the record's own state: an empty text is the empty word even
// when it points at no characters.
TEST_F(Langua, AnEmptyTextIsAWordWhereverItsCharactersAre) {
  auto words = std::make_shared<Word_Access_Array>(1, 2);
  (*words)[1] = Record_Of(u"chat");
  // A default view has a null pointer and length 0. It arrives inside a filled optional, so the
  // word is set, where std::nullopt would leave it absent.
  const Word_Access empty = Record_Of<Ver_Record>(std::u16string_view());
  (*words)[2] = empty;
  Load(words);
  EXPECT_TRUE(empty->Word.Present());
  EXPECT_TRUE(Exist_Word(u""));
  EXPECT_TRUE(Exist_Word(u"chat"));
  EXPECT_FALSE(Exist_Word(u"chien"));
}

TEST_F(Langua, AbsentEntriesAreSkippedButAWordlessRecordIsAnError) {
  auto words = Words({u"chat"});
  // Entry 2 alone is filled; the search must pass over the null entries on both sides.
  auto sparse = std::make_shared<Word_Access_Array>(1, 3);
  (*sparse)[2] = (*words)[1];
  Load(sparse);
  EXPECT_TRUE(Exist_Word(u"chat"));
  EXPECT_FALSE(Exist_Word(u"chien"));
  (*sparse)[3] = Record_Of<Ver_Record>(std::nullopt);
  Load(sparse);
  // The search meets chat in entry 2 and stops before the wordless record in entry 3. Looking for
  // chien gets that far and raises.
  EXPECT_TRUE(Exist_Word(u"chat"));
  EXPECT_THROW(Exist_Word(u"chien"), vx::errors::Reference_Error);
}

TEST_F(Langua, EveryLanguageAndClassIsSearched) {
  // The words sit in classes 1 and 10, away from the class that Load fills, and English gets a
  // table without words, so the search has to carry on past empty classes.
  auto table = std::make_shared<Word_Table>(1, 12);
  (*table)[1] = Words({u"maison"});
  (*table)[10] = Words({u"ouf"});
  Set_Language(Abrv_Enum::FR, table);
  Set_Language(Abrv_Enum::EN, std::make_shared<Word_Table>(1, 1));
  for (const char16_t* word : {u"maison", u"ouf"}) EXPECT_TRUE(Exist_Word(word));
  // TearDown clears French alone, so a test that installs English must remove it itself.
  Set_Language(Abrv_Enum::EN, nullptr);
  Set_Language(Abrv_Enum::FR, nullptr);
  EXPECT_FALSE(Exist_Word(u"maison"));
}

TEST(Parole, RecordsCarryTheirClassAndCompareByIdentity) {
  EXPECT_EQ(Nom_Record().Class, Gram_Type::NOM);
  EXPECT_EQ(Ono_Record().Class, Gram_Type::ONO);
  EXPECT_EQ(Image(Gram_Type::OTHERS_WORD), "OTHERS_WORD");
  Ver_Record a;
  Ver_Record b;
  EXPECT_EQ(a, b);  // both words absent
  const std::u16string first = u"aller";
  const std::u16string second = u"aller";
  // Equal characters taken from two strings make two different words; assigning a's word to b
  // makes them one.
  a.Word = first;
  b.Word = second;
  EXPECT_FALSE(a == b);
  b.Word = a.Word;
  EXPECT_EQ(a, b);
  // The cast selects the comparison of the base type, which can take records of two different
  // classes.
  EXPECT_FALSE(static_cast<const French_Word_Record&>(a) == Adj_Record());
}

}  // namespace
