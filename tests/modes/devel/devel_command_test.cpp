/*
 * Runs Devel_Command over a real shell in a temporary home and checks the edited line, the
 * messages, the output and the bells. A test builds its command with Make, which ties the services
 * to fields of the fixture, sends keys with Type and reads the outcome through Output or
 * Last_Line. The working directory, the aliases and the counters live in the fixture, so commands
 * made in one test share them. A line runs at its '\n', so output is read after the Enter that
 * produced it.
 */
#include "modes/devel/devel_command.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files.hpp"
#include "core/player.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"
#include "modes/shell/builtins.hpp"
#include "tests/support/hostile_names.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::center {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// A command line over the real shell, in a home of its own, with the
// working directory and the aliases a center would hold.
class Devel_Command_Test : public ::testing::Test {
 protected:
  // Canonical because the tests compare this path as text with what pwd prints, and a temporary
  // directory may be reached through a symbolic link. home_ is declared before directory_, so it
  // already exists when this initializer reads it.
  Devel_Command_Test() : directory_(fs::canonical(home_.Path())) {}

  // Width is the number of characters the line holds, and page sets the paging step: 18 gives
  // steps of 9. The services capture the fixture, so a command must not be used after it is gone.
  Devel_Command Make(int width = 115, int page = 18) {
    Command_Services services;
    services.Working_Directory = [this] { return directory_; };
    // The new directory goes into the field that Working_Directory reads, so a cd shows in the
    // next pwd without this lambda touching the process's own directory.
    services.Set_Working_Directory = [this](const fs::path& directory) { directory_ = directory; };
    services.Home = [this] { return fs::canonical(home_.Path()); };
    services.Aliases = [this] { return &user_.Aliases; };
    services.Logout = [this] { ++logouts_; };
    services.Bell = [this] { ++bells_; };
    return Devel_Command(width, page, services);
  }
  // Types Keys (Enter is '\n') and returns what the last key asked to redraw.
  Command_Redraw Type(Devel_Command& command, std::u16string_view keys, bool overwrite = false) {
    // Redraws asked by the earlier keys are dropped, and without keys the answer is NONE.
    Command_Redraw last = Command_Redraw::NONE;
    for (char16_t key : keys) last = command.Key(key, overwrite);
    return last;
  }
  std::vector<std::string> Output(const Devel_Command& command) {
    std::vector<std::string> lines;
    // A listing left by Tab comes before the result of the last run. With neither of them, or with
    // no lines set, the answer is an empty vector.
    const auto& source = command.Listing() ? command.Listing() : command.Result();
    if (source && source->Lines)
      for (const std::u16string& line : *source->Lines) lines.push_back(text::To_Utf8(line));
    return lines;
  }
  std::string Last_Line(const Devel_Command& command) {
    const std::vector<std::string> lines = Output(command);
    return lines.empty() ? std::string() : lines.back();
  }

  test::Temp_Home home_;
  fs::path directory_;
  player::User_Record user_{Player_Kind_Type::HUMAN_PLAYER, 4};
  int logouts_ = 0;
  int bells_ = 0;
};

// The cursor counts from 1 and stands one past the text, so "abc" gives 4. Two steps left put it
// on the b, where an inserted X gives "aXbc" and an overwriting Y then replaces the b.
TEST_F(Devel_Command_Test, Typing_Erasing_And_The_Cursor) {
  Devel_Command command = Make(5);
  EXPECT_EQ(Type(command, u"abc"), Command_Redraw::LINE);
  EXPECT_EQ(command.Line(), u"abc");
  EXPECT_EQ(command.Cursor(), 4);
  command.Key_Left();
  command.Key_Left();
  Type(command, u"X");
  EXPECT_EQ(command.Line(), u"aXbc");
  Type(command, u"Y", true);
  EXPECT_EQ(command.Line(), u"aXYc");
  // Erasing in overwrite mode blanks the character before the cursor and steps back onto the
  // blank. The plain erasure after it takes out the X instead, which shortens the line to "a c".
  EXPECT_EQ(command.Key(127, true), Command_Redraw::VIEW);
  EXPECT_EQ(command.Line(), u"aX c");
  Type(command, u"\x7f");
  EXPECT_EQ(command.Line(), u"a c");
  command.Key_End();
  Type(command, u"def");  // one more than the line holds
  EXPECT_EQ(command.Line(), u"a cde");
  command.Key_Home();
  Type(command, u"\x7f");
  command.Key_Left();
  // One bell each for the f that finds the line full at 5 characters, the erasure at the start and
  // the step left from the start.
  EXPECT_EQ(bells_, 3);
  command.Key_End();
  command.Key_Right();
  EXPECT_EQ(bells_, 4);
}

TEST_F(Devel_Command_Test, Enter_Runs_The_Line_For_The_Shell) {
  Devel_Command command = Make();
  EXPECT_EQ(command.Message(), std::nullopt);
  // The two blanks between the quotes must come back as two: the line reaches the shell as typed
  // and is not split and joined again on the way.
  EXPECT_EQ(Type(command, u"echo \"a  b\"\n"), Command_Redraw::SCREEN_PANELS);
  EXPECT_EQ(Last_Line(command), "a  b");
  EXPECT_EQ(command.Message(), u"sh Success");
  EXPECT_EQ(command.Line(), u"");
  Type(command, u"false\n");
  EXPECT_EQ(command.Message(), u"sh Error :  1");
  // 127 is the status a POSIX shell gives for a command it cannot find, so the message carries the
  // shell's own answer.
  Type(command, u"no_such_command_here\n");
  EXPECT_EQ(command.Message(), u"sh Error :  127");
  // The log holds every run; lines run by the shell are not kept in the history.
  EXPECT_THAT(text::From_Utf8(test::Read_File(home_.Path() / ".Out_File.txt")).substr(0, 5), u"a  b\n");
  EXPECT_EQ(command.History().Last(), 0);
}

TEST_F(Devel_Command_Test, A_Listed_Name_Is_Never_Run) {
  test::Write_File(home_.Path() / "x;touch pwned", "");
  Devel_Command command = Make();
  // The shell expands the star, so the semicolon in the name stays plain text. Had the name been
  // pasted into the line before the shell parsed it, touch would have made the file looked for
  // below.
  Type(command, u"echo *\n");
  EXPECT_EQ(Last_Line(command), "x;touch pwned");
  EXPECT_FALSE(fs::exists(home_.Path() / "pwned"));
}

TEST_F(Devel_Command_Test, Built_Ins) {
  fs::create_directory(home_.Path() / "sub");
  Devel_Command command = Make();
  Type(command, u"pwd\n");
  // A built-in before any run: an empty program and status 0.
  EXPECT_EQ(command.Message(), u" Error :  0");
  EXPECT_EQ(Last_Line(command), directory_.string() + "/");
  // One call types two lines, and each '\n' runs its own before the next key arrives, so pwd
  // already sees the directory that cd set.
  Type(command, u"cd sub\npwd\n");
  EXPECT_EQ(Last_Line(command), (fs::canonical(home_.Path()) / "sub").string() + "/");
  Type(command, u"cd\npwd\n");
  EXPECT_EQ(Last_Line(command), fs::canonical(home_.Path()).string() + "/");
  Type(command, u"logout\n");
  EXPECT_EQ(logouts_, 1);
  // Built-ins are kept in the history, unlike shell lines: pwd, cd sub, pwd, cd, pwd and logout
  // make 6.
  EXPECT_EQ(command.History().Last(), 6);
}

TEST_F(Devel_Command_Test, Clear_Twice) {
  Devel_Command command = Make();
  // The echo creates the log that the first clear deletes, leaving one empty line as output. The
  // second clear has no log to delete, so the error text follows the empty line.
  Type(command, u"echo x\nclear\n");
  EXPECT_THAT(Output(command), ElementsAre(""));
  Type(command, u"clear\n");
  const std::string log = (fs::canonical(home_.Path()) / ".Out_File.txt").string();
  EXPECT_THAT(Output(command), ElementsAre("", "An error occured when attempt of \"" + log + "\" deletion."));
}

TEST_F(Devel_Command_Test, Aliases_Replace_The_First_Word) {
  fs::create_directory(home_.Path() / "there");
  test::Write_File(home_.Path() / "there" / "inside", "");
  Devel_Command command = Make();
  // The line becomes "ls -1 there" once its first word is replaced, and that lists the one file in
  // the directory.
  Type(command, u"alias ll=\"ls -1\"\nll there\n");
  EXPECT_EQ(Last_Line(command), "inside");
  Type(command, u"alias\n");
  EXPECT_EQ(Last_Line(command), "ll=\"ls -1\"");
}

TEST_F(Devel_Command_Test, History_Walk) {
  Devel_Command command = Make();
  command.Key_Up();
  EXPECT_EQ(bells_, 1);
  Type(command, u"help cd\nhelp pwd\nhelp alias\n");
  const std::u16string expected[] = {u"help alias", u"help pwd", u"help cd"};
  for (const std::u16string& line : expected) {
    command.Key_Up();
    EXPECT_EQ(command.Line(), line);
  }
  // At the oldest line a further step up rings and does not move: the next step down lands on
  // "help pwd", the neighbour of "help cd".
  command.Key_Up();
  EXPECT_EQ(bells_, 2);
  command.Key_Down();
  EXPECT_EQ(command.Line(), u"help pwd");
  command.Key_Down();
  EXPECT_EQ(command.Line(), u"help alias");
  // Past the newest entry the walk ends on an empty line. One more step down rings.
  command.Key_Down();
  EXPECT_EQ(command.Line(), u"");
  command.Key_Down();
  EXPECT_EQ(bells_, 3);
}

TEST_F(Devel_Command_Test, Output_Paging) {
  Devel_Command command = Make(115, 18);  // a step of 9 lines
  EXPECT_EQ(command.Key_Page_Down(), Command_Redraw::OUTPUT_PAGE);
  EXPECT_EQ(bells_, 1);
  Type(command, u"seq 20\n");  // 20 lines
  struct Step {
    bool down;
    int offset;
    int bells;
  };
  // Bells start at 1 from the key pressed without output. From offset 18 a further step would give
  // 27, past the 20 lines, so the offset stays and the bell rings; the same happens going up from
  // 0.
  const Step steps[] = {{true, 9, 1}, {true, 18, 1}, {true, 18, 2}, {false, 9, 2}, {false, 0, 2}, {false, 0, 3}};
  for (const Step& step : steps) {
    if (step.down)
      command.Key_Page_Down();
    else
      command.Key_Page_Up();
    EXPECT_EQ(command.Output_Offset(), step.offset);
    EXPECT_EQ(bells_, step.bells);
  }
}

TEST_F(Devel_Command_Test, Completion) {
  test::Write_File(home_.Path() / "alpha.txt", "");
  test::Write_File(home_.Path() / "alpine.txt", "");
  test::Write_File(home_.Path() / "beta.txt", "");
  const std::string base = directory_.string();
  struct Case {
    std::u16string typed;
    std::u16string line;
    std::vector<std::string> listing;
    int bells;
  };
  // No match gives a listing of one empty line without a bell, and several matches are listed
  // after an empty line while the typed text stays, even though both names go on with "p". A
  // single match is written into the line and leaves no listing.
  const Case cases[] = {
      {u"", u"", {}, 1},
      {u"   ", u"   ", {}, 1},
      {u"cat [", u"cat [", {}, 1},
      {u"cat zz", u"cat zz", {""}, 0},
      {u"cat al", u"cat al", {"", base + "/alpha.txt", base + "/alpine.txt"}, 0},
      {u"cat be", u"cat beta.txt", {}, 0},
  };
  for (const Case& c : cases) {
    bells_ = 0;
    Devel_Command command = Make();
    Type(command, c.typed);
    Type(command, u"\t");
    EXPECT_EQ(command.Line(), c.line) << text::To_Utf8(c.typed);
    std::vector<std::string> listing;
    if (command.Listing())
      for (const std::u16string& line : *command.Listing()->Lines) listing.push_back(text::To_Utf8(line));
    // Sorted so that the order in which the directory yields its entries does not matter; the
    // empty line sorts first.
    std::sort(listing.begin(), listing.end());
    EXPECT_EQ(listing, c.listing) << text::To_Utf8(c.typed);
    EXPECT_EQ(bells_, c.bells) << text::To_Utf8(c.typed);
  }
  // The next command's output and status take the listing's place.
  Devel_Command listed = Make();
  Type(listed, u"cat al\t");
  ASSERT_TRUE(listed.Listing());
  // Six erasures remove the six characters of "cat al". The literal is split because the e of echo
  // is a hex digit and would otherwise be read as part of the last \x7f.
  Type(listed, u"\x7f\x7f\x7f\x7f\x7f\x7f" u"echo next\n");
  EXPECT_FALSE(listed.Listing());
  EXPECT_EQ(Last_Line(listed), "next");
  EXPECT_EQ(listed.Message(), std::optional<std::u16string>(u"sh Success"));
  // A completion the line cannot hold changes nothing.
  bells_ = 0;
  // "cat beta.txt" needs 12 characters and this line holds 10.
  Devel_Command narrow = Make(10);
  Type(narrow, u"cat be\t");
  EXPECT_EQ(narrow.Line(), u"cat be");
  EXPECT_EQ(bells_, 1);
}

TEST_F(Devel_Command_Test, A_Completed_Name_Runs_As_The_File_It_Names) {
  int number = 0;
  for (const test::Quoting& quoting : test::Quotings()) {
    for (const test::Hostile_Name& hostile : test::Hostile_Names()) {
      // The number names the directory and is also written into the file, so the output shows
      // which file cat really read.
      const fs::path directory = fs::canonical(home_.Path()) / ("case" + std::to_string(++number));
      fs::create_directory(directory);
      test::Write_File(directory / hostile.Name, "meant " + std::to_string(number) + "\n");
      // The command state's directory, not the process's: as after a cd.
      directory_ = directory;
      Devel_Command command = Make();
      Type(command, u"cat " + quoting.Open + hostile.Typed + u"\t");
      // No listing means that Tab found exactly one match and wrote it into the line; the closing
      // quote and Enter would prove nothing otherwise.
      ASSERT_EQ(command.Listing(), nullptr) << hostile.Name << " " << quoting.Name;
      Type(command, quoting.Close + u"\n");
      EXPECT_EQ(command.Message(), u"sh Success") << hostile.Name << " " << quoting.Name;
      EXPECT_EQ(Last_Line(command), "meant " + std::to_string(number)) << hostile.Name << " " << quoting.Name;
      // Nothing else ran: the directory holds the one file it held.
      std::vector<std::string> names;
      for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
      EXPECT_THAT(names, ElementsAre(hostile.Name));
    }
  }
  EXPECT_FALSE(fs::exists(home_.Path() / "PWNED"));
}

TEST_F(Devel_Command_Test, The_Programs_Files_Stay_In_The_Start_Up_Directory) {
  fs::create_directory(home_.Path() / "elsewhere");
  Devel_Command command = Make();
  Type(command, u"cd elsewhere\npwd\n");
  EXPECT_EQ(Last_Line(command), (fs::canonical(home_.Path()) / "elsewhere").string() + "/");
  // A variable and an objects-style file of the program land where they always did.
  shared::Sh_Max_Words().Write(511);
  files::Write_Atomic(files::In_Start_Directory("user_objects_file.txt"), "x\n");
  EXPECT_TRUE(fs::exists(home_.Path() / "vx.shared.sh_max_words"));
  EXPECT_TRUE(fs::exists(home_.Path() / "user_objects_file.txt"));
  // The cd moved the command's directory alone, so neither the variable nor the file written after
  // it may turn up here.
  EXPECT_TRUE(fs::is_empty(home_.Path() / "elsewhere"));
  // Takes back the 511 so that it does not carry over into a later test.
  shared::Sh_Max_Words().Reset();
}

}  // namespace
}  // namespace vx::center
