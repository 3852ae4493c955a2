/*
 * Writes small TAB-separated lexicons into a temporary home, loads them and checks the tally, the
 * words filed under each class, the progress text and the errors. Line and Header build the input,
 * the French fixture loads it into one shared table, and Words_Of turns that table into a map that
 * can be compared. Count_Plainly applies the same line rules in a second, simpler way, so a loaded
 * result can be checked against an independent one. The tests that ask Exist_Word set the
 * program-wide French language first and must unset it again, because it outlives a single test.
 */
#include "language/french.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/output_sink.hpp"
#include "core/errors.hpp"
#include "core/langua.hpp"
#include "core/text.hpp"
#include "tests/language/lexicon_generator.hpp"
#include "tests/support/screen.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using namespace vx::french;
using vx::parole::Gram_Type;
using vx::parole::Word_Table;
using vx::test::Temp_Home;
using vx::test::Write_File;

// Each entry gets its own empty array, because Words_Of dereferences every class entry it visits
// without a null check.
Word_Table New_Table() {
  Word_Table table(1, Table_Entries);
  for (auto& entry : table) entry = std::make_shared<vx::parole::Word_Access_Array>(1, 0);
  return table;
}

// The words of each class position of a loaded table, checking that every
// record is of its array's class.
std::map<int, std::vector<std::u16string>> Words_Of(const Word_Table& table) {
  // A class gets a key only when a record of it is met, so expected maps leave empty classes out
  // instead of listing them with no words.
  std::map<int, std::vector<std::u16string>> words;
  for (int k = 1; k <= Lexicon_Classes; ++k) {
    for (const auto& record : *table[k]) {
      // The cast is unchecked: it holds only for tables whose records are all French_Word_Record.
      const auto* french = static_cast<const vx::parole::French_Word_Record*>(record);
      EXPECT_EQ(static_cast<int>(french->Class), k);
      words[k].emplace_back(record->Word.Text());
    }
  }
  return words;
}

// A line of the public format: the form, then the category as fourth field,
// 35 fields in all.
std::string Line(const std::string& form, const std::string& category) {
  // Four fields here and 31 more from the loop (5 to 35) make 35, so the category is always closed
  // by a TAB. The form stands in the third field too.
  std::string line = form + "\tfon\t" + form + "\t" + category;
  for (int field = 5; field <= 35; ++field) line += "\tx";
  return line + "\n";
}

std::string Header() { return std::string(vx::test::Lexicon_Header) + "\n"; }

// An independent count under the same rules, read the plain way: whole
// lines decoded, fields split at TABs.
struct Reference {
  Tally_Record tally;
  std::map<int, std::vector<std::u16string>> words;
};
// A class is the place in codes plus one, NOM being 1 and ONO 10. The header needs no special
// case: its fourth field, cgram, is no code and has no colon, so it is passed over like any unused
// line.
Reference Count_Plainly(const std::string& bytes) {
  static const std::vector<std::u16string> codes = {u"NOM", u"VER", u"ADJ", u"ADV", u"AUX",
                                                     u"CON", u"PRE", u"PRO", u"ART", u"ONO"};
  const auto code = [&](const std::u16string& text) {
    for (std::size_t k = 0; k < codes.size(); ++k)
      if (text == codes[k]) return static_cast<int>(k) + 1;
    return 0;
  };
  Reference reference;
  std::istringstream in(bytes);
  std::string raw;
  while (std::getline(in, raw)) {
    // The whole line is decoded here, so this count suits only input that is valid UTF-8 in every
    // field, which is more than the loader asks for.
    const std::u16string line = vx::text::From_Utf8(raw);
      std::vector<std::u16string> fields;
    std::size_t start = 0;
    // A field is pushed only when a TAB closes it, and the split ends after four. A line such as
    // chat, Sa, chat, NOM with three TABs therefore yields three fields and is dropped.
    for (std::size_t tab = line.find(u'\t'); tab != std::u16string::npos && fields.size() < 4;
         tab = line.find(u'\t', start)) {
      fields.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    // At least four TABs, so the fourth field ends at a TAB.
    if (fields.size() < 4 || fields[0].size() > 30) continue;
    const std::u16string& category = fields[3];
    int position = code(category);
    if (position == 0) {
      // The last colon decides: "ART:def" gives ART and class 9, while "PRO:per:x" gives
      // "PRO:per", which is no code, so the line counts under 0. With no colon, or only a leading
      // one as in ":def", the line is not counted at all.
      const std::size_t colon = category.rfind(u':');
      if (colon == std::u16string::npos || colon == 0) continue;
      position = code(category.substr(0, colon));
    }
    ++reference.tally.Total;
    // Slot 0 takes the lines counted without a class; their forms are not kept, so the words can
    // be fewer than Total.
    ++reference.tally.Counts[static_cast<std::size_t>(position)];
    if (position != 0) reference.words[position].push_back(fields[0]);
  }
  return reference;
}

class French : public ::testing::Test {
 protected:
  // Every load overwrites the same file and reuses table_, so a test that loads repeatedly also
  // checks that nothing of the previous load remains. The last argument is the name that progress
  // and error messages show in place of the full path.
  Tally_Record Load(const std::string& bytes) {
    Write_File(home_.Path() / "lexicon.tsv", bytes);
    return Load_Lexicon(home_.Path() / "lexicon.tsv", table_, &sink_, "lexicon.tsv");
  }

  Temp_Home home_;
  vx::console::Capture_Sink sink_;
  Word_Table table_ = New_Table();
};

TEST(French_Category, CodesAndSubCodes) {
  struct Case {
    std::string_view category;
    int position;
  };
  // Three outcomes are told apart: 1 to 10 for a class, 0 for a line counted without one, and -1
  // for a line not used. Codes match whole and in upper case, so "NOMS" and "nom" give -1, and
  // what follows the last colon does not matter, as "ART:def " with its blank shows.
  const Case cases[] = {
      {"NOM", 1},      {"VER", 2},      {"ONO", 10},      {"ART:def", 9}, {"PRO:per", 8}, {"ADJ:num", 3},
      {"NOM:", 1},     {"XYZ:abc", 0},  {"PRO:per:x", 0}, {"::", 0},      {"LIA", -1},    {"nom", -1},
      {"Nom", -1},     {"", -1},        {":def", -1},     {"cgram", -1},  {"NOMS", -1},   {"ART:def ", 9},
  };
  for (const Case& c : cases) EXPECT_EQ(Category_Class(c.category), c.position) << c.category;
}

TEST_F(French, UsedLinesByTheRulesOfTheFormat) {
  struct Case {
    std::string name;
    std::string lines;
    std::map<int, std::vector<std::u16string>> words;
    std::int32_t class_zero;
  };
  const std::string thirty(30, 'a');
  // Thirty two-byte letters make 60 bytes, which shows that the limit of 30 applies to decoded
  // characters and not to bytes.
  std::string accented_thirty;
  for (int i = 0; i < 30; ++i) accented_thirty += "\xC3\xA9";
  // In the case of colons and accents, ":NOM" is unused, "XYZ:abc" and "ADJ:num:x:y" count under
  // 0, and "NOM:" and the accented sub-code of ADJ keep their class, hence a class_zero of 2. The
  // case about sixteen bytes ends without a line feed, right after the TAB that closes its fourth
  // field.
  const Case cases[] = {
      {"header only", "", {}, 0},
      {"sub-codes", Line("le", "ART:def") + Line("je", "PRO:per") + Line("deux", "ADJ:num"),
       {{9, {u"le"}}, {8, {u"je"}}, {3, {u"deux"}}}, 0},
      {"no class", Line("z", "LIA") + Line("y", "XYZ:abc") + Line("x", "PRO:per:x") + Line("w", "nom"), {}, 2},
      {"colons and accents where no class is named",
       Line("v", ":NOM") + Line("\xC3\xA9t\xC3\xA9", "XYZ:abc") + Line("u", "NOM:") + Line("t", "ADJ:num:x:y") +
           Line("s", "ADJ:n\xC3\xBAm"),
       {{1, {u"u"}}, {3, {u"s"}}}, 2},
      {"form length",
       Line(thirty, "NOM") + Line(thirty + "a", "NOM") + Line(accented_thirty, "ADJ") +
           Line(accented_thirty + "\xC3\xA9", "ADJ"),
       {{1, {std::u16string(30, u'a')}}, {3, {std::u16string(30, u'\u00e9')}}}, 0},
      {"empty form", Line("", "ADV"), {{4, {u""}}}, 0},
      {"forms about sixteen bytes, with other fields' bytes or the line's end close behind",
       Line(std::string(15, 'b'), "NOM") + Line(std::string(16, 'c'), "NOM") + Line(std::string(17, 'd'), "NOM") +
           Line(std::string(14, 'e') + "\xC3\xA9", "NOM") + Line(std::string(15, 'f') + "\xC3\xA9", "NOM") +
           "court\t\xC3\xA9t\xC3\xA9\tcourt\tNOM\tx\n" + "ab\tx\tab\tVER\t",
       {{1,
         {std::u16string(15, u'b'), std::u16string(16, u'c'), std::u16string(17, u'd'),
          std::u16string(14, u'e') + u"\u00e9", std::u16string(15, u'f') + u"\u00e9", u"court"}},
        {2, {u"ab"}}},
       0},
      {"accented forms, and forms with longer sequences",
       Line("\xC3\xA9t\xC3\xA9", "NOM") + Line("\xC5\x93uf", "NOM") + Line("\xC2\x80\xDF\xBF", "NOM") +
           Line(accented_thirty.substr(0, 16), "NOM") + Line("a\xE2\x82\xAC", "NOM") + Line("\xF0\x9F\x98\x80", "NOM"),
       {{1, {u"\u00e9t\u00e9", u"\u0153uf", u"\u0080\u07ff", std::u16string(8, u'\u00e9'), u"a\u20ac", u"\U0001F600"}}},
       0},
      {"three TABs", "chat\tSa\tchat\tNOM\nchien\tSj\tchien\tNOM\tm\n", {{1, {u"chien"}}}, 0},
      {"file order", Line("a", "AUX") + Line("ai", "AUX") + Line("ouf", "ONO") + Line("et", "CON") +
                         Line("de", "PRE") + Line("vite", "ADV") + Line("va", "VER"),
       {{5, {u"a", u"ai"}}, {10, {u"ouf"}}, {6, {u"et"}}, {7, {u"de"}}, {4, {u"vite"}}, {2, {u"va"}}}, 0},
  };
  for (const Case& c : cases) {
    const std::string bytes = Header() + c.lines;
    const Tally_Record tally = Load(bytes);
    // The plain count checks the whole tally, while the literals below pin class zero and the
    // words, so a mistake shared by both readings would still show.
    EXPECT_EQ(tally, Count_Plainly(bytes).tally) << c.name;
    EXPECT_EQ(tally.Counts[0], c.class_zero) << c.name;
    EXPECT_EQ(Words_Of(table_), c.words) << c.name;
    for (int k = 1; k <= Lexicon_Classes; ++k)
      EXPECT_EQ(table_[k]->Length(), tally.Counts[static_cast<std::size_t>(k)]) << c.name << " " << k;
  }
}

TEST_F(French, ProgressTallyAndDoneAsTheUserSeesThem) {
  // Four of the five lines count, since LIA has neither a class nor a colon. The article is part
  // of that 4, although the printed tally has no line for articles.
  Load(Header() + Line("le", "ART:def") + Line("z", "LIA") + Line("chat", "NOM") + Line("y", "XYZ:abc") +
       Line("\xC3\xA7" "a", "PRO:dem"));
  // The literals are split after some escapes because a hex escape takes every hex digit that
  // follows: without the break, the c of "compte" would be read as part of \xA9.
  const std::string tally =
      "Voici le d\xC3\xA9" "compte du lexique fran\xC3\xA7" "ais : \n"
      " 1 noms ;\n 0 verbes ;\n 0 adjectifs ;\n 0 adverbes ;\n 0 auxiliaires ;\n 0 conjonctions ;\n"
      " 0 prepositions ;\n 1 pronoms ;\n 0 onomatop\xC3\xA9s ;\n 1 sans genre ;\n";
  const std::string written = sink_.Take();
  EXPECT_EQ(written, "Loading lexicon.tsv\n\r 4\n" + tally + "\r 4Done\n");
  // A count after every line leaves the same screen.
  vx::test::Screen shown(20, 40);
  vx::test::Screen counted_line_by_line(20, 40);
  shown.Feed(written);
  // One number for each line read, header included: 0 for the header, 1 after "le", still 1 after
  // the LIA line, then 2, 3 and 4. Each carriage return makes the next number overwrite the last,
  // so only the final one stays visible.
  counted_line_by_line.Feed("Loading lexicon.tsv\n\r 0\r 1\r 1\r 2\r 3\r 4\n" + tally +
                            "\r 0\r 1\r 1\r 2\r 3\r 4Done\n");
  EXPECT_EQ(shown.Text(), counted_line_by_line.Text());
  EXPECT_EQ(Words_Of(table_), (std::map<int, std::vector<std::u16string>>{
                                  {1, {u"chat"}}, {8, {u"\u00e7a"}}, {9, {u"le"}}}));
}

TEST_F(French, UnreadableFilesNameTheFileAndLeaveTheTableAlone) {
  Load(Header() + Line("chat", "NOM"));
  // This is a shared pointer, so the later comparisons ask for the very same array object and not
  // merely equal words. Holding it also keeps the array alive, so its address cannot be reused by
  // a new one.
  const auto nouns = table_[1];
  struct Case {
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {Header() + Line("chat", "NOM") + Line("ch\xE8vre", "NOM"), "lexicon.tsv:3: not UTF-8 text"},
      {Header() + "\xC0\x80\tx\n", "lexicon.tsv:2: not UTF-8 text"},
      {Header() + Line("chat", "NOM") + Line("chien", "N\xD0M"), "lexicon.tsv:3: not UTF-8 text"},
      {Header() + Line("\xED\xA0\x80", "NOM"), "lexicon.tsv:2: not UTF-8 text"},
      // Forms of lines that keep no word are checked all the same.
      {Header() + Line("\xE9t\xE9", "LIA"), "lexicon.tsv:2: not UTF-8 text"},
      {Header() + Line("caf\xE9", "XYZ:abc"), "lexicon.tsv:2: not UTF-8 text"},
      {Header() + Line(std::string(40, 'a') + "\xFF", "NOM"), "lexicon.tsv:2: not UTF-8 text"},
      // Past U+10FFFF, and a sequence cut short.
      {Header() + Line("chat", "NOM") + Line("\xF4\x90\x80\x80", "VER"), "lexicon.tsv:3: not UTF-8 text"},
      {Header() + Line("chat", "NOM") + Line("caf\xC3", "ADJ"), "lexicon.tsv:3: not UTF-8 text"},
      // A lead followed by another lead or by ASCII, a continuation alone, an overlong form.
      {Header() + Line("\xC3\xC3\xA9", "NOM"), "lexicon.tsv:2: not UTF-8 text"},
      {Header() + Line("\xC3" "a", "NOM"), "lexicon.tsv:2: not UTF-8 text"},
      {Header() + Line("a\xA9" "b", "NOM"), "lexicon.tsv:2: not UTF-8 text"},
      {Header() + Line("\xC1\xA9", "NOM"), "lexicon.tsv:2: not UTF-8 text"},
  };
  for (const Case& c : cases) {
    try {
      Load(c.bytes);
      // Reached only when the load did not throw. ADD_FAILURE records this and lets the remaining
      // cases run, where FAIL would leave the test.
      ADD_FAILURE() << c.message;
    } catch (const vx::errors::Data_Error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_EQ(table_[1], nouns);
  }
  std::filesystem::remove(home_.Path() / "lexicon.tsv");
  try {
    // Called directly because the fixture's Load would write the file again before reading it.
    Load_Lexicon(home_.Path() / "lexicon.tsv", table_, &sink_, "lexicon.tsv");
    ADD_FAILURE();
  } catch (const vx::errors::Name_Error& error) {
    EXPECT_EQ(std::string(error.what()), "cannot open lexicon.tsv: No such file or directory");
  }
  EXPECT_EQ(table_[1], nouns);
}

// Only the two fields read are decoded; the others pass as they are, however
// long a line is.
TEST_F(French, UnreadFieldsAndLongLinesAreLeftAlone) {
  std::string lines = Header() + "chat\tSa\u00ff\xFF\tchat\tNOM\tm\n";
  // The fifth field is 3 << 20, or 3,145,728, bytes long. The short line after it shows that
  // reading picks up again at the right place.
  lines += "chien\tSj\tchien\tNOM\t" + std::string(3 << 20, 'z') + "\n" + Line("vite", "ADV");
  const Tally_Record tally = Load(lines);
  EXPECT_EQ(tally.Total, 3);
  EXPECT_EQ(Words_Of(table_), (std::map<int, std::vector<std::u16string>>{{1, {u"chat", u"chien"}}, {4, {u"vite"}}}));
}

TEST_F(French, InitializeReadsTheDataFolderOfTheStartDirectory) {
  std::filesystem::create_directory(home_.Path() / "data");
  Write_File(home_.Path() / "data" / "Lexique383.tsv", Header() + Line("maison", "NOM") + Line("vite", "ADV"));
  // Initialize is given no path, so the relative data/Lexique383.tsv has to resolve inside the
  // temporary home.
  const Tally_Record tally = Initialize(&sink_);
  EXPECT_EQ(tally.Total, 2);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(sink_.Take().rfind("Loading data/Lexique383.tsv\n", 0), 0u);
  EXPECT_EQ(FR_Glossary().Length(), 12);
  // Entry 11 lies past the ten category codes; it must still point to an array, an empty one.
  EXPECT_EQ(FR_Glossary()[11]->Length(), 0);
  vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, std::make_shared<const Word_Table>(FR_Glossary()));
  EXPECT_TRUE(vx::langua::Exist_Word(u"maison"));
  EXPECT_FALSE(vx::langua::Exist_Word(u"Maison"));
  vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, nullptr);
}

// The loaded table as the French language, for one test.
class As_Language {
 public:
  // The language gets its own copy of the table, but the entries are shared pointers, so the word
  // arrays themselves are shared with the caller's table.
  explicit As_Language(const Word_Table& table) {
    vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, std::make_shared<const Word_Table>(table));
  }
  // Unsetting in the destructor works even when a test leaves early by a failed ASSERT or an
  // exception.
  ~As_Language() { vx::langua::Set_Language(vx::langua::Abrv_Enum::FR, nullptr); }
  // A copy would unset the language at its own end, while the first object still relied on it.
  As_Language(const As_Language&) = delete;
  As_Language& operator=(const As_Language&) = delete;
};

TEST_F(French, AnEmptyFormIsAWordWhereverItStands) {
  struct Case {
    std::string name;
    std::string lines;
    const char16_t* known;  // another word of the lexicon, if any
  };
  const Case cases[] = {
      {"first", Line("", "NOM") + Line("abc", "NOM") + Line("vite", "ADV"), u"abc"},
      {"middle", Line("abc", "NOM") + Line("", "VER") + Line("vite", "ADV"), u"vite"},
      {"last", Line("abc", "NOM") + Line("vite", "ADV") + Line("", "ONO"), u"abc"},
      {"alone", Line("", "NOM"), nullptr},
  };
  for (const Case& c : cases) {
    Load(Header() + c.lines);
    // Made anew in each round, after the load, so that the questions go to the table just loaded
    // and the language is unset before the next one.
    const As_Language language(table_);
    // The lexicon with only the empty form has no other word, and a null pointer must not be
    // turned into a string.
    if (c.known != nullptr) {
      EXPECT_TRUE(vx::langua::Exist_Word(c.known)) << c.name;
    }
    EXPECT_FALSE(vx::langua::Exist_Word(u"xyz")) << c.name;
    EXPECT_FALSE(vx::langua::Exist_Word(u"abc ")) << c.name;
    EXPECT_TRUE(vx::langua::Exist_Word(u"")) << c.name;
  }
}

// A fifth of the full size keeps the test quick; the benchmark loads it all.
TEST_F(French, ALargeLexiconCountsAsThePlainReadingDoes) {
  // A fifth of 140,000 is 28,000 lines, header included.
  vx::test::Lexicon_Generator().Write(home_.Path() / "full.tsv", vx::test::Full_Lexicon_Lines / 5);
  std::ifstream in(home_.Path() / "full.tsv", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  vx::console::Null_Sink sink;
  const Tally_Record tally = Load_Lexicon(home_.Path() / "full.tsv", table_, &sink);
  const Reference reference = Count_Plainly(bytes);
  EXPECT_EQ(tally, reference.tally);
  // The generator writes XYZ:abc and PRO:per:x at line indexes that leave 15 and 16 when divided
  // by 9973, which makes six such lines in 28,000.
  EXPECT_GT(tally.Counts[0], 0);
  EXPECT_EQ(Words_Of(table_), reference.words);
  // The index, filed at the first question, finds every word kept, and no other.
  const As_Language language(table_);
  for (const auto& [position, words] : reference.words)
    for (const std::u16string& word : words) {
      EXPECT_TRUE(vx::langua::Exist_Word(word)) << vx::text::To_Utf8(word);
      EXPECT_FALSE(vx::langua::Exist_Word(word + u"\u00e9\u00e9\u00e9")) << vx::text::To_Utf8(word);
    }
  EXPECT_LT(sink.Writes(), 200u) << "the running count goes out in large pieces";
  EXPECT_LT(sink.Bytes(), 4'000u) << "the running count shows every few thousand lines";
}

// The count moves every few thousand lines and ends on the total.
TEST_F(French, TheRunningCountMovesEveryFewThousandLines) {
  std::string lines = Header();
  for (int i = 0; i < 10'000; ++i) lines += Line("mot", "NOM");
  Load(lines);
  const std::string written = sink_.Take();
  const std::size_t tally = written.find("\nVoici");
  // Without this stop, npos would make the next line compare the whole output.
  ASSERT_NE(tally, std::string::npos);
  // Both numbers are one below a multiple of 4096, which fits a count shown every 4096 lines with
  // the uncounted header among them.
  EXPECT_EQ(written.substr(0, tally), "Loading lexicon.tsv\n\r 4095\r 8191\r 10000");
  // Twelve characters: the carriage return, a blank, five digits, "Done" and the line feed.
  EXPECT_EQ(written.substr(written.size() - 12), "\r 10000Done\n");
}

}  // namespace
