/*
 * Checks the greeting in its two forms, the paced console lines and the centred box text, and the
 * reading of the language from a locale string. The console tests go through Greet, which collects
 * the text in a string and records each requested wait without sleeping, so pacing is compared as
 * data and the tests run at full speed.
 */
#include "app/greeting.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/text.hpp"

namespace {

using std::chrono::milliseconds;
using vx::app::Language_Type;

TEST(Read_Language, TheLanguagePart) {
  struct Case {
    const char* lang;
    std::optional<Language_Type> language;
  };
  // The language ends at an underscore, dot or at sign, and blanks and letter case do not matter.
  // The whole part must match, so "french" and "fra_FR" give nothing, as does the empty part of
  // "_FR".
  const Case cases[] = {
      {"fr_FR.UTF-8", Language_Type::FR}, {"FR", Language_Type::FR},      {"en_GB.UTF-8", Language_Type::EN},
      {"En", Language_Type::EN},          {"C ", Language_Type::C},        {" c", Language_Type::C},
      {"C", Language_Type::C},            {"C.UTF-8", Language_Type::C},   {"", std::nullopt},
      {"de_DE", std::nullopt},            {"  ", std::nullopt},            {"POSIX", std::nullopt},
      {"fr.ISO-8859-1", Language_Type::FR}, {"en@euro", Language_Type::EN}, {"french", std::nullopt},
      {"fra_FR", std::nullopt},           {"_FR", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(vx::app::Read_Language(c.lang), c.language) << '"' << c.lang << '"';
}

struct Greeting {
  std::string text;
  std::vector<milliseconds> waits;
};

Greeting Greet(Language_Type language, std::string_view logname, bool full_waits) {
  Greeting g;
  std::ostringstream out;
  vx::app::Console_Greeting(out, language, logname, [&](milliseconds span) { g.waits.push_back(span); }, full_waits);
  g.text = out.str();
  return g;
}

TEST(Console_Greeting, LinesByLanguage) {
  const std::string sentence = "I come from the France !\n";
  struct Case {
    Language_Type language;
    const char* logname;
    std::string text;
  };
  // The dashes span the visible line: 15 characters plus the name, so 18 for "ann" and 15 for no
  // name, with the colour sequences not counted. English has one blank line before the sentence,
  // the others two.
  const Case cases[] = {
      {Language_Type::EN, "ann",
       "\n------------------\n-- Hello \x1b[01;36mann\x1b[00m !  --\n\n" + sentence},
      {Language_Type::FR, "ann",
       "\n------------------\n-- Salut \x1b[01;36mann\x1b[00m !  --\n\n\n" + sentence},
      {Language_Type::C, "", "\n---------------\n-- Error \x1b[01;36m\x1b[00m !  --\n\n\n" + sentence},
  };
  for (const Case& c : cases) EXPECT_EQ(Greet(c.language, c.logname, true).text, c.text) << c.logname;
}

TEST(Console_Greeting, PacedForAReader) {
  const Greeting full = Greet(Language_Type::EN, "ann", true);
  milliseconds total{0};
  for (const milliseconds span : full.waits) total += span;
  EXPECT_EQ(total, milliseconds(2400));
  EXPECT_EQ(full.waits.front(), milliseconds(100));
  EXPECT_EQ(full.waits.back(), milliseconds(1000));
  // Again from the main menu: only the sentence is typed out slowly.
  const Greeting again = Greet(Language_Type::EN, "ann", false);
  EXPECT_EQ(again.text, full.text);
  // 24 waits match the sentence's 24 characters before its newline: 600 ms in all, against 2400
  // for the full greeting.
  EXPECT_EQ(again.waits, std::vector<milliseconds>(24, milliseconds(25)));
}

TEST(Greeting_Box, TextAndColumn) {
  struct Case {
    std::string logname;
    int column;
    std::u16string name;
  };
  // The expected columns follow 14 less half the name's length, rounded down: 3 characters give
  // 13, and 27 give 1. The accented name is four bytes but three characters; counting bytes would
  // give 12.
  const Case cases[] = {
      {"", 14, u""},
      {"ann", 13, u"ann"},
      {std::string(27, 'x'), 1, std::u16string(27, u'x')},
      // Cut to fit the box, never left of its first column.
      {std::string(40, 'y'), 1, std::u16string(27, u'y')},
      {"Zo\xC3\xA9", 13, u"Zo\u00E9"},
  };
  for (const Case& c : cases) {
    const vx::app::Box_Greeting box = vx::app::Greeting_Box_Text(c.logname);
    EXPECT_EQ(box.Column, c.column) << c.logname;
    EXPECT_EQ(box.Text, u"Hello \x1b[01;36m" + c.name + u"\x1b[00m !") << c.logname;
    // Inside the box's 38 text columns.
    EXPECT_LE(box.Column + static_cast<int>(c.name.size()) + 8 - 1, 38) << c.logname;
  }
}

}  // namespace
