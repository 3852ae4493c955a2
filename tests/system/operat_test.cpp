/*
 * Runs real programs through vx::operat and compares the returned record, the log and the files
 * left behind. A command arrives either as one string, cut by Split_Words, or as a program with
 * its argument list; its output goes through a capture file in the home directory and comes back
 * as lines. Execute hands back the run's own output, while Execute_Append also adds it to a log
 * and returns the log's lines. A Temp_Home makes the home and working directories the same empty
 * folder, so a leftover capture file or an unwanted side effect shows up in a directory listing.
 */
#include "system/operat.hpp"

#include <gmock/gmock.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/text.hpp"
#include "system/outils.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::operat {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// A null Lines pointer and an empty array both give an empty vector, so tests that care about the
// difference check the pointer themselves.
std::vector<std::string> Lines(const result::Spawn_Result_Record& result) {
  std::vector<std::string> lines;
  if (result.Lines)
    for (const std::u16string& line : *result.Lines) lines.push_back(text::To_Utf8(line));
  return lines;
}

// Lists direct children, hidden ones included, which matters because capture files and logs here
// often start with a dot. The set removes the unspecified order of directory_iterator.
std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

TEST(Operat, Split_Words_Keeps_Quoted_Stretches) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"sh -c \"echo a b\"", {"sh", "-c", "\"echo a b\""}},
      {"  find   /x -iname \\\"*.hpp\\\" ", {"find", "/x", "-iname", "\"*.hpp\""}},
      {"find /x -iname \"*.cpp\"", {"find", "/x", "-iname", "\"*.cpp\""}},
      {"a\\ b \"c \\\" d\"e", {"a b", "\"c \" d\"", "e"}},
      {"sh -c \"echo 'it'\\''s' \\x\"", {"sh", "-c", "\"echo 'it'\\''s' \\x\""}},
      {"make all", {"make", "all"}},
      {"", {}}};
  for (const auto& [command, words] : cases) EXPECT_EQ(Split_Words(command), words) << command;
}

TEST(Operat, Execute_Captures_The_Output_And_Leaves_No_File) {
  test::Temp_Home home;
  const auto result = Execute("sh -c \"echo a b\"", ".Out_File.txt");
  EXPECT_EQ(result.Program, u"sh");
  ASSERT_TRUE(result.Arguments);
  // Split_Words leaves the quotes on, so they are taken off before the program gets the argument;
  // sh would otherwise look for a command named "echo a b".
  EXPECT_THAT(*result.Arguments, ElementsAre("-c", "echo a b"));
  EXPECT_THAT(Lines(result), ElementsAre("a b"));
  EXPECT_TRUE(result.Success);
  EXPECT_EQ(result.Return_Code, 0);
  EXPECT_EQ(result.Pid, -1);
  EXPECT_TRUE(result.Err_To_Out);
  // Checked by prefix, since the capture file's name may go on after the requested one.
  EXPECT_TRUE(text::To_Utf8(result.Output_File).starts_with((home.Path() / ".Out_File.txt").string()));
  EXPECT_TRUE(Entries(home.Path()).empty());
}

TEST(Operat, Execute_Reads_Every_Line_As_Printed) {
  test::Temp_Home home;
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
  };
  // A silent run gives one empty line, while a final line feed adds none. Standard error lands in
  // the same output, and read finds no input, so a command waiting for some ends instead of
  // hanging. Octal 351 is 0xE9, the code of é, which is C3 A9 in UTF-8.
  const std::vector<Case> cases = {
      {{"-c", ""}, {""}},
      {{"-c", "printf 'a\\n\\nc\\n'"}, {"a", "", "c"}},
      {{"-c", "printf 'no end'"}, {"no end"}},
      {{"-c", "echo out; echo err >&2"}, {"out", "err"}},
      {{"-c", "printf 'caf\\303\\251\\n'"}, {"caf\xC3\xA9"}},
      // A byte that is not UTF-8 is read as the character of its code.
      {{"-c", "printf 'caf\\351\\n'"}, {"caf\xC3\xA9"}},
      {{"-c", "read x; echo \"[$x]\""}, {"[]"}}};
  for (const Case& c : cases) EXPECT_EQ(Lines(Execute_Program("sh", c.arguments, "out.txt")), c.lines);
  EXPECT_TRUE(Entries(home.Path()).empty());
}

TEST(Operat, Arguments_Reach_The_Program_Unchanged) {
  test::Temp_Home home;
  // printf repeats its format for each further argument, so the three operands come out on three
  // lines. The empty one and the shell syntax survive because no shell stands between.
  const auto result = Execute_Program("printf", {"%s\\n", "a \"b\"  c", "", "$(x) 'y' \\z"}, "out.txt");
  EXPECT_THAT(Lines(result), ElementsAre("a \"b\"  c", "", "$(x) 'y' \\z"));
}

TEST(Operat, Exit_Status_And_Signals) {
  test::Temp_Home home;
  // Success is not the same as a zero code: this run exits with 2 and still counts as successful,
  // with the code and the partial output both kept.
  const auto two = Execute("sh -c \"echo partial; exit 2\"", "x.txt");
  EXPECT_TRUE(two.Success);
  EXPECT_EQ(two.Return_Code, 2);
  EXPECT_THAT(Lines(two), ElementsAre("partial"));

  // Here exit 3 is a failure, and the record carries the child's real Pid, where Execute gives -1.
  const auto three = Execute_Append("sh -c \"exit 3\"", "log.txt");
  EXPECT_FALSE(three.Success);
  EXPECT_EQ(three.Return_Code, 3);
  EXPECT_GT(three.Pid, 0);

  const auto zero = Execute_Append("true", "log.txt");
  EXPECT_TRUE(zero.Success);
  EXPECT_EQ(zero.Return_Code, 0);

  // $$ is the shell's own process id, so it kills itself. A death by signal is reported as 128
  // plus the signal number, here 137.
  const auto killed = Execute_Append_Program("sh", {"-c", "kill -9 $$"}, "log.txt");
  EXPECT_FALSE(killed.Success);
  EXPECT_EQ(killed.Return_Code, 128 + 9);
  EXPECT_THAT(Entries(home.Path()), UnorderedElementsAre("log.txt"));
}

// ls prints the descriptors it holds itself, so an inherited stray would appear as one more
// number.
TEST(Operat, The_Child_Gets_Only_Its_Three_Standard_Descriptors) {
  test::Temp_Home home;
  if (!fs::is_directory("/proc/self/fd")) GTEST_SKIP() << "no /proc to look into";
  // Opened the way a careless thread would: without close-on-exec.
  const int stray = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(stray, 0);
  const auto listed = Execute_Program("ls", {"-1", "/proc/self/fd"}, "fd.txt");
  ::close(stray);
  // 3 is the listing's own handle on the directory.
  EXPECT_THAT(Lines(listed), UnorderedElementsAre("0", "1", "2", "3"));
}

TEST(Operat, Not_Found_Runs_Nothing) {
  test::Temp_Home home;
  test::Write_File("plain", "#!/bin/sh\necho ran > ran\n");
  // Three ways to fail: a name not on the search path, a file without execute permission and a
  // path that does not exist. Each gives 127, the shell's code for this, and creates neither
  // out.txt nor log.txt. A file named ran would betray that the script had run after all.
  for (const char* command : {"vx-no-such-program arg", "./plain", "/vx/no/such"}) {
    for (const auto& result : {Execute(command, "out.txt"), Execute_Append(command, "log.txt")}) {
      const std::string word = Split_Words(command).front();
      EXPECT_THAT(Lines(result), ElementsAre(word + " : command not found.")) << command;
      EXPECT_EQ(result.Return_Code, 127);
      EXPECT_FALSE(result.Success);
    }
  }
  EXPECT_THAT(Lines(Execute_Program("", {}, "out.txt")), ElementsAre(" : command not found."));
  EXPECT_THAT(Entries(home.Path()), UnorderedElementsAre("plain"));
}

TEST(Operat, Locates_Names_With_A_Separator_In_The_Current_Directory) {
  test::Temp_Home home;
  fs::create_directories("bin");
  test::Write_File("bin/hello", "#!/bin/sh\necho hello \"$@\"\n");
  // Write_File creates a file without execute permission, and such a file counts as not found.
  fs::permissions("bin/hello", fs::perms::owner_all);
  // A name with a separator comes back as it was given, a bare name as an absolute path. The
  // folder bin is not accepted as a program.
  EXPECT_EQ(Locate_Executable("bin/hello"), std::optional<std::string>("bin/hello"));
  EXPECT_THAT(Lines(Execute("bin/hello world", ".Out_File.txt")), ElementsAre("hello world"));
  const std::optional<std::string> sh = Locate_Executable("sh");
  ASSERT_TRUE(sh);
  EXPECT_EQ(sh->front(), '/');
  EXPECT_EQ(Locate_Executable("bin"), std::nullopt);
}

TEST(Operat, Execute_Append_Grows_The_Log) {
  test::Temp_Home home;
  test::Write_File(".shell_file.txt", "one\ntwo\nthree\n");
  // The result holds the whole log, old lines first, and not just what this run printed.
  const auto result = Execute_Append("sh -c \"echo four; echo five\"", ".shell_file.txt");
  EXPECT_THAT(Lines(result), ElementsAre("one", "two", "three", "four", "five"));
  EXPECT_EQ(test::Read_File(".shell_file.txt"), "one\ntwo\nthree\nfour\nfive\n");
  EXPECT_EQ(text::To_Utf8(result.Output_File), (home.Path() / ".tmp_file.txt").string());
  EXPECT_THAT(Entries(home.Path()), UnorderedElementsAre(".shell_file.txt"));

  // A missing log is created; a log without a final line feed is closed first.
  EXPECT_THAT(Lines(Execute_Append("echo first", "new.txt")), ElementsAre("first"));
  test::Write_File("open.txt", "half");
  // The new output gets a final line feed as well, so the next run starts on a line of its own.
  EXPECT_THAT(Lines(Execute_Append_Program("printf", {"tail"}, "open.txt")), ElementsAre("half", "tail"));
  EXPECT_EQ(test::Read_File("open.txt"), "half\ntail\n");
}

// The end of an output as the windows keep it, whatever the output's size.
TEST(Operat, Output_Tails_Stay_Within_What_The_Windows_Keep) {
  const auto units = [](const result::Unbounded_Array& lines) {
    std::size_t total = 0;
    for (const std::u16string& line : lines) total += line.size();
    return total;
  };
  std::string many;
  for (int i = 1; i <= 10000; ++i) many += std::to_string(i) + "\n";
  // 10000 - 5905 + 1 = 4096 lines are kept, and the array counts from 1.
  const result::Unbounded_Array_Access counted = Output_Tail(many);
  ASSERT_EQ(counted->Length(), Kept_Output_Lines);
  EXPECT_EQ((*counted)[1], u"5905");
  EXPECT_EQ((*counted)[Kept_Output_Lines], u"10000");

  // Long lines: only those that start within the kept bytes, the one cut in two left out.
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += std::string(100000, static_cast<char>('a' + i % 26)) + "\n";
  // Ten lines with their line feeds take 1000010 bytes and eleven take 1100011, so ten whole lines
  // are what the byte limit admits. The last of the 40 has index 39, and 39 % 26 = 13 makes it a
  // line of 'n'.
  const result::Unbounded_Array_Access bounded = Output_Tail(wide);
  EXPECT_LE(units(*bounded), Kept_Output_Bytes);
  EXPECT_EQ(bounded->Length(), 10);
  EXPECT_EQ((*bounded)[bounded->Last()], std::u16string(100000, u'a' + 39 % 26));

  // One line longer than all of it: its end.
  const result::Unbounded_Array_Access one = Output_Tail(std::string(3000000, 'y'));
  ASSERT_EQ(one->Length(), 1);
  EXPECT_EQ((*one)[1].size(), Kept_Output_Bytes);
  // No bytes give no lines here, whereas a silent run of Execute_Program gives one empty line.
  EXPECT_TRUE(Output_Tail("")->Empty());

  // A file gives what its bytes give, read from its end.
  test::Temp_Home home;
  test::Write_File("long.txt", wide);
  EXPECT_EQ(*Read_Output_Tail(home.Path() / "long.txt"), *bounded);
  test::Write_File("short.txt", "a\nb");
  const result::Unbounded_Array_Access two = Read_Output_Tail(home.Path() / "short.txt");
  EXPECT_EQ(std::vector<std::u16string>(two->begin(), two->end()), (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_TRUE(Read_Output_Tail(home.Path() / "missing.txt")->Empty());

  // Lines appended one by one are trimmed the same way.
  result::Unbounded_Array grown;
  // 5000 lines cut to the last 4096 begin at 905.
  for (int i = 1; i <= 5000; ++i) grown.Append(text::Widen(std::to_string(i)));
  Keep_Output_Tail(grown);
  ASSERT_EQ(grown.Length(), Kept_Output_Lines);
  EXPECT_EQ(grown[1], u"905");
}

// Ten megabytes of output: the whole of it in the log, its end in the result.
TEST(Operat, A_Long_Output_Is_Logged_Whole_And_Kept_By_Its_End) {
  test::Temp_Home home;
  for (const bool new_only : {true, false}) {
    const std::string log = new_only ? "new.txt" : "whole.txt";
    // yes prints "y" and a line feed, two bytes each time, so 10000000 bytes are 5000000 whole
    // lines. The output therefore ends in a line feed, and the log has exactly that size with
    // nothing added.
    const auto ran = new_only ? Execute_Append_New_Program("sh", {"-c", "yes | head -c 10000000"}, log)
                              : Execute_Append_Program("sh", {"-c", "yes | head -c 10000000"}, log);
    EXPECT_TRUE(ran.Success) << log;
    EXPECT_EQ(fs::file_size(home.Path() / log), 10000000u) << log;
    ASSERT_TRUE(ran.Lines);
    EXPECT_EQ(ran.Lines->Length(), Kept_Output_Lines) << log;
    EXPECT_EQ((*ran.Lines)[ran.Lines->Last()], u"y") << log;
  }
}

TEST(Operat, A_Capture_File_That_Cannot_Be_Made_Runs_Nothing) {
  test::Temp_Home home;
  test::Write_File("log.txt", "old\n");
  // A home that is no directory holds no capture file.
  test::Write_File("plain", "");
  ::setenv("HOME", (home.Path() / "plain").c_str(), 1);
  // Opening a file below a plain file fails with ENOTDIR, below a missing directory with ENOENT,
  // and Return_Code carries that errno. The capture file comes first, so the command never starts:
  // Pid is -1, ran is not created, and the result is one empty line without the log's old text.
  const auto appended = Execute_Append_Program("sh", {"-c", "echo new; touch ran"}, "log.txt");
  EXPECT_FALSE(appended.Success);
  EXPECT_EQ(appended.Return_Code, ENOTDIR);
  EXPECT_EQ(appended.Pid, -1);
  EXPECT_THAT(Lines(appended), ElementsAre(""));
  EXPECT_FALSE(fs::exists("ran"));
  ::setenv("HOME", (home.Path() / "no-such-home").c_str(), 1);
  const auto missing = Execute_Append_Program("sh", {"-c", "touch ran"}, "log.txt");
  EXPECT_EQ(missing.Return_Code, ENOENT);
  EXPECT_FALSE(fs::exists("ran"));

  ::setenv("HOME", (home.Path() / "missing").c_str(), 1);
  const auto executed = Execute_Program("sh", {"-c", "touch ran"}, "out.txt");
  EXPECT_FALSE(executed.Success);
  EXPECT_EQ(executed.Return_Code, ENOENT);
  EXPECT_THAT(Lines(executed), ElementsAre(""));
  EXPECT_FALSE(fs::exists("ran"));
}

// The capture file takes its name from the second argument, here that of an existing log. The log
// must keep its line and the result must hold just the new one.
TEST(Operat, Execute_Never_Touches_A_Log_Of_The_Same_Name) {
  test::Temp_Home home;
  Execute_Append("echo logged", ".Out_File.txt");
  const auto highlighted = Execute("echo shown", ".Out_File.txt");
  EXPECT_THAT(Lines(highlighted), ElementsAre("shown"));
  EXPECT_EQ(test::Read_File(".Out_File.txt"), "logged\n");
}

TEST(Operat, Without_Home_The_Passwd_Entry_Is_Used) {
  test::Temp_Home home;
  ::unsetenv("HOME");
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  // A program that is not found runs nothing, so no file is made in the user's real home, yet
  // Output_File is filled in and shows which directory was chosen. An empty HOME is treated like
  // an unset one.
  const auto result = Execute("vx-no-such-program", ".Out_File.txt");
  EXPECT_EQ(text::To_Utf8(result.Output_File), (fs::path(entry->pw_dir) / ".Out_File.txt").string());
  ::setenv("HOME", "", 1);
  EXPECT_EQ(Home_Directory(), fs::path(entry->pw_dir));
}

// Expand_Line must quote the names it puts in place of a pattern: left bare, p;q would make sh
// echo p and then run q, and the other two names would run touch.
TEST(Operat, Matched_File_Names_Never_Run_As_Shell_Syntax) {
  test::Temp_Home home;
  test::Write_File("p;q", "");
  test::Write_File("$(touch pwned)", "");
  test::Write_File("`touch pwned2`", "");
  const auto p = Execute_Append_Program("sh", {"-c", outils::Expand_Line("echo p*")}, ".shell_file.txt");
  EXPECT_THAT(Lines(p), ElementsAre("p;q"));
  // The pattern is expanded before Execute_Program starts, so the listing has the log of the first
  // run but not this run's capture file. The -- keeps a name from being read as an option.
  const auto all = Execute_Program("sh", {"-c", outils::Expand_Line("ls -1 -- *")}, ".Out_File.txt");
  EXPECT_THAT(Lines(all), UnorderedElementsAre("p;q", "$(touch pwned)", "`touch pwned2`", ".shell_file.txt"));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists("pwned2"));
  EXPECT_FALSE(fs::exists("q"));
}

// The command mode's own path: the typed line with a closing quote, expanded,
// put after sh -c and a quote, then split into words. A variable's value or
// a file name holding quotes or backslashes stays a literal word.
TEST(Operat, Values_And_Names_Stay_Words_Through_The_Command_Line) {
  test::Temp_Home home;
  test::Write_File("x';touch pwned;'", "");
  const auto run = [](const std::string& line) {
    return Execute("sh -c \"" + outils::Expand_Line(line + "\"") + "\"", ".Out_File.txt");
  };
  EXPECT_THAT(Lines(run("echo x*")), ElementsAre("x';touch pwned;'"));
  // The values try to close the quoting in different ways: a single quote, one after a backslash
  // with another backslash at the end, an unpaired quote, and a command substitution. Each must be
  // echoed unchanged.
  for (const char* value : {"a';touch pwned2;'", "a\\';touch pwned2;'\\", "it's", "$(touch pwned3)"}) {
    ::setenv("VX_VALUE", value, 1);
    EXPECT_THAT(Lines(run("echo $VX_VALUE")), ElementsAre(value));
  }
  ::unsetenv("VX_VALUE");
  // Each of these files would exist if part of a name or value had been run as a command.
  for (const char* name : {"pwned", "pwned2", "pwned3"}) EXPECT_FALSE(fs::exists(name)) << name;
}

}  // namespace
}  // namespace vx::operat
