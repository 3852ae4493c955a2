/*
 * Drives a Command_Shell directly, key by key, and checks what it shows, logs, remembers and
 * rings. The fixture answers the shell's services with lambdas over its own members, so a cd, a
 * logout or a bell ends up in a variable the test can read. Make has to come before Type, Enter or
 * Shown, which dereference the optional shell. Typed keys build the line, the newline runs it, and
 * results are read back from the shell's lines, its status and the files in the temporary home.
 */
#include "modes/shell/command_mode.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files.hpp"
#include "core/text.hpp"
#include "modes/shell/builtins.hpp"
#include "system/operat.hpp"
#include "tests/support/hostile_names.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::center {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

std::vector<std::string> Lines_Of(const result::Unbounded_Array_Access& lines) {
  std::vector<std::string> out;
  if (lines)
    for (const std::u16string& line : *lines) out.push_back(text::To_Utf8(line));
  return out;
}

// A shell on the default 67 x 240 screen, in a home of its own; cd moves a
// directory the test holds, never the process's own.
class Shell : public ::testing::Test {
 protected:
  Shell() : directory_(home_.Path()) {}

  // The lambdas capture the fixture, not copies of its members, so a test may change directory_
  // after Make and the shell sees the new value when it next asks. The reference stays good until
  // another Make replaces the shell.
  Command_Shell& Make() {
    Shell_Services services;
    services.Working_Directory = [this] { return directory_; };
    services.Set_Working_Directory = [this](const fs::path& d) { directory_ = d; };
    services.Aliases = [this] { return &aliases_; };
    services.Logout = [this] { ++logouts_; };
    services.Bell = [this] { ++bells_; };
    shell_.emplace(67, 240, services);
    return *shell_;
  }
  void Type(std::u16string_view keys) {
    for (char16_t c : keys) shell_->Key(c);
  }
  // Enter adds to whatever the line already holds. After a failing command the old text is still
  // there, so a test has to rub it out before the next Enter.
  void Enter(std::u16string_view line) {
    Type(line);
    shell_->Key(u'\n');
  }
  std::vector<std::string> Shown() const { return Lines_Of(shell_->Result()->Lines); }
  std::string Log() const { return test::Read_File(home_.Path() / ".shell_file.txt"); }

  test::Temp_Home home_;
  fs::path directory_;
  attrib::Attribut_Set aliases_{2048};
  int logouts_ = 0;
  int bells_ = 0;
  // Declared last and so destroyed first, while the aliases and counters its services point at
  // still exist.
  std::optional<Command_Shell> shell_;
};

TEST_F(Shell, A_Line_Runs_Through_Sh_And_Lands_In_The_Log) {
  Command_Shell& shell = Make();
  EXPECT_EQ(text::Trim_Blanks(text::To_Utf8(shell.Error_Status())), "err:");
  Enter(u"echo hi");
  EXPECT_THAT(Shown(), ElementsAre("hi"));
  EXPECT_EQ(Log(), "hi\n");
  EXPECT_EQ(shell.Line(), u"");
  EXPECT_EQ(shell.History_Count(), 1);
  EXPECT_EQ(shell.Error_Status().substr(0, 7), u"err:  0");
  Enter(u"echo \"a  b\"");
  EXPECT_THAT(Shown(), ElementsAre("hi", "a  b"));
  EXPECT_EQ(Log(), "hi\na  b\n");
}

TEST_F(Shell, A_Failing_Line_Stays_For_Correction) {
  struct Case {
    std::u16string line;
    std::u16string status;
  };
  // 127 is sh's code for a command not found; 137 is 128 + 9, for the sh that kills itself with
  // signal 9.
  const std::vector<Case> cases = {{u"false", u"err:  1"}, {u"no_such_command_xq", u"err:  127"},
                                   {u"kill -9 $$", u"err:  137"}};
  Command_Shell& shell = Make();
  for (const Case& c : cases) {
    Enter(c.line);
    EXPECT_EQ(shell.Line(), c.line);
    EXPECT_EQ(shell.Error_Status().substr(0, c.status.size()), c.status) << text::To_Utf8(c.line);
    // A failed command stays out of the history, unlike a failed built-in. The deletes that follow
    // empty the line for the next case.
    EXPECT_EQ(shell.History_Count(), 0);
    while (!shell.Line().empty()) shell.Key(127);
  }
}

TEST_F(Shell, The_Line_Reaches_Sh_Once_And_Unchanged) {
  // As a file name this does nothing unless the expanded line is read by a shell a second time:
  // the part after the semicolon would then create pwned.
  test::Write_File(home_.Path() / "x;touch pwned", "");
  Make();
  Enter(u"echo *");
  EXPECT_THAT(Shown(), ElementsAre("x;touch pwned"));
  EXPECT_FALSE(fs::exists(home_.Path() / "pwned"));
  Enter(u"echo $HOME '$HOME'");
  EXPECT_EQ(Shown().back(), home_.Path().string() + " $HOME");
}

TEST_F(Shell, Cd_Moves_The_Shell_And_Not_The_Program) {
  const fs::path start = fs::current_path();
  Make();
  Enter(u"cd /tmp");
  Enter(u"pwd");
  const fs::path tmp = fs::canonical("/tmp");
  // The trailing slash marks the built-in pwd; /bin/pwd below prints the path without it, and
  // shows that programs are started in the shell's directory.
  EXPECT_EQ(Shown().back(), tmp.string() + "/");
  Enter(u"/bin/pwd");
  EXPECT_EQ(Shown().back(), tmp.string());
  EXPECT_EQ(fs::current_path(), start);
  EXPECT_EQ(files::In_Start_Directory("user_objects_file.txt"), start / "user_objects_file.txt");
  // The log and the snapshot stay at home.
  EXPECT_TRUE(fs::exists(home_.Path() / ".shell_file.txt"));
  EXPECT_TRUE(fs::exists(home_.Path() / ".shell_outfile.txt"));
}

TEST_F(Shell, The_Log_Is_Read_Once_And_Again_Only_When_Changed_Elsewhere) {
  test::Write_File(home_.Path() / ".shell_file.txt", "old one\nold two");
  Command_Shell& shell = Make();
  Enter(u"echo new");
  EXPECT_THAT(Shown(), ElementsAre("old one", "old two", "new"));
  const std::uint64_t read = shell.Log().Bytes_Read();
  // 7 + 1 + 7 bytes: two old lines and the newline between them. The second has no newline, so one
  // is added before the new output and "new" starts a line of its own.
  EXPECT_EQ(read, 15u);
  Enter(u"echo again");
  // The count stands still: the shell keeps the lines it has read and adds its own output to them,
  // without reading the log again.
  EXPECT_EQ(shell.Log().Bytes_Read(), read);
  EXPECT_THAT(Shown(), ElementsAre("old one", "old two", "new", "again"));
  EXPECT_EQ(Log(), "old one\nold two\nnew\nagain\n");
  test::Write_File(home_.Path() / ".shell_file.txt", "replaced\n");
  Enter(u"echo last");
  EXPECT_THAT(Shown(), ElementsAre("replaced", "last"));
}

TEST_F(Shell, The_Snapshot_Holds_What_Was_On_Show_Before_The_Run) {
  Make();
  Enter(u"echo one");
  Enter(u"echo two");
  EXPECT_EQ(test::Read_File(home_.Path() / ".shell_outfile.txt"), "one\n");
  EXPECT_THAT(Shown(), ElementsAre("one", "two"));
}

// A snapshot that cannot be written (a full home, a file in its way) never
// keeps the command from running: it is said after the command's output.
TEST_F(Shell, A_Snapshot_That_Cannot_Be_Written_Still_Runs_The_Command_And_Says_Why) {
  Command_Shell& shell = Make();
  fs::create_directory(home_.Path() / ".shell_outfile.txt");
  test::Write_File(home_.Path() / "big", "to free");
  Enter(u"rm big; echo freed");
  EXPECT_FALSE(fs::exists(home_.Path() / "big"));
  const std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "freed");
  EXPECT_NE(shown[1].find(".shell_outfile.txt: Is a directory"), std::string::npos) << shown[1];
  // The complaint is added to the lines on show but not to the log, which holds the command's
  // output.
  EXPECT_EQ(Log(), "freed\n");
  EXPECT_EQ(bells_, 1);
  EXPECT_EQ(shell.Line(), u"");
  EXPECT_EQ(shell.History_Count(), 1);
}

TEST_F(Shell, Aliases_Expand_The_First_Word_Once) {
  Command_Shell& shell = Make();
  Enter(u"alias say=\"echo said\"");
  Enter(u"say");
  EXPECT_EQ(Shown().back(), "said");
  Enter(u"say more");
  EXPECT_EQ(Shown().back(), "said more");
  Enter(u"xsay");
  EXPECT_EQ(shell.Error_Status().substr(0, 9), u"err:  127");
  while (!shell.Line().empty()) shell.Key(127);
  // A built-in word is never an alias.
  Enter(u"alias cd=false");
  Enter(u"cd /");
  EXPECT_EQ(directory_, fs::path("/"));
}

TEST_F(Shell, An_Alias_Too_Long_For_The_Line_Rings_And_Runs_Nothing) {
  Command_Shell& shell = Make();
  // The definition is 11 + 200 = 211 characters. It needs the 240-column view, where the limit is
  // 238; at 120 columns the line would stop at 118.
  shell.Set_View(240, 55);
  Enter(u"alias long=" + std::u16string(200, u'x'));
  shell.Set_View(120, 27);
  Enter(u"long");
  // Expanded, the line would be 200 characters against a limit of 118. The typed word stays in
  // place, and the absent log shows that no command was started.
  EXPECT_EQ(bells_, 1);
  EXPECT_EQ(shell.Line(), u"long");
  EXPECT_FALSE(fs::exists(home_.Path() / ".shell_file.txt"));
}

TEST_F(Shell, Built_Ins_Go_To_The_History_Even_When_They_Fail) {
  Command_Shell& shell = Make();
  Enter(u"cd a b");
  EXPECT_THAT(Shown(), ElementsAre("cd : error : ", "                -- To many argument in command --",
                                   "                -- Try 'help cd' for more info --"));
  EXPECT_EQ(shell.History_Count(), 1);
  Enter(u"help pwd");
  EXPECT_EQ(Shown().size(), 5u);
  Enter(u"logout");
  EXPECT_EQ(logouts_, 1);
  EXPECT_EQ(shell.History_Count(), 3);
}

TEST_F(Shell, Clear_Twice_Shows_The_Error_With_The_Full_Path) {
  Make();
  Enter(u"echo hi");
  Enter(u"clear");
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(fs::exists(home_.Path() / ".shell_file.txt"));
  Enter(u"clear");
  EXPECT_THAT(Shown(), ElementsAre("An error occured when attempt of \".shell_file.txt\" deletion.",
                                   "Full path : " + (home_.Path() / ".shell_file.txt").string()));
  Enter(u"echo after");
  EXPECT_THAT(Shown(), ElementsAre("after"));
}

TEST_F(Shell, History_Recall) {
  Command_Shell& shell = Make();
  Enter(u"pwd");
  Enter(u"help");
  shell.Key_Up();
  EXPECT_EQ(shell.Line(), u"help");
  shell.Key_Up();
  EXPECT_EQ(shell.Line(), u"pwd");
  // Up at the oldest entry rings and stays there, which is why the next Down reaches help rather
  // than pwd.
  shell.Key_Up();
  EXPECT_EQ(bells_, 1);
  shell.Key_Down();
  EXPECT_EQ(shell.Line(), u"help");
  shell.Key_Down();
  EXPECT_EQ(shell.Line(), u"");
  shell.Key_Down();
  EXPECT_EQ(bells_, 2);
}

TEST_F(Shell, Empty_Lines_Ignore_Enter_Tab_And_Backspace) {
  Command_Shell& shell = Make();
  for (char16_t key : {u'\n', u'\t', char16_t{127}, char16_t{1}}) shell.Key(key);
  Type(u"   ");
  shell.Key(u'\t');
  EXPECT_EQ(bells_, 0);
  EXPECT_EQ(shell.History_Count(), 0);
  EXPECT_FALSE(fs::exists(home_.Path() / ".shell_file.txt"));
}

TEST_F(Shell, The_Line_Stops_At_Its_Window) {
  Command_Shell& shell = Make();
  // The limit is the window's width less 2: 120 - 2 = 118 in the split half of 240 columns, 240 -
  // 2 = 238 in the full width. At 320 it would be 318, but is held at 256.
  EXPECT_EQ(shell.Line_Limit(), 118);
  Type(std::u16string(118, u'a'));
  EXPECT_EQ(bells_, 0);
  shell.Key(u'b');
  EXPECT_EQ(bells_, 1);
  EXPECT_EQ(shell.Line().size(), 118u);
  shell.Set_View(240, 55);
  EXPECT_EQ(shell.Line_Limit(), 238);
  shell.Set_View(320, 55);
  EXPECT_EQ(shell.Line_Limit(), 256);
}

TEST_F(Shell, Status_Lines_Fit_Their_Window) {
  Command_Shell& shell = Make();
  Type(u"ls  -l \"a b\" c");
  EXPECT_EQ(shell.Command_Status(), u"cmd: ls     ");
  EXPECT_EQ(shell.Argument_Status(), u"arg: -l \"a b\" c     ");
  shell.Set_View(20, 27);
  Type(std::u16string(40, u'z'));
  for (const std::u16string& line : {shell.Command_Status(), shell.Argument_Status(), shell.Error_Status()})
    EXPECT_LE(line.size(), 18u);
}

TEST_F(Shell, Completion_Lists_And_Completes_In_The_Working_Directory) {
  fs::create_directory(home_.Path() / "sub");
  test::Write_File(home_.Path() / "sub" / "alpha.txt", "");
  test::Write_File(home_.Path() / "sub" / "alpine.txt", "");
  test::Write_File(home_.Path() / "sub" / "beta.txt", "");
  Command_Shell& shell = Make();
  directory_ = home_.Path() / "sub";
  Type(u"cat al");
  shell.Key(u'\t');
  // Two names match al, so Tab lists both and leaves the line as typed; alpi matches one and is
  // completed.
  EXPECT_EQ(shell.Line(), u"cat al");
  EXPECT_THAT(Shown(), ::testing::Contains(::testing::EndsWith("sub/alpha.txt")));
  EXPECT_THAT(Shown(), ::testing::Contains(::testing::EndsWith("sub/alpine.txt")));
  Type(u"pi");
  shell.Key(u'\t');
  EXPECT_EQ(shell.Line(), u"cat alpine.txt");
  EXPECT_EQ(bells_, 0);
  Type(u" [");
  shell.Key(u'\t');
  EXPECT_EQ(bells_, 1);
  EXPECT_THAT(Shown().back(), ::testing::StartsWith("error : "));
}

TEST_F(Shell, A_Completed_Name_Runs_As_The_File_It_Names) {
  Command_Shell& shell = Make();
  // The number runs on across both loops, so each case has its own directory and text, and output
  // left by an earlier case cannot pass for the current one.
  int number = 0;
  for (const test::Quoting& quoting : test::Quotings()) {
    for (const test::Hostile_Name& hostile : test::Hostile_Names()) {
      const fs::path directory = home_.Path() / ("case" + std::to_string(++number));
      fs::create_directory(directory);
      test::Write_File(directory / hostile.Name, "meant " + std::to_string(number) + "\n");
      // The shell's directory, not the process's: as after a cd.
      directory_ = directory;
      // The opening quote and part of the name are typed, and Tab has to finish the name so that,
      // with the closing quote added, sh reads exactly the file's name.
      Type(u"cat " + quoting.Open + hostile.Typed);
      shell.Key(u'\t');
      Type(quoting.Close);
      shell.Key(u'\n');
      EXPECT_EQ(shell.Line(), u"") << hostile.Name;
      EXPECT_EQ(Shown().back(), "meant " + std::to_string(number)) << hostile.Name << " " << quoting.Name;
      // Nothing else ran: the directory holds the one file it held.
      std::vector<std::string> names;
      for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
      EXPECT_THAT(names, ElementsAre(hostile.Name));
    }
  }
  EXPECT_FALSE(fs::exists(home_.Path() / "PWNED"));
}

TEST_F(Shell, Paging_Rings_At_Either_End) {
  Command_Shell& shell = Make();  // split view: 27 visible lines, pages of 14
  Enter(u"seq 5");
  // 5 lines are fewer than a page of 14, so the end is also the top and Page Down can do no more
  // than ring.
  shell.Key_End();
  EXPECT_EQ(shell.First_Shown(), 0);
  shell.Key_Page_Down();
  EXPECT_EQ(bells_, 1);
  Enter(u"seq 100");
  // 5 + 100 = 105 lines. A run leaves the view at 105 - 16 = 89, while Key_End goes on to 105 - 14
  // = 91.
  EXPECT_EQ(shell.First_Shown(), 105 - 16);
  shell.Key_Home();
  shell.Key_Page_Down();
  EXPECT_EQ(shell.First_Shown(), 14);
  shell.Key_Page_Up();
  EXPECT_EQ(shell.First_Shown(), 0);
  EXPECT_EQ(bells_, 2);
  shell.Key_End();
  EXPECT_EQ(shell.First_Shown(), 105 - 14);
}

TEST(Shell_Runner, Only_The_New_Lines_Come_Back) {
  test::Temp_Home home;
  // The last line lacks its newline. The runner has to add one before appending, or the file would
  // read "unfinishedone", and the lines it returns must leave the old text out.
  test::Write_File(home.Path() / "log.txt", "unfinished");
  const auto ran = operat::Execute_Append_New_Program("sh", {"-c", "echo one; echo two"}, "log.txt");
  EXPECT_TRUE(ran.Success);
  EXPECT_THAT(Lines_Of(ran.Lines), ElementsAre("one", "two"));
  EXPECT_EQ(test::Read_File(home.Path() / "log.txt"), "unfinished\none\ntwo\n");
  const auto quiet = operat::Execute_Append_New_Program("true", {}, "new.txt");
  EXPECT_TRUE(quiet.Lines && quiet.Lines->Empty());
  EXPECT_TRUE(fs::exists(home.Path() / "new.txt"));
  const auto missing = operat::Execute_Append_New_Program("no_such_program_xq", {}, "log.txt");
  EXPECT_EQ(missing.Return_Code, 127);
  EXPECT_EQ(missing.Pid, -1);
}

}  // namespace
}  // namespace vx::center
