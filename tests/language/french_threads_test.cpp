#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/output_sink.hpp"
#include "core/langua.hpp"
#include "core/text.hpp"
#include "language/french.hpp"
#include "tests/language/lexicon_generator.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::parole::Word_Table;

// The lexicon's index files its words at the first question, which the
// organizer and a test may ask at the same moment: every thread gets the
// answer the words give, whichever of them files them.
TEST(French_Threads, TheFirstQuestionsAskedAtOnceAllFindTheWords) {
  vx::test::Temp_Home home;
  vx::test::Lexicon_Generator().Write(home.Path() / "lexicon.tsv", 3'000);
  Word_Table table(1, vx::french::Table_Entries);
  for (auto& entry : table) entry = std::make_shared<vx::parole::Word_Access_Array>(1, 0);
  vx::console::Null_Sink sink;
  vx::french::Load_Lexicon(home.Path() / "lexicon.tsv", table, &sink);
  std::vector<std::u16string> words;
  for (int k = 1; k <= vx::french::Lexicon_Classes; ++k)
    for (const auto& record : *table[k]) words.emplace_back(record->Word.Text());
  ASSERT_GT(words.size(), 1'000u);

  for (int round = 0; round < 5; ++round) {
    vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, std::make_shared<const Word_Table>(table));
    std::vector<std::thread> askers;
    for (std::size_t t = 0; t < 4; ++t)
      askers.emplace_back([&words, t] {
        for (std::size_t i = t; i < words.size(); i += 7) {
          EXPECT_TRUE(vx::langua::Exist_Word(words[i])) << vx::text::To_Utf8(words[i]);
          EXPECT_FALSE(vx::langua::Exist_Word(words[i] + u"\u00e9\u00e9\u00e9"));
        }
      });
    for (std::thread& asker : askers) asker.join();
    // A new load, whose index nobody has asked yet.
    vx::french::Load_Lexicon(home.Path() / "lexicon.tsv", table, &sink);
  }
  vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, nullptr);
}

}  // namespace
