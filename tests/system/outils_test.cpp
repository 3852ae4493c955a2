/*
 * Checks the helpers that turn a typed line into shell words: joining, quoting, expanding
 * variables, walking glob patterns and completing the last word. Tests that touch files first make
 * a Temp_Home; relative paths then land inside it and $HOME names it, so it has to exist before
 * files are written or lines expanded. List_Matching fills a caller's listing, which Names turns
 * into plain strings for comparison. The completion tests at the end go further and hand the
 * completed line to /bin/sh, so the real shell decides whether the quoting was right.
 */
#include "system/outils.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "core/text.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::outils {
namespace {

using ::testing::UnorderedElementsAreArray;

// The words of a line after its first one, as a set: directory order is the system's.
std::multiset<std::string> Words_After_First(const std::string& line) {
  std::multiset<std::string> words;
  // Each round takes the text between two blanks. For "ls a.txt b.txt", start is 2 and end is 8,
  // giving the 5 characters "a.txt"; then no further blank is found and the rest, "b.txt", is the
  // last word. A line without a blank gives an empty set.
  std::size_t start = line.find(' ');
  while (start != std::string::npos) {
    const std::size_t end = line.find(' ', start + 1);
    words.insert(line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
    start = end;
  }
  return words;
}

// Keeps the listing's order, so callers whose names come from a directory walk must compare
// without regard to order. Lines is dereferenced unchecked and must already be set.
std::vector<std::string> Names(const result::Spawn_Result_Record& listing) {
  std::vector<std::string> names;
  for (const std::u16string& line : *listing.Lines) names.push_back(text::Narrow(line));
  return names;
}

TEST(Outils, Command_Line_Image_Joins_With_Single_Blanks) {
  // An empty argument still gets its separators, hence two blanks between a and b. Nothing is
  // quoted, so an argument with a blank inside can't be told from two arguments.
  EXPECT_EQ(Command_Line_Image({"a", "", "b"}), "a  b");
  EXPECT_EQ(Command_Line_Image({}), "");
  EXPECT_EQ(Command_Line_Image({"-q", "two words"}), "-q two words");
}

TEST(Outils, Command_Line_Arguments_Are_This_Programs_Own) {
  // ctest starts each test with a filter argument of its own; the list is
  // what the test program received after its name, as GoogleTest saw it.
  const std::vector<std::string> received = ::testing::internal::GetArgvs();
  // Must stop the test here on failure: begin() + 1 on an empty vector is undefined.
  ASSERT_FALSE(received.empty());
  const std::vector<std::string> arguments(received.begin() + 1, received.end());
  EXPECT_EQ(Command_Line_Arguments(), arguments);
  EXPECT_EQ(Command_Line_Image(), Command_Line_Image(arguments));
}

TEST(Outils, Integer_Image_Has_No_Leading_Blank) {
  // The smallest value has no positive counterpart in 32 bits, so an implementation that negates
  // first and then prints digits would overflow here.
  EXPECT_EQ(Integer_Image(INT32_MIN), "-2147483648");
  EXPECT_EQ(Integer_Image(7), "7");
  EXPECT_EQ(Integer_Image(0), "0");
  EXPECT_EQ(Integer_Image(-42), "-42");
}

TEST(Outils, Unquote_And_Strip_Dot_Slash) {
  // Quotes go wherever they stand, even in the middle of a word, but a word made of just two
  // quotes is kept as it is.
  const std::vector<std::pair<std::string, std::string>> unquote = {
      {"\"x\"", "x"}, {"\"\"", "\"\""}, {"", ""}, {"a\"b", "ab"}, {"plain", "plain"}};
  for (const auto& [in, out] : unquote) EXPECT_EQ(Unquote(in), out) << in;
  // The prefix is removed at the start of the word and not further in, and "./" alone stays
  // because nothing would be left of it.
  const std::vector<std::pair<std::string, std::string>> strip = {
      {"./", "./"}, {"./a", "a"}, {".a", ".a"}, {"a./b", "a./b"}, {"./x/y", "x/y"}};
  for (const auto& [in, out] : strip) EXPECT_EQ(Strip_Dot_Slash(in), out) << in;
}

TEST(Outils, Shorten_Keeps_Head_And_Tail_Within_Width) {
  // The width is checked before the text: 15 is refused although "abc" would fit, and 16 is the
  // smallest width accepted here.
  EXPECT_THROW(Shorten(u"abc", 15), errors::Range_Error);
  EXPECT_EQ(Shorten(u"abc", 16), u"abc");
  std::u16string text;
  // Runs through 90 different characters before repeating, so a cut that is off by one shows up as
  // a mismatch. None of them is a blank, which keeps the dropping of blanks out of these cases.
  for (int i = 0; i < 200; ++i) text += static_cast<char16_t>(u'!' + i % 90);
  EXPECT_EQ(Shorten(text.substr(0, 74), 80), text.substr(0, 74));
  // At width 80, 74 characters pass unchanged and 75 are cut. The tail starts at index 36, not at
  // 75 - 45 = 30, which would repeat part of the 32-character head; the result is 32 + 3 + 39 = 74
  // long.
  EXPECT_EQ(Shorten(text.substr(0, 75), 80), text.substr(0, 32) + u"..." + text.substr(36, 39));
  for (std::size_t length : {100u, 200u}) {
    const std::u16string shortened = Shorten(text.substr(0, length), 80);
    EXPECT_EQ(shortened.size(), 80u) << length;
    EXPECT_EQ(shortened.substr(0, 35), text.substr(0, 32) + u"...");
    // Longer texts fill the width exactly: 32 of head, 3 dots and 45 of tail make 80. The tail
    // starts at index 55 for length 100 and at 155 for length 200.
    EXPECT_EQ(shortened.substr(35), text.substr(length - 45, 45));
  }
  // Blanks at the start of the tail are dropped.
  const std::u16string spaced = std::u16string(36, u'h') + std::u16string(10, u' ') + std::u16string(29, u't');
  // The text has 36 + 10 + 29 = 75 characters, so the tail starts at index 36, right on the ten
  // blanks. Without them 29 characters remain, and the result is 64 long instead of 74.
  EXPECT_EQ(Shorten(spaced, 80), std::u16string(32, u'h') + u"..." + std::u16string(29, u't'));
}

TEST(Outils, Expand_Variables_Reads_Dollar_Names_Only) {
  ::setenv("VX_OUTILS_X", "val", 1);
  ::unsetenv("VX_OUTILS_UNSET");
  // An unset name becomes empty text, while anything that isn't a complete $NAME or ${NAME} stays
  // as typed: a lone dollar, an unclosed brace, $1, $? and command substitutions.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$VX_OUTILS_X/a", "val/a"},    {"${VX_OUTILS_X}b", "valb"}, {"$VX_OUTILS_UNSET", ""},
      {"$(touch x)", "$(touch x)"},   {"a$", "a$"},                {"${VX_OUTILS_X", "${VX_OUTILS_X"},
      {"$1 $? ${}", "$1 $? ${}"},     {"`x`", "`x`"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(Expand_Variables(in), out) << in;
}

TEST(Outils, Quote_Path_And_Shell_Word) {
  // The opening quote goes before the first component that holds a blank and the closing one at
  // the very end, so in the third case "a b/c d" is one quoted stretch and "/home/u/" stays bare.
  EXPECT_EQ(Quote_Path("./my dir/file"), "./\"my dir/file\"");
  EXPECT_EQ(Quote_Path("./x/a b"), "./x/\"a b\"");
  EXPECT_EQ(Quote_Path("/home/u/a b/c d"), "/home/u/\"a b/c d\"");
  // The leading "./" goes first, then the mildest quoting that works is chosen: none for plain
  // characters, double quotes when a blank is the sole trouble, single quotes for anything the
  // shell would interpret. A single quote inside is written by closing the quotes, adding \' and
  // opening them again.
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
  // Blanks around the line are dropped, and a matched name with a blank comes back quoted so that
  // it remains one argument.
  EXPECT_EQ(Expand_Line("  cat my*  "), "cat \"my file\"");
  EXPECT_EQ(Expand_Line("echo $HOME/x"), "echo " + home_path + "/x");
  // Blanks between words survive when there is nothing to expand.
  EXPECT_EQ(Expand_Line("cd  doc"), "cd  doc");
  // A word with a variable in it has its value put in but its pattern left for the shell, even
  // though a.txt and b.txt would match here.
  EXPECT_EQ(Expand_Line("ls $HOME/*.txt"), "ls " + home_path + "/*.txt");
  line = Expand_Line("ls x*");
  EXPECT_TRUE(line == "ls \"x 1\" x2" || line == "ls x2 \"x 1\"") << line;
  EXPECT_THROW(Expand_Line(""), errors::Range_Error);
  EXPECT_THROW(Expand_Line("   "), errors::Range_Error);
  EXPECT_THROW(Expand_Words("", ""), errors::Range_Error);
  // The second argument is the text gathered so far; the words of the first are appended to it
  // after a blank.
  EXPECT_EQ(Expand_Words("a", "acc"), "acc a");
}

TEST(Outils, Expand_Word_Of_An_Empty_Expansion_Walks_Nothing) {
  test::Temp_Home home;
  ::unsetenv("VX_OUTILS_UNSET");
  // A walk of this path would stop at its ill-formed first component.
  EXPECT_THROW(Expand_Word("[x/", "x"), Pattern_Error);
  // The second argument expands to nothing, so the result is empty before the first is walked. The
  // absence of a Pattern_Error is what shows this.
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
  // Values are split at blanks and each piece is quoted on its own, so "x;touch PWNED" gives a
  // quoted 'x;touch' and a bare PWNED. Blanks at the edges of a value also separate: "x" and "a"
  // become two words, and a blank stays before the typed ";", which is still syntax. An empty
  // value joins its neighbours into "ab".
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
  // The cd makes a stray touch create its file where the next line looks. The exit status is
  // ignored because ls is expected to fail: the split words name no existing file.
  std::system(("cd " + home.Path().string() + " && " + line + " >/dev/null 2>&1").c_str());
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "PWNED"));
}

TEST(Outils, A_Word_Holding_Nul_Matches_Nothing) {
  test::Temp_Home home;
  test::Write_File("ab", "");
  // The length is given because building the string from the bare literal would stop at the NUL
  // and leave just "a". The same holds for the lengths 4 and 3 below.
  const std::string word("a\0zz", 4);
  EXPECT_EQ(Expand_Word(word, word), word);
  result::Spawn_Result_Record listing;
  List_Matching(std::string("./a\0", 4), "*", listing);
  List_Matching("./*", std::string("*a\0", 3), listing);
  EXPECT_EQ(listing.Lines->Length(), 0);
}

TEST(Outils, An_Ill_Formed_Pattern_Is_Refused) {
  test::Temp_Home home;
  // A file with exactly the name of the first pattern exists, so falling back to a literal match
  // would succeed instead of throwing.
  test::Write_File("[abc", "");
  result::Spawn_Result_Record listing;
  // None of these brackets is closed. In "[]" the "]" comes right after the opening and counts as
  // a member of the set, not as its end.
  for (const char* pattern : {"[abc", "*[", "[!", "[]"}) {
    EXPECT_THROW(List_Matching("", pattern, listing), Pattern_Error) << pattern;
    EXPECT_THROW(Expand_Line(std::string("ls ") + pattern), Pattern_Error) << pattern;
  }
  // The well-formed neighbours of the patterns above: "[]a]" and "[!]]" have a "]" as member and
  // another as end, the escaped "[" is an ordinary character, and so is a "]" with no opening.
  for (const char* pattern : {"[abc]", "[]a]", "[!]]", "\\[x", "a]"}) EXPECT_NO_THROW(List_Matching("", pattern, listing));
  EXPECT_THROW(List_Entries("ls [ab", std::nullopt), Pattern_Error);
}

TEST(Outils, Link_Loops_End_The_Walk) {
  test::Temp_Home home;
  std::filesystem::create_directories("t/a/b");
  // Link targets resolve from the directory holding the link: up leads to t/a, top to t, and self
  // back to t/a, so a walk can come round again in three ways.
  std::filesystem::create_directory_symlink("..", "t/a/b/up");
  std::filesystem::create_directory_symlink("../..", "t/a/b/top");
  std::filesystem::create_directory_symlink(".", "t/a/self");
  test::Write_File("t/a/b/f", "");
  // Without the loop check this visits about 4^12 directories.
  result::Spawn_Result_Record listing;
  List_Matching("t//**//*/*//*/*/*/*/*/*/*/*/*/*/*", "*", listing);
  EXPECT_EQ(listing.Lines->Length(), 0);
  result::Spawn_Result_Record found;
  // The loop check must not hide ordinary files. The links under t/a add no second hit, since
  // t/a/self is t/a and holds no f.
  List_Matching("t/*/*/f", "*", found);
  EXPECT_THAT(Names(found), UnorderedElementsAreArray({"./t/a/b/f"}));
  std::string deep = "t";
  // Two hundred components ask for a path far deeper than the tree, which can be reached only by
  // going round the links; the walk must end with nothing.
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
  // Relative results start with "./" and doubled slashes collapse, while an absolute path keeps
  // its root. Unlike in the shell, "*" also matches .hidden. An empty path lists nothing, a
  // trailing slash lists the directory, and going below the plain file x1 gives no names and no
  // error. The second string filters the names found, so "*in*" leaves main of the entries in src.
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
  // From inside d, a path that starts with "../" keeps that start and gets no "./" in front.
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

  // The typed word may match anywhere in a name: "otes.t" is found inside notes.txt. The listing
  // opens with an empty line, and the name carries the full directory because the word gave none;
  // the completed line keeps its leading blanks.
  auto [line, listing] = List_Entries("  cat otes.t", std::nullopt);
  EXPECT_EQ(Names(*listing), (std::vector<std::string>{"", root + "/notes.txt"}));
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(text::Narrow(*line), "  cat notes.txt");

  // With two matches nothing is completed, and the line passed as second argument comes back
  // unchanged.
  auto [kept, several] = List_Entries("ls src/", std::u16string(u"typed"));
  EXPECT_EQ(kept, std::u16string(u"typed"));
  EXPECT_THAT(Names(*several), UnorderedElementsAreArray({"", "./src/main.c", "./src/mask.c"}));

  // "ai" occurs in main.c but not in mask.c, so the match is single. The listing's two lines are
  // the empty one and the name.
  auto [one, single] = List_Entries("vi src/ai", std::nullopt);
  EXPECT_EQ(one, std::u16string(u"vi src/main.c"));
  EXPECT_EQ(single->Lines->Length(), 2);

  auto [none, empty] = List_Entries("x src/zz.q", std::u16string(u"same"));
  EXPECT_EQ(none, std::u16string(u"same"));
  EXPECT_EQ(Names(*empty), (std::vector<std::string>{""}));

  auto [alone, word] = List_Entries("other.d", std::nullopt);
  EXPECT_EQ(text::Narrow(*alone), "other.dat");

  EXPECT_THROW(List_Entries("", std::nullopt), errors::Range_Error);
  EXPECT_THROW(List_Entries("   ", std::nullopt), errors::Range_Error);
}

// The line as typed, the files there, and the line TAB makes of it (none
// when nothing may be completed).
struct Quoting_Case {
  std::string typed;
  // Paths relative to the directory "there", which is made afresh for each case.
  std::vector<std::string> files;
  std::optional<std::string> completed;
};

TEST(Outils, List_Entries_Writes_The_Name_In_The_Quoting_Of_The_Line) {
  const std::vector<Quoting_Case> cases = {
      {"cat 'my f", {"my file.txt"}, "cat 'my file.txt"},
      {"cat \"my f", {"my file.txt"}, "cat \"my file.txt"},
      {"cat my\\ f", {"my file.txt"}, "cat 'my file.txt'"},
      {"cat my\\", {"my file.txt"}, "cat 'my file.txt'"},
      {"cat \"my\\", {"my file.txt"}, "cat \"my file.txt"},
      {"cat 'it", {"it's \"q\".txt"}, "cat 'it'\\''s \"q\".txt"},
      {"cat \"it", {"it's \"q\".txt"}, "cat \"it's \\\"q\\\".txt"},
      {"cat \"\\$(", {"$(id) `x` \\"}, "cat \"\\$(id) \\`x\\` \\\\"},
      {"cat 'my dir/f", {"my dir/file"}, "cat 'my dir/file"},
      {"cat \"my dir\"/f", {"my dir/file"}, "cat \"my dir\"/file"},
      {"cat my' 'dir/'f", {"my dir/file"}, "cat my' 'dir/'file"},
      {"cat \"my dir/\"f", {"my dir/file"}, "cat \"my dir/\"file"},
      {"cat 'a*/f", {"a*/f1", "ab/f2"}, "cat 'a*/f1"},
      {"cat -", {"-n"}, "cat ./-n"},
      {"cat \"-", {"-n"}, "cat \"./-n"},
      {"cat not  ", {"notes.txt"}, "cat notes.txt"},
      {"cat ''", {"only one"}, "cat 'only one'"},
      // A blank inside quotes is part of the word, which names no file here.
      {"echo 'foo x;t", {"x;touch PWNQ"}, std::nullopt},
      // Words the shell expands are not completed: that would run them.
      {"echo \"see $(t", {"$(touch PWNDQ)"}, std::nullopt},
      {"echo `t", {"`touch PWNDQ`"}, std::nullopt},
      {"echo $HOME/n", {"notes.txt"}, std::nullopt},
      {"cat ~/n", {"notes.txt"}, std::nullopt},
  };
  for (const Quoting_Case& c : cases) {
    test::Temp_Home home;
    std::filesystem::create_directory("elsewhere");
    for (const std::string& file : c.files) {
      // A file such as "my dir/file" needs its directory first. For a plain name the parent is
      // empty, and this creates "there" itself.
      std::filesystem::create_directories(std::filesystem::path("there") / std::filesystem::path(file).parent_path());
      test::Write_File(std::filesystem::path("there") / file, "");
    }
    // Completed after a cd: the shell's directory is not the process's.
    std::filesystem::current_path("elsewhere");
    const Entries_Result result = List_Entries(c.typed, std::nullopt, (home.Path() / "there").string());
    if (c.completed) {
      // Ends the test on failure, because the next line dereferences the optional.
      ASSERT_TRUE(result.Line) << c.typed;
      EXPECT_EQ(text::Narrow(*result.Line), *c.completed) << c.typed;
    } else {
      EXPECT_FALSE(result.Line) << c.typed << " -> " << text::Narrow(result.Line.value_or(u""));
    }
  }
}

TEST(Outils, A_Name_That_Is_Not_Utf8_Is_Completed_Byte_For_Byte) {
  test::Temp_Home home;
  // \xe9 followed by a blank, and the bytes \xff and \xfe, can't occur in valid UTF-8, so a plain
  // conversion to text and back would lose the name.
  const std::string name = "caf\xe9 \xff\xfe.txt";
  test::Write_File(name, "the file\n");
  for (const std::string typed : {"cat caf", "cat 'caf", "cat \"caf"}) {
    const Entries_Result result = List_Entries(typed, std::nullopt);
    ASSERT_TRUE(result.Line) << typed;
    // The line is text, as the modes keep it: valid UTF-8 through and through.
    const std::u16string wide = text::From_Utf8(text::Narrow(*result.Line));
    // The fifth character of the typed line is either the c of caf, with nothing to close, or the
    // quote that the completed line still has open and sh needs closed.
    const std::string closer = typed.substr(4, 1) == "c" ? "" : typed.substr(4, 1);
    const test::Program_Result ran = test::Run_Program("/bin/sh", {"-c", text::To_Utf8(wide) + closer});
    EXPECT_EQ(ran.Out, "the file\n") << typed << " -> " << text::To_Utf8(wide) << ": " << ran.Err;
  }
}

// Names of any bytes but "/" and NUL, in any quoting and part typed, after
// a cd: the completed line, run by sh, reaches the one file of that name.
TEST(Outils, Completed_Random_Names_Reach_Their_File_Through_The_Shell) {
  test::Temp_Home home;
  // The fixed seed gives the same 300 cases on each run, so a failure can be repeated.
  std::mt19937 random(2929);
  // Shell syntax, blank, tab and newline, two multi-byte UTF-8 characters and two stray bytes.
  // Names are drawn byte by byte, so the multi-byte characters also turn up in pieces.
  const std::string alphabet = std::string("ab Z9.-_~;&|<>()*?[]{}$`'\"\\!#=%\t\n") + "\xc3\xa9\xe2\x82\xac\xff\x80";
  std::filesystem::create_directory("elsewhere");
  for (int n = 0; n < 300; ++n) {
    std::string name;
    const int length = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) name += alphabet[random() % alphabet.size()];
    // These two always exist as directories and can't be written as files.
    if (name == "." || name == "..") continue;
    // A directory of its own for each case leaves one possible match, so the completion is never
    // ambiguous.
    const std::filesystem::path directory = home.Path() / ("case" + std::to_string(n));
    const bool in_sub = random() % 3 == 0;
    const std::filesystem::path place = in_sub ? directory / "sub 'd\"" : directory;
    std::filesystem::create_directories(place);
    test::Write_File(place / name, "case " + std::to_string(n) + "\n");
    const auto state = static_cast<Quote_State>(random() % 3);
    const std::string mark = state == Quote_State::SINGLE ? "'" : state == Quote_State::DOUBLE ? "\"" : "";
    // Outside quotes an empty part would leave "cat" the last word.
    const bool bare = state == Quote_State::OUTSIDE && !in_sub;
    // For a name of 5 bytes, a bare word takes 1 to 5 of them, and otherwise 0 to 5. An empty part
    // is fine after an opening quote or a directory, where a last word still exists.
    const std::string part = name.substr(0, (bare ? 1 : 0) + random() % (name.size() + (bare ? 0 : 1)));
    const std::string typed =
        "cat " + mark + (in_sub ? Quoted_In(state, "sub 'd\"/") : std::string()) + Quoted_In(state, part);
    std::filesystem::current_path(home.Path() / "elsewhere");
    const Entries_Result result = List_Entries(typed, std::nullopt, directory.string());
    ASSERT_TRUE(result.Line) << typed;
    // Closes the quote that typed opened and the completion left open; outside quotes mark is
    // empty.
    const std::string line = text::Narrow(*result.Line) + mark;
    // Completion ran from elsewhere with the directory passed in; the line is now run from that
    // directory, because its names are relative to it.
    std::filesystem::current_path(directory);
    const test::Program_Result ran = test::Run_Program("/bin/sh", {"-c", line});
    // The content carries the case number, so matching output shows that cat opened this very
    // file.
    EXPECT_EQ(ran.Out, "case " + std::to_string(n) + "\n") << typed << " -> " << line << ": " << ran.Err;
    // Nothing else ran: the directory holds what it held.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(place), std::filesystem::directory_iterator()), 1)
        << line;
  }
}

}  // namespace
}  // namespace vx::outils
