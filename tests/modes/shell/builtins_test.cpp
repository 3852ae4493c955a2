/*
 * Checks the shell's built-in commands and the way other lines are handed to sh. The built-ins
 * take the typed line, work on a directory or alias set passed in by the caller, and add what they
 * have to show, errors included, to an array of lines. The tests therefore compare that array and
 * the state that was passed in, mostly from tables of cases. The tests that touch files work in a
 * temporary home.
 */
#include "modes/shell/builtins.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/player.hpp"
#include "core/text.hpp"
#include "system/outils.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::center {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An array that was never made counts as no lines, so a command that shows nothing can be compared
// with an empty list.
std::vector<std::string> Utf8(const result::Unbounded_Array_Access& lines) {
  std::vector<std::string> out;
  if (lines)
    for (const std::u16string& line : *lines) out.push_back(text::To_Utf8(line));
  return out;
}

// The word must start the line and end at a blank or the line's end, in any case of letters. So
// "CD /tmp" is CD, while " cd" and "cd/tmp" are no built-ins and give NULL_CMD. The name null_cmd
// itself is not a command either.
TEST(Parse_Shell_Command, Names_A_Built_In_By_Its_First_Word) {
  struct Case {
    std::u16string_view line;
    Shell_Command_Type command;
  };
  const Case cases[] = {
      {u"cd", Shell_Command_Type::CD},          {u"CD /tmp", Shell_Command_Type::CD},
      {u"Cd", Shell_Command_Type::CD},          {u"cd/tmp", Shell_Command_Type::NULL_CMD},
      {u" cd", Shell_Command_Type::NULL_CMD},   {u"  pwd  ", Shell_Command_Type::NULL_CMD},
      {u"pwd  ", Shell_Command_Type::PWD},      {u"", Shell_Command_Type::NULL_CMD},
      {u"   ", Shell_Command_Type::NULL_CMD},   {u"null_cmd", Shell_Command_Type::NULL_CMD},
      {u"clear x", Shell_Command_Type::CLEAR},  {u"logout", Shell_Command_Type::LOGOUT},
      {u"help cd", Shell_Command_Type::HELP},   {u"alias a=b", Shell_Command_Type::ALIAS},
      {u"UNALIAS a", Shell_Command_Type::UNALIAS}, {u"ls -l", Shell_Command_Type::NULL_CMD},
      {u"c\u4e00d", Shell_Command_Type::NULL_CMD},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parse_Shell_Command(c.line), c.command) << text::To_Utf8(c.line);
}

// Quotes are removed from the word and may open in its middle, as in ll="ls -l". A quote left open
// runs to the end of the line.
TEST(Split_Shell_Words, Quotes_Keep_Blanks_In_One_Word) {
  EXPECT_THAT(Split_Shell_Words(u"  cd   \"My Dir\"  x"), ElementsAre(u"cd", u"My Dir", u"x"));
  EXPECT_THAT(Split_Shell_Words(u"alias ll=\"ls -l\""), ElementsAre(u"alias", u"ll=ls -l"));
  // An empty pair of quotes is a word of its own and not nothing; cd depends on the difference, as
  // cd alone goes home while cd "" is an error.
  EXPECT_THAT(Split_Shell_Words(u"cd \"\""), ElementsAre(u"cd", u""));
  EXPECT_THAT(Split_Shell_Words(u"echo \"open end"), ElementsAre(u"echo", u"open end"));
  EXPECT_THAT(Split_Shell_Words(u"   "), IsEmpty());
}

// A null array is a valid start. Adding "b" must not show up in the array made before it, so
// whoever still holds that one keeps seeing the lines it had.
TEST(Append_Unbounded_Line, Makes_A_New_Array_And_Leaves_The_Old_One) {
  const result::Unbounded_Array_Access none;
  const result::Unbounded_Array_Access one = Append_Unbounded_Line(none, u"a");
  const result::Unbounded_Array_Access two = Append_Unbounded_Line(one, u"b");
  EXPECT_THAT(Utf8(one), ElementsAre("a"));
  EXPECT_THAT(Utf8(two), ElementsAre("a", "b"));
}

// Gives each test the same small tree and a held directory that starts at its top. The plain file
// is there as a target that exists but cannot be entered.
class Cd_Test : public ::testing::Test {
 protected:
  Cd_Test() {
    fs::create_directories(home_.Path() / "sub" / "deeper");
    fs::create_directories(home_.Path() / "My Dir");
    test::Write_File(home_.Path() / "plain.txt", "x");
    // Cd_Command leaves a resolved path, so the expected paths are resolved too; the comparison
    // would fail if the temporary directory were reached through a symbolic link.
    start_ = fs::canonical(home_.Path());
    directory_ = start_;
  }
  test::Temp_Home home_;
  fs::path start_;
  fs::path directory_;
  result::Unbounded_Array_Access lines_;
};

TEST_F(Cd_Test, Moves_The_Held_Directory_Only) {
  // The second argument is the home directory. With "/" there, a wrong jump home would show at
  // once.
  Cd_Command(u"cd sub", "/", directory_, lines_);
  EXPECT_EQ(directory_, start_ / "sub");
  // Relative words start from the held directory, and ".." is resolved: from sub, "deeper/.." ends
  // in sub again.
  Cd_Command(u"cd deeper/..", "/", directory_, lines_);
  EXPECT_EQ(directory_, start_ / "sub");
  Cd_Command(u"cd \"../My Dir\"", "/", directory_, lines_);
  EXPECT_EQ(directory_, start_ / "My Dir");
  Cd_Command(u"cd /tmp", "/", directory_, lines_);
  EXPECT_EQ(directory_, fs::canonical("/tmp"));
  // The four moves share one array, which must still be empty: a successful cd shows nothing.
  EXPECT_EQ(Utf8(lines_), std::vector<std::string>{});
  // The process stays where it was.
  EXPECT_EQ(fs::canonical(fs::current_path()), start_);
}

TEST_F(Cd_Test, Alone_Goes_Home) {
  Cd_Command(u"cd sub", "/", directory_, lines_);
  // The home is whatever the caller passes, as the second call with "/tmp" confirms. Upper case
  // and trailing blanks still count as cd alone.
  Cd_Command(u"cd", start_, directory_, lines_);
  EXPECT_EQ(directory_, start_);
  Cd_Command(u"CD   ", "/tmp", directory_, lines_);
  EXPECT_EQ(directory_, fs::canonical("/tmp"));
}

TEST_F(Cd_Test, Errors_Leave_The_Directory) {
  struct Case {
    std::u16string_view line;
    std::vector<std::string> shown;
  };
  const std::string head = "cd : error : ";
  const std::string failed = text::To_Utf8(Operation_Failed);
  // A missing directory, a plain file and an empty word give the same message; only too many words
  // adds the hint to the help.
  const Case cases[] = {
      {u"cd a b", {head, text::To_Utf8(Too_Many_Arguments), text::To_Utf8(Try_Help_Cd)}},
      {u"cd nowhere", {head, failed}},
      {u"cd plain.txt", {head, failed}},
      {u"cd \"\"", {head, failed}},
  };
  for (const Case& c : cases) {
    // A new array for each case, because commands append and the lines of earlier cases would pile
    // up.
    result::Unbounded_Array_Access lines;
    Cd_Command(c.line, "/", directory_, lines);
    EXPECT_EQ(Utf8(lines), c.shown) << text::To_Utf8(c.line);
    // The held directory is shared by the cases, so this also makes sure that the next one starts
    // from the same place.
    EXPECT_EQ(directory_, start_);
  }
}

// The root already ends with a slash and must not get a second one.
TEST(Pwd_Line, Ends_With_A_Slash) {
  EXPECT_EQ(Pwd_Line("/tmp"), u"/tmp/");
  EXPECT_EQ(Pwd_Line("/"), u"/");
}

// The general page answers a missing, empty or unknown word, and null_cmd too, while "help help"
// shows nothing. The word is matched in any case of letters, and words after it are ignored.
TEST(Help_Command, Pages_By_Argument) {
  struct Case {
    std::u16string_view line;
    std::vector<std::string> page;
  };
  const std::vector<std::string> help = {"Command help : help",
                                         "                -- help ? print command help for ? --"};
  const Case cases[] = {
      {u"help", help},
      {u"help \"\"", help},
      {u"help ls", help},
      {u"help null_cmd", help},
      {u"help help", {}},
      {u"help PWD extra", {"Command help : pwd", "                --  Return the current working directory --"}},
      {u"help clear",
       {"Command help : clear", "                -- Erase the shell file named \".shell_file.txt\" --"}},
      {u"help cd",
       {"Command help : cd", "                --  Change current working directory --",
        "                --  Ex : cd Documents [ Enter ]      --", "                --  Ex : cd [ Enter ]      --"}},
      {u"help logout", {"Command help : logout", "                --  Quit the program --"}},
      {u"help alias",
       {"Command help : alias", "                -- Create an alias to any command --",
        "                -- Ex : alias name=value          --"}},
      {u"help unalias",
       {"Command help : unalias", "                -- Delete an alias  --",
        "                -- Ex : unalias name              --"}},
  };
  for (const Case& c : cases) {
    result::Unbounded_Array_Access lines;
    Help_Command(c.line, lines);
    EXPECT_EQ(Utf8(lines), c.page) << text::To_Utf8(c.line);
  }
}

TEST(Alias_Command, Adds_Lists_And_Removes) {
  attrib::Attribut_Set aliases(player::Alias_Capacity);
  result::Unbounded_Array_Access lines;
  Alias_Command(u"alias x=1", &aliases, lines);
  Alias_Command(u"alias ll=\"ls -l\"", &aliases, lines);
  Alias_Command(u"alias t=true", &aliases, lines);
  // Items counts from 1. The value 1 was typed without quotes and is kept as an integer, which
  // decides how it is listed.
  EXPECT_EQ(aliases.Items[1].Kind, attrib::Attribut_Kind_Type::INT);
  Alias_Command(u"alias", &aliases, lines);
  // The listing depends on the kind: an integer has a blank before it, text is put in quotes and a
  // truth value is in capitals. The adding commands have shown nothing, or their lines would stand
  // before these.
  EXPECT_THAT(Utf8(lines), ElementsAre("x= 1", "ll=\"ls -l\"", "t=TRUE"));

  lines.reset();
  Unalias_Command(u"unalias x", &aliases, lines);
  // Removing an unknown name, or giving none, shows no error and changes nothing.
  Unalias_Command(u"unalias z", &aliases, lines);
  Unalias_Command(u"unalias", &aliases, lines);
  Alias_Command(u"alias", &aliases, lines);
  EXPECT_THAT(Utf8(lines), ElementsAre("ll=\"ls -l\"", "t=TRUE"));
}

// A name without "=" and an "=" without a name both fail, and so do extra words. The set is new
// for each case, so Last at 0 proves that nothing was stored.
TEST(Alias_Command, Errors_Change_Nothing) {
  const std::string failed = text::To_Utf8(Operation_Failed);
  const std::string many = text::To_Utf8(Too_Many_Arguments);
  struct Case {
    std::u16string_view line;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {u"alias ll", {"alias : error : ", failed}},
      {u"alias =x", {"alias : error : ", failed}},
      {u"alias a=b c", {"alias : error : ", many}},
      {u"unalias a b", {"alias : error : ", many}},
  };
  for (const Case& c : cases) {
    attrib::Attribut_Set aliases(player::Alias_Capacity);
    result::Unbounded_Array_Access lines;
    // The table mixes both commands, so the parser chooses which one to call.
    if (Parse_Shell_Command(c.line) == Shell_Command_Type::ALIAS)
      Alias_Command(c.line, &aliases, lines);
    else
      Unalias_Command(c.line, &aliases, lines);
    EXPECT_EQ(Utf8(lines), c.shown) << text::To_Utf8(c.line);
    EXPECT_EQ(aliases.Last, 0);
  }
  // No user, no aliases to change.
  result::Unbounded_Array_Access lines;
  // A null set is reported as a failed operation.
  Alias_Command(u"alias a=b", nullptr, lines);
  EXPECT_THAT(Utf8(lines), ElementsAre("alias : error : ", failed));
}

TEST(Expand_Alias, Replaces_The_First_Word_With_The_Value_As_Typed) {
  attrib::Attribut_Set aliases(player::Alias_Capacity);
  result::Unbounded_Array_Access lines;
  // The name ll is given twice, and the cases below expect "ls -l": the first value stays in
  // force.
  for (std::u16string_view line : {u"alias ll=\"ls -l\"", u"alias seven=7", u"alias f=1.5", u"alias yes=true",
                                   u"alias ll=other", u"alias q=\"echo\""})
    Alias_Command(line, &aliases, lines);
  struct Case {
    std::u16string_view line;
    std::optional<std::u16string> expanded;
  };
  // The value comes back as it was typed, so yes gives "true" here although the listing shows
  // TRUE. The rest of the line keeps its quotes and inner blanks, but a rest of blanks alone is
  // dropped. No value means that no alias applied: the name must be the whole first word, with
  // nothing before it.
  const Case cases[] = {
      {u"ll /tmp", u"ls -l /tmp"},
      {u"ll", u"ls -l"},
      {u"ll   ", u"ls -l"},
      {u"seven", u"7"},
      {u"f x", u"1.5 x"},
      {u"yes", u"true"},
      {u"q \"c  d\"", u"echo \"c  d\""},
      {u"xll", std::nullopt},
      {u" ll", std::nullopt},
      {u"echo ll", std::nullopt},
      {u"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand_Alias(c.line, &aliases), c.expanded) << text::To_Utf8(c.line);
  EXPECT_EQ(Expand_Alias(u"ll", nullptr), std::nullopt);
}

TEST(Delete_Log, Only_A_Regular_File) {
  test::Temp_Home home;
  test::Write_File(home.Path() / "log", "x\n");
  fs::create_directory(home.Path() / "dir");
  EXPECT_TRUE(Delete_Log(home.Path() / "log"));
  // The file is gone after the first call, so the second has nothing to delete and says so.
  EXPECT_FALSE(Delete_Log(home.Path() / "log"));
  // The directory is empty, and std::filesystem::remove would delete it; the kind of the entry has
  // to be checked first.
  EXPECT_FALSE(Delete_Log(home.Path() / "dir"));
  EXPECT_TRUE(fs::exists(home.Path() / "dir"));
}

TEST(Run_Shell_Line, Runs_The_Line_Whole_In_The_Given_Directory) {
  test::Temp_Home home;
  fs::create_directory(home.Path() / "there");
  // A file name that would act as a command if the expanded line were read a second time. The file
  // pwned must not appear, and the name must come out of echo as plain text.
  test::Write_File(home.Path() / "x;touch pwned", "");
  const result::Spawn_Result_Record listed = Run_Shell_Line(u"echo *", ".Out_File.txt", home.Path());
  EXPECT_TRUE(listed.Success);
  EXPECT_EQ(listed.Program, u"sh");
  EXPECT_FALSE(fs::exists(home.Path() / "pwned"));

  // The line runs in "there", but the output file is the one in the home, so its relative name
  // does not follow the given directory. The result also begins with the line of the first run:
  // output is appended, and Lines holds the whole file.
  const result::Spawn_Result_Record where = Run_Shell_Line(u"pwd; echo \"a  b\"", ".Out_File.txt", home.Path() / "there");
  EXPECT_THAT(Utf8(where.Lines), ElementsAre("there x;touch pwned", fs::canonical(home.Path() / "there").string(),
                                             "a  b"));
  EXPECT_EQ(test::Read_File(home.Path() / ".Out_File.txt"),
            "there x;touch pwned\n" + fs::canonical(home.Path() / "there").string() + "\na  b\n");

  struct Case {
    std::u16string_view line;
    bool success;
    int status;
  };
  // An unknown command gives the shell's 127, and a shell killed by signal 9 gives 128 + 9 = 137.
  // An empty line counts as a success.
  const Case cases[] = {{u"false", false, 1}, {u"no_such_command_here", false, 127}, {u"kill -9 $$", false, 137},
                        {u"", true, 0}};
  for (const Case& c : cases) {
    const result::Spawn_Result_Record run = Run_Shell_Line(c.line, ".Out_File.txt", home.Path());
    EXPECT_EQ(run.Success, c.success) << text::To_Utf8(c.line);
    EXPECT_EQ(run.Return_Code, c.status) << text::To_Utf8(c.line);
  }
}

// Here $PPID is the test program itself. If neither signal reached the line, it would sleep its
// ten seconds and end with 3 instead of 128 plus the signal's number.
TEST(Run_Shell_Line, The_Interrupt_Keys_Do_Not_Reach_The_Program) {
  test::Temp_Home home;
  // What Ctrl+C and Ctrl+\ send to the program while it waits goes on to
  // the line: the line stops, the program lives on.
  const result::Spawn_Result_Record run =
      Run_Shell_Line(u"kill -INT $PPID; kill -QUIT $PPID; sleep 10; exit 3", ".Out_File.txt", home.Path());
  // Whichever of the two reaches it first.
  EXPECT_TRUE(run.Return_Code == 128 + SIGINT || run.Return_Code == 128 + SIGQUIT) << run.Return_Code;
  struct sigaction now {};
  ::sigaction(SIGINT, nullptr, &now);
  // Ignoring the signal may last only as long as the run; otherwise Ctrl+C would have no effect on
  // the program afterwards.
  EXPECT_NE(now.sa_handler, SIG_IGN);
}

TEST(List_Entries, Reads_The_Given_Base) {
  test::Temp_Home home;
  fs::create_directories(home.Path() / "base" / "sub");
  test::Write_File(home.Path() / "base" / "alpha.txt", "");
  test::Write_File(home.Path() / "base" / "sub" / "beta.txt", "");
  // The base lies below the home, so the names can be found only if the given base is used.
  const std::string base = (home.Path() / "base").string();
  const outils::Entries_Result top = outils::List_Entries("cat alp", std::nullopt, base);
  ASSERT_TRUE(top.Line);
  // Only the last word is completed, and the whole line comes back; the next case keeps the
  // directory part "sub/" as well.
  EXPECT_EQ(text::To_Utf8(*top.Line), "cat alpha.txt");
  const outils::Entries_Result below = outils::List_Entries("cat sub/be", std::nullopt, base);
  ASSERT_TRUE(below.Line);
  EXPECT_EQ(text::To_Utf8(*below.Line), "cat sub/beta.txt");
  // The pattern matches entries of the base itself, so beta.txt in sub is not in the result.
  EXPECT_EQ(outils::Expand_Word("*.txt", "*.txt", base), "alpha.txt");
}

}  // namespace
}  // namespace vx::center
