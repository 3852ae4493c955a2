#include "system/outils.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "core/text.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::outils {
namespace {

using ::testing::UnorderedElementsAreArray;

// The words of a line after its first one, as a set: directory order is the system's.
std::multiset<std::string> Words_After_First(const std::string& line) {
  std::multiset<std::string> words;
  std::size_t start = line.find(' ');
  while (start != std::string::npos) {
    const std::size_t end = line.find(' ', start + 1);
    words.insert(line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
    start = end;
  }
  return words;
}

std::vector<std::string> Names(const result::Spawn_Result_Record& listing) {
  std::vector<std::string> names;
  for (const std::u16string& line : *listing.Lines) names.push_back(text::Narrow(line));
  return names;
}

TEST(Outils, Command_Line_Image_Joins_With_Single_Blanks) {
  EXPECT_EQ(Command_Line_Image({"a", "", "b"}), "a  b");
  EXPECT_EQ(Command_Line_Image({}), "");
  EXPECT_EQ(Command_Line_Image({"-q", "two words"}), "-q two words");
}

TEST(Outils, Command_Line_Arguments_Are_This_Programs_Own) {
  // ctest starts each test with a filter argument of its own; the list is
  // what the test program received after its name, as GoogleTest saw it.
  const std::vector<std::string> received = ::testing::internal::GetArgvs();
  ASSERT_FALSE(received.empty());
  const std::vector<std::string> arguments(received.begin() + 1, received.end());
  EXPECT_EQ(Command_Line_Arguments(), arguments);
  EXPECT_EQ(Command_Line_Image(), Command_Line_Image(arguments));
}

TEST(Outils, Integer_Image_Has_No_Leading_Blank) {
  EXPECT_EQ(Integer_Image(INT32_MIN), "-2147483648");
  EXPECT_EQ(Integer_Image(7), "7");
  EXPECT_EQ(Integer_Image(0), "0");
  EXPECT_EQ(Integer_Image(-42), "-42");
}

TEST(Outils, Unquote_And_Strip_Dot_Slash) {
  const std::vector<std::pair<std::string, std::string>> unquote = {
      {"\"x\"", "x"}, {"\"\"", "\"\""}, {"", ""}, {"a\"b", "ab"}, {"plain", "plain"}};
  for (const auto& [in, out] : unquote) EXPECT_EQ(Unquote(in), out) << in;
  const std::vector<std::pair<std::string, std::string>> strip = {
      {"./", "./"}, {"./a", "a"}, {".a", ".a"}, {"a./b", "a./b"}, {"./x/y", "x/y"}};
  for (const auto& [in, out] : strip) EXPECT_EQ(Strip_Dot_Slash(in), out) << in;
}

TEST(Outils, Shorten_Keeps_Head_And_Tail_Within_Width) {
  EXPECT_THROW(Shorten(u"abc", 15), errors::Range_Error);
  EXPECT_EQ(Shorten(u"abc", 16), u"abc");
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char16_t>(u'!' + i % 90);
  EXPECT_EQ(Shorten(text.substr(0, 74), 80), text.substr(0, 74));
  EXPECT_EQ(Shorten(text.substr(0, 75), 80), text.substr(0, 32) + u"..." + text.substr(36, 39));
  for (std::size_t length : {100u, 200u}) {
    const std::u16string shortened = Shorten(text.substr(0, length), 80);
    EXPECT_EQ(shortened.size(), 80u) << length;
    EXPECT_EQ(shortened.substr(0, 35), text.substr(0, 32) + u"...");
    EXPECT_EQ(shortened.substr(35), text.substr(length - 45, 45));
  }
  // Blanks at the start of the tail are dropped.
  const std::u16string spaced = std::u16string(36, u'h') + std::u16string(10, u' ') + std::u16string(29, u't');
  EXPECT_EQ(Shorten(spaced, 80), std::u16string(32, u'h') + u"..." + std::u16string(29, u't'));
}

TEST(Outils, Expand_Variables_Reads_Dollar_Names_Only) {
  ::setenv("VX_OUTILS_X", "val", 1);
  ::unsetenv("VX_OUTILS_UNSET");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$VX_OUTILS_X/a", "val/a"},    {"${VX_OUTILS_X}b", "valb"}, {"$VX_OUTILS_UNSET", ""},
      {"$(touch x)", "$(touch x)"},   {"a$", "a$"},                {"${VX_OUTILS_X", "${VX_OUTILS_X"},
      {"$1 $? ${}", "$1 $? ${}"},     {"`x`", "`x`"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(Expand_Variables(in), out) << in;
}

TEST(Outils, Quote_Path_And_Shell_Word) {
  EXPECT_EQ(Quote_Path("./my dir/file"), "./\"my dir/file\"");
  EXPECT_EQ(Quote_Path("./x/a b"), "./x/\"a b\"");
  EXPECT_EQ(Quote_Path("/home/u/a b/c d"), "/home/u/\"a b/c d\"");
  const std::vector<std::pair<std::string, std::string>> words = {
      {"./a.txt", "a.txt"},
      {"./my file", "\"my file\""},
      {"/a+b,c:d@e%f=g-h_i", "/a+b,c:d@e%f=g-h_i"},
      {"./caf\xE9", "caf\xE9"},
      {"./p;q", "'p;q'"},
      {"./$(touch pwned)", "'$(touch pwned)'"},
      {"./it's", "'it'\\''s'"},
      {"./a*b", "'a*b'"},
      {"./\"q\" x", "'\"q\" x'"}};
  for (const auto& [in, out] : words) EXPECT_EQ(Shell_Word(in), out) << in;
}

TEST(Outils, Expand_Line_Replaces_Patterns_By_Names) {
  test::Temp_Home home;
  for (const char* name : {"a.txt", "b.txt", "my file", "x 1", "x2"}) test::Write_File(name, "");
  const std::string home_path = home.Path().string();

  std::string line = Expand_Line("ls *.txt");
  EXPECT_TRUE(line.starts_with("ls "));
  EXPECT_EQ(Words_After_First(line), (std::multiset<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(Expand_Line("  cat my*  "), "cat \"my file\"");
  EXPECT_EQ(Expand_Line("echo $HOME/x"), "echo " + home_path + "/x");
  EXPECT_EQ(Expand_Line("cd  doc"), "cd  doc");
  EXPECT_EQ(Expand_Line("ls $HOME/*.txt"), "ls " + home_path + "/*.txt");
  line = Expand_Line("ls x*");
  EXPECT_TRUE(line == "ls \"x 1\" x2" || line == "ls x2 \"x 1\"") << line;
  EXPECT_THROW(Expand_Line(""), errors::Range_Error);
  EXPECT_THROW(Expand_Line("   "), errors::Range_Error);
  EXPECT_THROW(Expand_Words("", ""), errors::Range_Error);
  EXPECT_EQ(Expand_Words("a", "acc"), "acc a");
}

TEST(Outils, Expand_Word_Of_An_Empty_Expansion_Walks_Nothing) {
  test::Temp_Home home;
  ::unsetenv("VX_OUTILS_UNSET");
  // A walk of this path would stop at its ill-formed first component.
  EXPECT_THROW(Expand_Word("[x/", "x"), Pattern_Error);
  EXPECT_EQ(Expand_Word("[x/", "$VX_OUTILS_UNSET"), "");
}

// A variable's value reaches the shell as words, never as syntax; the
// typed text around it keeps its meaning.
TEST(Outils, Expanded_Values_Are_Words_Not_Syntax) {
  test::Temp_Home home;
  struct Case {
    const char* value;
    const char* line;
    const char* expanded;
  };
  const Case cases[] = {
      {"x;touch PWNED", "ls $VX_VALUE", "ls 'x;touch' PWNED"},
      {"less -R", "$VX_VALUE", "less -R"},
      {"$(touch PWNED)", "echo $VX_VALUE", "echo '$(touch' 'PWNED)'"},
      {"`id`", "echo ${VX_VALUE}.x", "echo '`id`'.x"},
      {"it's", "echo $VX_VALUE", "echo 'it'\\''s'"},
      {"a\"b", "echo $VX_VALUE", "echo 'a\"b'"},
      {"  a  b  ", "echo x$VX_VALUE;ls", "echo x a b ;ls"},
      {"", "echo a${VX_VALUE}b", "echo ab"},
      {"/tmp/plain-dir", "ls $VX_VALUE/*.c", "ls /tmp/plain-dir/*.c"},
  };
  for (const Case& c : cases) {
    ::setenv("VX_VALUE", c.value, 1);
    EXPECT_EQ(Expand_Line(c.line), c.expanded) << c.value;
  }
  ::unsetenv("VX_VALUE");
}

TEST(Outils, An_Injected_Value_Runs_Nothing) {
  test::Temp_Home home;
  const std::filesystem::path dir = home.Path() / "x;touch PWNED";
  std::filesystem::create_directory(dir);
  ::setenv("VX_VALUE", dir.c_str(), 1);
  const std::string line = Expand_Line("ls -d $VX_VALUE");
  ::unsetenv("VX_VALUE");
  EXPECT_EQ(line, "ls -d '" + home.Path().string() + "/x;touch' PWNED");
  std::system(("cd " + home.Path().string() + " && " + line + " >/dev/null 2>&1").c_str());
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "PWNED"));
}

TEST(Outils, A_Word_Holding_Nul_Matches_Nothing) {
  test::Temp_Home home;
  test::Write_File("ab", "");
  const std::string word("a\0zz", 4);
  EXPECT_EQ(Expand_Word(word, word), word);
  result::Spawn_Result_Record listing;
  List_Matching(std::string("./a\0", 4), "*", listing);
  List_Matching("./*", std::string("*a\0", 3), listing);
  EXPECT_EQ(listing.Lines->Length(), 0);
}

TEST(Outils, An_Ill_Formed_Pattern_Is_Refused) {
  test::Temp_Home home;
  test::Write_File("[abc", "");
  result::Spawn_Result_Record listing;
  for (const char* pattern : {"[abc", "*[", "[!", "[]"}) {
    EXPECT_THROW(List_Matching("", pattern, listing), Pattern_Error) << pattern;
    EXPECT_THROW(Expand_Line(std::string("ls ") + pattern), Pattern_Error) << pattern;
  }
  for (const char* pattern : {"[abc]", "[]a]", "[!]]", "\\[x", "a]"}) EXPECT_NO_THROW(List_Matching("", pattern, listing));
  EXPECT_THROW(List_Entries("ls [ab", std::nullopt), Pattern_Error);
}

TEST(Outils, Link_Loops_End_The_Walk) {
  test::Temp_Home home;
  std::filesystem::create_directories("t/a/b");
  std::filesystem::create_directory_symlink("..", "t/a/b/up");
  std::filesystem::create_directory_symlink("../..", "t/a/b/top");
  std::filesystem::create_directory_symlink(".", "t/a/self");
  test::Write_File("t/a/b/f", "");
  // Without the loop check this visits about 4^12 directories.
  result::Spawn_Result_Record listing;
  List_Matching("t//**//*/*//*/*/*/*/*/*/*/*/*/*/*", "*", listing);
  EXPECT_EQ(listing.Lines->Length(), 0);
  result::Spawn_Result_Record found;
  List_Matching("t/*/*/f", "*", found);
  EXPECT_THAT(Names(found), UnorderedElementsAreArray({"./t/a/b/f"}));
  std::string deep = "t";
  for (int i = 0; i < 200; ++i) deep += "/*";
  result::Spawn_Result_Record bounded;
  List_Matching(deep, "*", bounded);
  EXPECT_EQ(bounded.Lines->Length(), 0);
}

TEST(Outils, Glob_Walk_Forms) {
  test::Temp_Home home;
  std::filesystem::create_directories("src/deep");
  std::filesystem::create_directories("d");
  for (const char* name : {"x1", "src/main", "src/mask", "src/deep/z", ".hidden"}) test::Write_File(name, "");
  struct Case {
    std::string path;
    std::string pattern;
    std::vector<std::string> names;
  };
  const std::string root = home.Path().string();
  const std::vector<Case> cases = {
      {"", "*", {}},
      {"x*", "*", {"./x1"}},
      {"./x*", "*", {"./x1"}},
      {"src/ma*", "*", {"./src/main", "./src/mask"}},
      {"src//ma*", "*", {"./src/main", "./src/mask"}},
      {"src/", "*", {"./src/main", "./src/mask", "./src/deep"}},
      {"s*/*/z", "*", {"./src/deep/z"}},
      {".h*", "*", {"./.hidden"}},
      {"*", "*", {"./x1", "./src", "./d", "./.hidden"}},
      {"src/*", "*in*", {"./src/main"}},
      {"nothing*", "*", {}},
      {"x1/more", "*", {}},
      {root + "/src/m*", "*", {root + "/src/main", root + "/src/mask"}}};
  for (const Case& c : cases) {
    result::Spawn_Result_Record listing;
    List_Matching(c.path, c.pattern, listing);
    EXPECT_THAT(Names(listing), UnorderedElementsAreArray(c.names)) << c.path;
  }
  std::filesystem::current_path("d");
  result::Spawn_Result_Record up;
  List_Matching("../x*", "*", up);
  EXPECT_THAT(Names(up), UnorderedElementsAreArray({"../x1"}));
}

TEST(Outils, List_Entries_Completes_A_Single_Match) {
  test::Temp_Home home;
  std::filesystem::create_directories("src");
  for (const char* name : {"notes.txt", "other.dat", "src/main.c", "src/mask.c"}) test::Write_File(name, "");
  const std::string root = home.Path().string();

  auto [line, listing] = List_Entries("  cat otes.t", std::nullopt);
  EXPECT_EQ(Names(*listing), (std::vector<std::string>{"", root + "/notes.txt"}));
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(text::Narrow(*line), "  cat " + root + "/notes.txt");

  auto [kept, several] = List_Entries("ls src/", std::u16string(u"typed"));
  EXPECT_EQ(kept, std::u16string(u"typed"));
  EXPECT_THAT(Names(*several), UnorderedElementsAreArray({"", "./src/main.c", "./src/mask.c"}));

  auto [one, single] = List_Entries("vi src/ai", std::nullopt);
  EXPECT_EQ(one, std::u16string(u"vi ./src/main.c"));
  EXPECT_EQ(single->Lines->Length(), 2);

  auto [none, empty] = List_Entries("x src/zz.q", std::u16string(u"same"));
  EXPECT_EQ(none, std::u16string(u"same"));
  EXPECT_EQ(Names(*empty), (std::vector<std::string>{""}));

  auto [alone, word] = List_Entries("other.d", std::nullopt);
  EXPECT_EQ(text::Narrow(*alone), root + "/other.dat");

  EXPECT_THROW(List_Entries("", std::nullopt), errors::Range_Error);
  EXPECT_THROW(List_Entries("   ", std::nullopt), errors::Range_Error);
}

}  // namespace
}  // namespace vx::outils
