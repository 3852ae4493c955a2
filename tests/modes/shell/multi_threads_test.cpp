// The multi mode's relay, its command shell and the shell mode as threads of
// a center whose other modes stand in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "modes/shell/command_mode_task.hpp"
#include "modes/shell/multi_mode.hpp"
#include "modes/shell/shell_mode.hpp"
#include "tests/support/center_fixture.hpp"
#include "tests/support/screen.hpp"

namespace vx::test {
namespace {

namespace fs = std::filesystem;
using center::Mode_Type;
using task::Call_Status;

// Real multi, command and shell modes as Real says; stand-ins elsewhere.
center::Mode_Factory Modes(bool real_command) {
  return [real_command](center::Center_Record& c, Mode_Type mode) -> std::unique_ptr<center::mode_task::Mode_Task> {
    if (mode == Mode_Type::MULTI_MODE) return std::make_unique<center::Multi_Proc>(c);
    if (mode == Mode_Type::SHELL_MODE) return std::make_unique<center::Shell_Proc>(c);
    if (mode == Mode_Type::COMMAND_MODE && real_command) return std::make_unique<center::Command_Proc>(c);
    return center::stand_in_modes::Make_Stand_In(c, mode);
  };
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class Multi_Threads : public Center_Test {
 protected:
  // Works with Modes(false): with the real command mode the cast throws std::bad_cast.
  center::stand_in_modes::Stand_In_Mode& Command() {
    return dynamic_cast<center::stand_in_modes::Stand_In_Mode&>(Center().command_proc());
  }
  std::vector<std::string> Command_Journal() { return Command().Journal(); }
  bool Command_Has(const std::string& event) {
    const auto journal = Command_Journal();
    return std::find(journal.begin(), journal.end(), event) != journal.end();
  }
  // Destroys the center after the halt, so Output read afterwards has the closing lines of its
  // threads, and Center() may not be used again in the test.
  void Halt_All() {
    EXPECT_EQ(Center().center_proc().Resume(), Call_Status::SERVED);
    EXPECT_EQ(Center().center_proc().Halt(), Call_Status::SERVED);
    center_.reset();
  }
  // What a person sees of everything written so far.
  std::string Row(int line) {
    // The full output is replayed on a fresh emulated screen at each call, so the answer reflects
    // the latest redraw.
    Screen screen(Lines, Columns);
    screen.Feed(Output());
    return screen.Row(line);
  }
};

TEST_F(Multi_Threads, The_Relay_Passes_Calls_As_Its_State_Allows) {
  Make(Modes(false));
  center::mode_task::Mode_Task& multi = Center().multi_proc();
  ASSERT_EQ(multi.Suspend(), Call_Status::SERVED);  // idle: nothing happens
  // A leftover state is planted so that the reset to 0 by Start can be seen.
  Center().Multi_State.store(2);
  ASSERT_EQ(multi.Start(), Call_Status::SERVED);
  EXPECT_EQ(Center().Multi_State.load(), 0);
  struct Case {
    std::uint8_t state;
    bool keys;
    bool navigation;
  };
  // State 0 passes keys and navigation on; 1, 2 and 3 swallow both. The calls are served either
  // way, so the difference shows in the journal alone.
  const std::vector<Case> cases = {{0, true, true}, {1, false, false}, {2, false, false}, {3, false, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(multi.Set_State(c.state), Call_Status::SERVED);
    // 9 is outside the cases, so a Get_State that left it untouched would be noticed.
    std::uint8_t read = 9;
    ASSERT_EQ(multi.Get_State(read), Call_Status::SERVED);
    EXPECT_EQ(read, c.state);
    Command().Clear_Journal();
    // Every call is taken, whatever the state: the console is never held.
    EXPECT_EQ(multi.Key(u'k'), Call_Status::SERVED);
    EXPECT_EQ(multi.Key_Up(), Call_Status::SERVED);
    EXPECT_EQ(multi.Key_Page_Down(), Call_Status::SERVED);
    EXPECT_EQ(multi.Key_F12(), Call_Status::SERVED);
    EXPECT_EQ(multi.Key_End(), Call_Status::SERVED);
    std::vector<std::string> expected;
    if (c.keys) expected.push_back("Key k");
    if (c.navigation) expected.insert(expected.end(), {"Key_Up", "Key_Page_Down", "Key_F12", "Key_End"});
    EXPECT_EQ(Command_Journal(), expected) << int(c.state);
  }
  // Suspend is not passed on; Resume is, from either wait.
  Command().Clear_Journal();
  ASSERT_EQ(multi.Suspend(), Call_Status::SERVED);
  // Taken but not relayed: the journal checked below holds the two resumes and no key.
  EXPECT_EQ(multi.Key(u'x'), Call_Status::SERVED);
  ASSERT_EQ(multi.Resume(), Call_Status::SERVED);
  ASSERT_EQ(multi.Resume(), Call_Status::SERVED);
  EXPECT_EQ(Command_Journal(), (std::vector<std::string>{"Resume", "Resume"}));
  EXPECT_EQ(Center().Multi_State.load(), 3);  // kept through Suspend and Resume
  ASSERT_EQ(multi.Halt(), Call_Status::SERVED);
  EXPECT_TRUE(Command_Has("Halt"));
  // Halt may return before the thread has ended, so the end is polled for. A call made after it
  // gets TERMINATED instead of waiting.
  ASSERT_TRUE(Eventually([&] { return multi.Is_Terminated(); }));
  EXPECT_EQ(multi.Halt(), Call_Status::TERMINATED);
  EXPECT_EQ(Count(Output(), "Multi halted"), 1u);
}

TEST_F(Multi_Threads, F8_Four_Times_Walks_The_States_Back_To_Zero) {
  Make(Modes(false));
  Start_In(4);
  ASSERT_TRUE(Eventually([&] { return Center().Mode.load() == Mode_Type::MULTI_MODE; }));
  // A key after each F8: only the one after the fourth reaches the shell.
  Type(u"a\x1b[19~b\x1b[19~c\x1b[19~d\x1b[19~e");
  // Keys arrive in order, so once e is in the journal the fate of a to d is settled and the checks
  // for absence cannot run too early. The states go 0, 1, 2, 3, 0: a passes, b, c and d are
  // dropped, e passes.
  ASSERT_TRUE(Eventually([&] { return Command_Has("Key e"); }));
  EXPECT_TRUE(Command_Has("Key a"));
  for (const char* dropped : {"Key b", "Key c", "Key d"}) EXPECT_FALSE(Command_Has(dropped)) << dropped;
  EXPECT_EQ(Center().Multi_State.load(), 0);
  Halt_All();
  const std::string out = Output();
  for (const char* line : {"Halting Multi command", "Multi Command halted", "Multi halted"})
    EXPECT_EQ(Count(out, line), 1u) << line;
}

TEST_F(Multi_Threads, The_Command_Shell_Runs_Lines_And_Halts_Once) {
  Make(Modes(true));
  center::mode_task::Mode_Task& multi = Center().multi_proc();
  ASSERT_EQ(multi.Start(), Call_Status::SERVED);
  EXPECT_THAT(Row(2), ::testing::StartsWith("|cmd: "));
  EXPECT_THAT(Row(3), ::testing::StartsWith("|arg: "));
  EXPECT_THAT(Row(4), ::testing::StartsWith("|err: "));
  for (char16_t c : std::u16string(u"echo hi\n")) ASSERT_EQ(multi.Key(c), Call_Status::SERVED);
  // No polling here: the command has run and its log is written by the time the newline's call is
  // served.
  EXPECT_EQ(Read_File(home_.Path() / ".shell_file.txt"), "hi\n");
  EXPECT_THAT(Row(7), ::testing::StartsWith("|hi"));
  EXPECT_FALSE(Center().Command_Running.load());
  ASSERT_EQ(multi.Resume(), Call_Status::SERVED);  // the full view
  // Command_Running tells the full view from the split one: set by the resume, cleared again by
  // F12.
  EXPECT_TRUE(Center().Command_Running.load());
  ASSERT_EQ(multi.Key_F12(), Call_Status::SERVED);  // split again
  EXPECT_FALSE(Center().Command_Running.load());
  ASSERT_EQ(multi.Halt(), Call_Status::SERVED);
  ASSERT_TRUE(Eventually([&] { return Center().command_proc().Is_Terminated() && multi.Is_Terminated(); }));
  const std::string out = Output();
  for (const char* line : {"Halting Multi command", "Multi Command halted", "Multi halted"})
    EXPECT_EQ(Count(out, line), 1u) << line;
  EXPECT_LT(out.find("Halting Multi command"), out.find("Multi Command halted"));
}

// Split: the left column is 103 wide and four empty frames stand beside and
// below it; full: the status, output and input windows take the width.
TEST_F(Multi_Threads, Start_Splits_The_Screen_And_Resume_And_F12_Toggle_It) {
  Make(Modes(true));
  center::mode_task::Mode_Task& multi = Center().multi_proc();
  const auto border_at = [](const Screen& screen, int line, int column) {
    const Cell cell = screen.At(line, column);
    return !cell.Text.empty() && cell.Text != U" ";
  };
  ASSERT_EQ(multi.Start(), Call_Status::SERVED);
  {
    Screen screen(Lines, Columns);
    screen.Feed(Output());
    EXPECT_TRUE(border_at(screen, 10, 104));  // the right middle frame
    EXPECT_TRUE(border_at(screen, 21, 1));    // the lower frame, lines 21 to 35
    EXPECT_TRUE(border_at(screen, 10, 103));  // the output window's right border
  }
  // Output keeps growing, so this offset lets the second screen be fed the resume's bytes alone.
  // The full view then has to be drawn complete, without leaning on what the split view left
  // behind.
  const std::size_t before = Output().size();
  ASSERT_EQ(multi.Resume(), Call_Status::SERVED);
  {
    Screen screen(Lines, Columns);
    screen.Feed(Output().substr(before));
    // 207 / 2 gives 103 columns for the left side, so the right-hand frames start at 104. In the
    // full view neither column has a border and the right edge moves to 207.
    EXPECT_FALSE(border_at(screen, 10, 103));
    EXPECT_FALSE(border_at(screen, 10, 104));
    EXPECT_TRUE(border_at(screen, 10, 207));  // one output window, lines 6 to 35
    EXPECT_TRUE(border_at(screen, 35, 1));
  }
  ASSERT_EQ(multi.Key_F12(), Call_Status::SERVED);
  EXPECT_FALSE(Center().Command_Running.load());
  ASSERT_EQ(multi.Halt(), Call_Status::SERVED);
}

TEST_F(Multi_Threads, A_Failing_Entry_Rings_And_The_Shell_Lives_On) {
  Make(Modes(true));
  center::mode_task::Mode_Task& multi = Center().multi_proc();
  ASSERT_EQ(multi.Start(), Call_Status::SERVED);
  // A completion pattern that cannot be read.
  for (char16_t c : std::u16string(u"ls [\t")) ASSERT_EQ(multi.Key(c), Call_Status::SERVED);
  const std::string out = Output();
  EXPECT_NE(out.find('\a'), std::string::npos);
  EXPECT_THAT(Row(7), ::testing::StartsWith("|error : "));
  // Four deletes remove the four characters of the pattern line. The literal is split because a
  // hex escape takes in the hex digits that follow it: the e of echo would join the last \x7f.
  for (char16_t c : std::u16string(u"\x7f\x7f\x7f\x7f" u"echo ok\n")) ASSERT_EQ(multi.Key(c), Call_Status::SERVED);
  EXPECT_EQ(Read_File(home_.Path() / ".shell_file.txt"), "ok\n");
  ASSERT_EQ(multi.Halt(), Call_Status::SERVED);
}

// The start-up directory's hello.adb is built by the gnatmake found first
// on PATH; only the start-up directory's bin/hello runs, never one where
// cd went.
TEST_F(Multi_Threads, The_Hello_Program_Of_The_Start_Up_Directory) {
  const fs::path stubs = home_.Path() / "stubs";
  fs::create_directories(stubs);
  // The stub records its arguments and writes a bin/hello that logs each run. The single quotes
  // keep $HOME unexpanded until hello itself runs.
  Write_File(stubs / "gnatmake",
             "#!/bin/sh\necho \"$@\" > \"$HOME/gnatmake.args\"\nmkdir -p bin\n"
             "printf '#!/bin/sh\\necho ran >> \"$HOME/hello.runs\"\\necho hello from start\\n' > bin/hello\n"
             "chmod +x bin/hello\necho built\n");
  ::chmod((stubs / "gnatmake").c_str(), 0755);
  const fs::path other = home_.Path() / "other";
  fs::create_directories(other / "bin");
  // A decoy: were the program looked up in the shell's directory after the cd, this one would run
  // and leave other.ran.
  Write_File(other / "bin" / "hello", "#!/bin/sh\ntouch \"$HOME/other.ran\"\n");
  ::chmod((other / "bin" / "hello").c_str(), 0755);
  Write_File(home_.Path() / "hello.adb", "");
  // The old search path is kept behind the stub directory, because the stub still needs tools such
  // as mkdir and chmod. It is put back at the end, as the environment belongs to the whole
  // process.
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (stubs.string() + ":" + old_path).c_str(), 1);

  Make(Modes(true));
  center::mode_task::Mode_Task& multi = Center().multi_proc();
  ASSERT_EQ(multi.Start(), Call_Status::SERVED);
  EXPECT_EQ(Read_File(home_.Path() / "gnatmake.args"), "-D obj -o bin/hello hello.adb\n");
  EXPECT_THAT(Row(7), ::testing::StartsWith("|hello from start"));
  for (char16_t c : std::u16string(u"cd other\n")) ASSERT_EQ(multi.Key(c), Call_Status::SERVED);
  ASSERT_EQ(multi.Resume(), Call_Status::SERVED);
  EXPECT_FALSE(fs::exists(home_.Path() / "other.ran"));
  // Run again on the resume: its output is drawn, then the shell's over it.
  EXPECT_EQ(Read_File(home_.Path() / "hello.runs"), "ran\nran\n");
  ASSERT_EQ(multi.Halt(), Call_Status::SERVED);
  ::setenv("PATH", old_path.c_str(), 1);
}

TEST_F(Multi_Threads, Without_Gnatmake_The_Build_Says_Command_Not_Found) {
  Write_File(home_.Path() / "hello.adb", "");
  // The search path is replaced while the center is made and started, which is when the build
  // takes place, and restored before the screen is checked.
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", "/nonexistent", 1);
  Make(Modes(true));
  center::mode_task::Mode_Task& multi = Center().multi_proc();
  ASSERT_EQ(multi.Start(), Call_Status::SERVED);
  ::setenv("PATH", old_path.c_str(), 1);
  EXPECT_THAT(Row(7), ::testing::StartsWith("|gnatmake : command not found."));
  ASSERT_EQ(multi.Key(u'x'), Call_Status::SERVED);
  EXPECT_THAT(Row(4), ::testing::StartsWith("|err:  127"));
  ASSERT_EQ(multi.Halt(), Call_Status::SERVED);
}

TEST_F(Multi_Threads, The_Shell_Mode_Shows_Its_Prompt_And_Keeps_Quiet_While_Suspended) {
  Make(Modes(false));
  center::mode_task::Mode_Task& shell = Center().shell_proc();
  auto& proc = dynamic_cast<center::Shell_Proc&>(shell);
  ASSERT_EQ(shell.Start(), Call_Status::SERVED);
  // The view is drawn once the caller has gone on: the next call waits for it.
  ASSERT_EQ(shell.Key(u'a'), Call_Status::SERVED);
  // Two keys are sent: taking b means that the views of Start and a are finished. Whether b's own
  // view is out yet does not matter, since it looks the same.
  ASSERT_EQ(shell.Key(u'b'), Call_Status::SERVED);
  {
    Screen screen(Lines, Columns);
    screen.Feed(Output());
    EXPECT_EQ(screen.Row(2), "  #");
    EXPECT_EQ(screen.Row(1), "");  // no frame at the first start
    // The prompt is two blanks, # and one blank, four columns in all, so the cursor waits in the
    // fifth.
    EXPECT_EQ(screen.Cursor_Position(), (Cursor{2, 5}));
  }
  ASSERT_TRUE(proc.Shells());
  EXPECT_EQ(proc.Shells()->Kind, 0);
  // Kept to show that the second Start changes Kind from 0 to 2 in the same record.
  const auto record = proc.Shells();
  ASSERT_EQ(shell.Suspend(), Call_Status::SERVED);
  // Taken after Suspend is served, so b's view is already counted. When d is taken, c has been
  // handled, and equal sizes show that it drew nothing.
  const std::size_t before = Output().size();
  ASSERT_EQ(shell.Key(u'c'), Call_Status::SERVED);
  ASSERT_EQ(shell.Key(u'd'), Call_Status::SERVED);
  EXPECT_EQ(Output().size(), before);
  ASSERT_EQ(shell.Resume(), Call_Status::SERVED);
  ASSERT_EQ(shell.Start(u"2"), Call_Status::SERVED);
  ASSERT_EQ(shell.Key(u'e'), Call_Status::SERVED);
  EXPECT_GT(Output().size(), before);
  EXPECT_EQ(proc.Shells(), record);  // no new record
  EXPECT_EQ(proc.Shells()->Kind, 2);
  EXPECT_FALSE(Row(1).empty());
  ASSERT_EQ(shell.Halt(), Call_Status::SERVED);
  ASSERT_TRUE(Eventually([&] { return shell.Is_Terminated(); }));
  const std::string out = Output();
  EXPECT_EQ(Count(out, "Shell halted"), 1u);
  // One prompt for each call but those while suspended and the halt.
  EXPECT_EQ(Count(out, "# "), 6u);
}

TEST_F(Multi_Threads, A_Shell_Halted_Before_Its_Start_Draws_Its_Prompt_Once) {
  Make(Modes(false));
  center::mode_task::Mode_Task& shell = Center().shell_proc();
  ASSERT_EQ(shell.Halt(), Call_Status::SERVED);
  ASSERT_TRUE(Eventually([&] { return shell.Is_Terminated(); }));
  const std::string out = Output();
  EXPECT_EQ(Count(out, "# "), 1u);
  EXPECT_EQ(Count(out, "Shell halted"), 1u);
  EXPECT_LT(out.find("# "), out.find("Shell halted"));
}

}  // namespace
}  // namespace vx::test
