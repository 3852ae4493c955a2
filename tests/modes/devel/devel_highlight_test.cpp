/*
 * Checks what Highlight_File puts in the line set, what it returns and what it leaves on disk when
 * it runs the external highlight program. The Fake_Highlight tests put a shell script of that name
 * first on PATH; the script saves its arguments for Arguments() to read back, and the body handed
 * to Install settles its output and exit status. Two further tests run with no such program to be
 * found and with the installed one. Directory listings show whether a call left temporary files in
 * the home.
 */
#include "modes/devel/devel_highlight.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/text.hpp"
#include "system/operat.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::center {
namespace {

namespace fs = std::filesystem;

// Lists the top level only, without descending, so the script's args file inside bin never
// disturbs a comparison of the home.
std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

std::vector<std::string> Lines_Of(const strings::Wide_String_Set& set) {
  std::vector<std::string> lines;
  for (int i = 1; i <= set.Last(); ++i) lines.push_back(set.Items[i] ? text::To_Utf8(*set.Items[i]) : "<null>");
  return lines;
}

// PATH set for the life of the object.
class Path_Variable {
 public:
  explicit Path_Variable(const std::string& value) {
    // Copied at once, because setenv may invalidate the pointer getenv returned. An unset PATH
    // leaves old_ empty, and the destructor then unsets the variable instead of making it an empty
    // string.
    if (const char* old = std::getenv("PATH")) old_ = old;
    ::setenv("PATH", value.c_str(), 1);
  }
  // A copy would put the old PATH back a second time, at the end of its own life.
  Path_Variable(const Path_Variable&) = delete;
  Path_Variable& operator=(const Path_Variable&) = delete;
  ~Path_Variable() {
    if (old_) ::setenv("PATH", old_->c_str(), 1);
    else ::unsetenv("PATH");
  }

 private:
  std::optional<std::string> old_;
};

// A stand-in `highlight` that records its arguments one per line in
// $HOME/../args of its own directory, complains on standard error, and
// colours every line yellow; or fails, or writes bytes that are not UTF-8.
class Fake_Highlight : public ::testing::Test {
 protected:
  // The body runs last and finds the input path in $in and the output path in $out, picked from
  // the -i and -o arguments. The args file is emptied at each run, so it holds the latest call
  // alone.
  void Install(const std::string& body) {
    bin_ = home_.Path() / "bin";
    fs::create_directories(bin_);
    const fs::path program = bin_ / "highlight";
    test::Write_File(program, "#!/bin/sh\nargs=\"" + (bin_ / "args").string() +
                                  "\"\n: > \"$args\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$args\"; done\n"
                                  "while [ $# -gt 0 ]; do case \"$1\" in -i) in=\"$2\"; shift;; -o) out=\"$2\"; "
                                  "shift;; esac; shift; done\necho 'some warning' >&2\n" +
                                  body);
    fs::permissions(program, fs::perms::owner_all);
    // emplace destroys the former Path_Variable first, which restores the real PATH before the new
    // one saves it; a second Install in a test therefore does not remember the first one's
    // directory. The system directories stay listed because the body calls sed.
    path_.emplace((bin_).string() + ":/usr/bin:/bin");
  }
  std::vector<std::string> Arguments() const {
    std::vector<std::string> lines;
    text::For_Each_Line(test::Read_File(bin_ / "args"), [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
  }

  // Puts ESC[33m before each line of the input; the shell's printf turns the octal 033 into the
  // escape byte. An empty input gives an empty output.
  static constexpr const char* Colour = "sed \"s/^/$(printf '\\033')[33m/\" \"$in\" > \"$out\"\n";
  test::Temp_Home home_;
  fs::path bin_;
  std::optional<Path_Variable> path_;
};

TEST_F(Fake_Highlight, One_Argument_Per_Name_And_Nothing_Left_Behind) {
  Install(Colour);
  // Names that a shell would split, run or expand, and one that starts like an option. Were a name
  // pasted into a command line, the argument count would differ from 7 or the touch would make a
  // file x.
  for (const std::string name : {"plain.adb", "with blanks.txt", "a'$(touch x)'.txt", "-x.txt", "semi;colon`id`.c"}) {
    const fs::path file = home_.Path() / "docs" / name;
    fs::create_directories(file.parent_path());
    test::Write_File(file, "one\ntwo\n");
    // Taken after the file and its directory exist, so whatever the listing gains later comes from
    // Highlight_File.
    const std::set<std::string> before = Entries(home_.Path());
    strings::Wide_String_Set lines(10);
    ASSERT_TRUE(Highlight_File(file, lines)) << name;
    EXPECT_THAT(Lines_Of(lines), ::testing::ElementsAre("\x1b[33mone", "\x1b[33mtwo")) << name;
    const std::vector<std::string> arguments = Arguments();
    ASSERT_EQ(arguments.size(), 7u) << name;
    EXPECT_THAT(std::vector<std::string>(arguments.begin(), arguments.begin() + 5),
                ::testing::ElementsAre("-O", "ANSI", "--force", "-i", file.string()));
    EXPECT_EQ(arguments[5], "-o");
    EXPECT_FALSE(fs::exists(arguments[6])) << "the private output is removed";
    EXPECT_EQ(Entries(home_.Path()), before) << "no capture, no file made by the name: " << name;
    EXPECT_FALSE(fs::exists(home_.Path() / "x"));
  }
}

TEST_F(Fake_Highlight, Failures_Give_No_Lines) {
  const fs::path file = home_.Path() / "f.txt";
  test::Write_File(file, "one\n");
  struct Case {
    const char* what;
    std::string body;
  };
  // The first case writes good output and then exits with 1, so the status alone must reject it.
  // The second exits normally, but its byte 351 octal (E9) opens a three-byte UTF-8 sequence that
  // the newline breaks off.
  const std::vector<Case> cases = {
      {"status 1 after writing", std::string(Colour) + "exit 1\n"},
      {"output that is not UTF-8", "printf 'caf\\351\\n' > \"$out\"\n"},
  };
  for (const Case& c : cases) {
    Install(c.body);
    strings::Wide_String_Set lines(10);
    EXPECT_FALSE(Highlight_File(file, lines)) << c.what;
    EXPECT_EQ(lines.Last(), 0) << c.what;
    const std::vector<std::string> arguments = Arguments();
    ASSERT_EQ(arguments.size(), 7u);
    EXPECT_FALSE(fs::exists(arguments[6])) << c.what;
  }
}

TEST_F(Fake_Highlight, A_Long_Result_Keeps_Its_First_Lines_And_Empty_Gives_None) {
  Install(Colour);
  const fs::path file = home_.Path() / "long.txt";
  test::Write_File(file, "1\n2\n3\n4\n5\n");
  // Five lines meet a capacity of three: the first three are kept and the call still succeeds.
  strings::Wide_String_Set lines(3);
  ASSERT_TRUE(Highlight_File(file, lines));
  EXPECT_THAT(Lines_Of(lines), ::testing::ElementsAre("\x1b[33m1", "\x1b[33m2", "\x1b[33m3"));
  // The same set is used again, so its three old lines must vanish although the call succeeds with
  // nothing to add.
  test::Write_File(file, "");
  ASSERT_TRUE(Highlight_File(file, lines));
  EXPECT_EQ(lines.Last(), 0);
}

TEST(Devel_Highlight, A_Missing_Program_Gives_No_Lines) {
  test::Temp_Home home;
  const fs::path file = home.Path() / "f.txt";
  test::Write_File(file, "one\n");
  fs::create_directories(home.Path() / "empty");
  const Path_Variable path((home.Path() / "empty").string());
  strings::Wide_String_Set lines(10);
  // A stale line shows that a failure empties the set as well, instead of leaving the caller with
  // old text.
  lines.Items[1] = strings::New_Wide_Text(u"stale");
  lines.Set_Last(1);
  EXPECT_FALSE(Highlight_File(file, lines));
  EXPECT_EQ(lines.Last(), 0);
  EXPECT_EQ(Entries(home.Path()), (std::set<std::string>{"empty", "f.txt"}));
}

TEST(Devel_Highlight, The_Real_Program_Colours_Each_Line) {
  if (!operat::Locate_Executable("highlight")) GTEST_SKIP() << "highlight is not installed";
  test::Temp_Home home;
  const fs::path file = home.Path() / "hello.adb";
  test::Write_File(file, "procedure Hello is\nbegin\n   null;\nend Hello;\n");
  strings::Wide_String_Set lines(10);
  ASSERT_TRUE(Highlight_File(file, lines));
  // Four source lines must come back as four, so the program may add neither header nor footer
  // lines. The exact colours are left open, as they are the installed program's choice.
  ASSERT_EQ(lines.Last(), 4);
  EXPECT_NE(lines.Items[1]->find(u'\x1b'), std::u16string::npos);
  EXPECT_EQ(Entries(home.Path()), std::set<std::string>{"hello.adb"});
}

}  // namespace
}  // namespace vx::center
