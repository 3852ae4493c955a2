#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "console/output_sink.hpp"
#include "core/text.hpp"
#include "language/coding.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using namespace vx::lexics;

// The dialog and the organizer code sentences at the same time: a new word
// met by both still gets one code, written once, and every decoder sees
// either the glossary before a word or after it, never between.
TEST(Coding_Threads, ANewWordMetByTwoThreadsGetsOneCode) {
  vx::test::Temp_Home home;
  std::filesystem::create_directory(home.Path() / "data");
  vx::test::Write_File(home.Path() / "data" / "glossary.txt", "bonjour\n.\n");
  vx::console::Null_Sink sink;
  Glossary_Record glossary;
  Load_Glossary(glossary, "data/glossary.txt", &sink);

  std::vector<std::u16string> words;
  for (int i = 0; i < 60; ++i) {
    const std::string word = "mot" + std::string(1, static_cast<char>('a' + i % 26)) + std::string(1 + i / 26, 'z');
    words.push_back(vx::text::From_Utf8(word));
  }
  std::vector<std::thread> coders;
  for (int t = 0; t < 4; ++t)
    coders.emplace_back([&, t] {
      std::vector<long double> cells(Vector_Length);
      for (std::size_t i = 0; i < words.size(); ++i) {
        const std::u16string& word = words[(i * (t + 1) + static_cast<std::size_t>(t)) % words.size()];
        vx::hander::Encode_Text(cells, u"bonjour " + word + u".", glossary);
        EXPECT_EQ(Decode_Output(cells, glossary).substr(0, word.size() + 9), u"bonjour " + word + u".");
      }
    });
  for (std::thread& coder : coders) coder.join();

  EXPECT_EQ(glossary.Key_Node_Count(), 3 + static_cast<std::int32_t>(words.size()));  // " ", bonjour, "."
  Glossary_Record reloaded;
  Load_Glossary(reloaded, "data/glossary.txt", &sink);
  EXPECT_EQ(reloaded.Entries_By_Code(), glossary.Entries_By_Code());
}

}  // namespace
