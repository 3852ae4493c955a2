/*
 * Drives Devel_Editor with keys and checks its lines, the file on disk, the emulated screen and
 * the calls it makes on its host and dialogs. The Editor fixture supplies scripted dialogs, a
 * counting host, a fixed clock and a highlighter that reads back the file it is given; Keys and
 * Small_Editor build on it. Keys change the lines in memory at once, while saving and colouring
 * follow later, so tests call Settle or Finish_Saves before they look at the file or the colours.
 * The last test swaps the scripted dialogs for the console ones, fed from a fixed text.
 */
#include "modes/devel/devel_editor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/input_source.hpp"
#include "console/window.hpp"
#include "console/windows_console.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"
#include "modes/devel/devel_help.hpp"
#include "tests/support/console_screen.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::center {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using ::testing::ElementsAre;

// Both service sets built below return this time, so the date written into a new document's header
// can be compared as text.
const docume::Calendar_Time Fixed = sys_days{2026y / 12 / 17} + 4h + 5min + 6s;

// Answers the dialogs from a script (an absent answer is Esc) and keeps what
// they asked and the messages they showed.
class Scripted_Dialogs : public Line_Dialogs {
 public:
  // The title is kept before anything can throw, so a question left without an answer still shows
  // in Titles. Running out of answers throws the same error type as Esc, so a test that supplies
  // too few sees a cancelled dialog.
  std::u16string Get_Dialog_Line(std::u16string_view title, std::u16string_view, int, int, int) override {
    Titles.emplace_back(title);
    if (Answers.empty()) throw errors::End_Error("no more answers");
    const std::optional<std::u16string> answer = Answers.front();
    Answers.pop_front();
    if (!answer) throw errors::End_Error("Esc");
    return *answer;
  }
  // The editor shows its messages through this call, with the message as title and the request for
  // Enter as prompt. It returns at once, as if Enter had been pressed.
  std::u16string Get_Masked_Line(std::u16string_view title, std::u16string_view prompt, int, int, int,
                                 bool) override {
    Messages.emplace_back(title);
    Prompts.emplace_back(prompt);
    return u"";
  }
  // Taken from the front, one for each question. New and Open below assign the whole queue, which
  // drops answers left from a dialog that stopped early.
  std::deque<std::optional<std::u16string>> Answers;
  std::vector<std::u16string> Titles;
  std::vector<std::u16string> Messages;
  std::vector<std::u16string> Prompts;
};

// Counts what the editor asks of the devel mode and checks the lock pairs.
class Counting_Host : public Editor_Host {
 public:
  // The lock is not taken twice: a Seize while it is held, or a Release while it is not, fails the
  // test but lets it go on.
  void Seize() override {
    EXPECT_FALSE(held);
    held = true;
  }
  void Release() override {
    EXPECT_TRUE(held);
    held = false;
  }
  void Draw_Document_Panel(const Devel_Editor&) override { ++panels; }
  void Draw_Screen(const Devel_Editor&) override { ++screens; }
  // Pausing, resuming and refreshing the helpers are all expected with the lock released.
  void Pause_Helpers() override {
    EXPECT_FALSE(held);
    ++pauses;
  }
  void Resume_Helpers() override {
    EXPECT_FALSE(held);
    ++resumes;
  }
  void Refresh_Helpers() override {
    EXPECT_FALSE(held);
    ++refreshes;
  }
  // Set by a test to pretend that more keys are queued, which makes the editor put off its
  // drawing.
  bool Keys_Waiting() override { return waiting; }
  bool held = false;
  bool waiting = false;
  int panels = 0, screens = 0, pauses = 0, resumes = 0, refreshes = 0;
};

class Editor : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, not of this list, so the console, the
  // dialogs and the host exist before the editor receives them.
  explicit Editor(int capacity = Devel_Editor::Default_Capacity)
      : windows_(67, 240), layer_(windows_, Style_Type::COLOR_AND_COLOR), editor_(layer_, Services(), capacity) {}

  // The lambdas capture the fixture and read its fields at each call, so a test can change
  // working_, highlighter_works_ or highlight_prefix_ while the editor is alive.
  Editor_Services Services() {
    Editor_Services services;
    services.Dialogs = &dialogs_;
    services.Host = &host_;
    services.Clock = [] { return Fixed; };
    services.Logname = [] { return std::string("tester"); };
    services.Working_Directory = [this] { return working_; };
    // The file read back as it is: the view follows the disk.
    services.Highlight = [this](const fs::path& path, strings::Wide_String_Set& lines) {
      ++highlights_;
      if (on_highlight_) on_highlight_(path);
      // Emptied before the failure check, so a run that fails hands back no lines at all.
      lines.Set_Free();
      if (!highlighter_works_) return false;
      int index = 0;
      text::For_Each_Line(test::Read_File(path), [&](std::string_view line) {
        lines.Items[++index] = strings::New_Wide_Text(highlight_prefix_ + text::From_Utf8(line));
      });
      lines.Set_Last(index);
      return true;
    };
    return services;
  }

  // Sends the keys without settling, so a save may still be due when it returns.
  void Type(std::u16string_view keys) {
    for (char16_t key : keys) editor_.Key(key);
  }
  // Key 14 is Ctrl+N. The editor asks for a description only after a yes to the licence, so an
  // empty one is left out here; otherwise it would be taken as the version.
  void New(std::u16string name, std::u16string licence, std::u16string description, std::u16string version) {
    dialogs_.Answers = {name, licence};
    if (!description.empty()) dialogs_.Answers.push_back(description);
    dialogs_.Answers.push_back(version);
    editor_.Key(14);
  }
  // Key 15 is Ctrl+O, which asks for the name alone.
  void Open(std::u16string name) {
    dialogs_.Answers = {std::move(name)};
    editor_.Key(15);
  }
  // Items count from 1. An absent line reads as "<null>", so a comparison tells it from an empty
  // one.
  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> lines;
    const strings::Wide_String_Set& set = editor_.Document_Lines();
    for (int i = 1; i <= set.Last(); ++i) lines.push_back(set.Items[i] ? *set.Items[i] : u"<null>");
    return lines;
  }
  // Takes the bytes written since they were last taken. Tests call it and drop the result so that
  // the next call sees just what the following keys wrote.
  std::string Shown() { return screen_.Bytes(); }

  test::Temp_Home home_;
  fs::path working_ = home_.Path();
  test::Console_Screen screen_{67, 240};
  windows_console::Windows_Console windows_;
  window::Window layer_;
  Scripted_Dialogs dialogs_;
  Counting_Host host_;
  int highlights_ = 0;
  std::function<void(const fs::path&)> on_highlight_;  // sees each run's file
  bool highlighter_works_ = true;
  std::u16string highlight_prefix_ = u">";
  // Declared last, so it is built after everything its services refer to and destroyed before any
  // of it.
  Devel_Editor editor_;
};

std::vector<std::string> File_Lines(const fs::path& path) {
  std::vector<std::string> lines;
  text::For_Each_Line(test::Read_File(path), [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

TEST_F(Editor, New_With_The_Licence_Typed_And_Saved) {
  New(u"notes.txt", u"y", u"My notes", u"1.0");
  EXPECT_THAT(dialogs_.Titles, ElementsAre(u"New file", u"License", u"Descrption", u"Version"));
  EXPECT_EQ(editor_.State(), Editor_State_Type::DOCUMENT_STATE);
  EXPECT_EQ(editor_.Cursor().Current_Line, 21);
  EXPECT_EQ(editor_.Cursor().Cursor_Row, 21);
  EXPECT_EQ(editor_.Cursor().Cursor_Column, 1);
  const fs::path file = home_.Path() / "notes.txt";
  editor_.Settle();
  ASSERT_TRUE(fs::exists(file)) << "New writes the file";
  Type(u"first line caf\u00e9");
  editor_.Key(10);
  // Outside the basic plane a character is two char16_t, and each reaches the editor as a key of
  // its own. The file must still hold the four UTF-8 bytes of the whole character.
  Type(u"second \U0001F600");
  editor_.Key(1);  // Ctrl+A
  editor_.Settle();
  const std::vector<std::string> lines = File_Lines(file);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "--" + std::string(53, ' ') + "2026-12-17 04:05:06");
  EXPECT_EQ(lines[1], "-- notes My notes " + std::string(57, ' ') + "--");
  EXPECT_EQ(lines[2], "-- notes Copyright (C) 2026 tester");
  EXPECT_EQ(lines[19], "-- Version := \"1.0\"");
  EXPECT_EQ(lines[20], "first line caf\xC3\xA9");
  EXPECT_EQ(lines[21], "second \xF0\x9F\x98\x80");
  EXPECT_EQ(*editor_.Document()->Owner, "tester");
  EXPECT_EQ(*editor_.Document()->Title, "notes");
  EXPECT_EQ(*editor_.Document()->Unit, "txt");

  // A re-save keeps the file's mode.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The cursor is still at the end of the last line, so the mark lands behind the character typed
  // before. The save must put back the mode set above, not the one a new file would get.
  Type(u"!");
  editor_.Settle();
  EXPECT_EQ(File_Lines(file).back(), "second \xF0\x9F\x98\x80!");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_FALSE(host_.held);
  EXPECT_EQ(host_.pauses, 1);
  EXPECT_EQ(host_.resumes, 1);
}

TEST_F(Editor, Licence_Answers) {
  struct Case {
    std::u16string answer;
    bool licence;
  };
  // The first character decides: o or y in either case means yes, so "yes" and "oui" count, while
  // " y" begins with a blank and does not.
  const std::vector<Case> cases = {{u"o", true},  {u"O", true},   {u"y", true},  {u"Y", true}, {u"yes", true},
                                   {u"oui", true}, {u"n", false}, {u"", false},  {u"x", false}, {u" y", false}};
  int n = 0;
  for (const Case& c : cases) {
    dialogs_.Titles.clear();
    // A fresh name for each case, because New refuses one that already exists.
    const std::u16string name = u"f" + text::Widen(std::to_string(++n)) + u".adb";
    New(name, c.answer, c.licence ? u"About it" : u"", u"2");
    const std::u16string what = u"answer '" + c.answer + u"'";
    // A yes adds the question for the description, 4 titles instead of 3, and the header, which
    // makes 21 lines instead of 1.
    EXPECT_EQ(dialogs_.Titles.size(), c.licence ? 4u : 3u) << text::To_Utf8(what);
    EXPECT_EQ(Lines().size(), c.licence ? 21u : 1u) << text::To_Utf8(what);
    EXPECT_EQ(editor_.Cursor().Current_Line, c.licence ? 21 : 1);
    editor_.Settle();
    EXPECT_EQ(File_Lines(home_.Path() / text::To_Utf8(name)).size(), c.licence ? 21u : 1u);
  }
}

// The document open before is closed even though the new one was not found. The help text takes
// its place, the state stays at the document, and no file is created under the missing name.
TEST_F(Editor, Open_On_A_Missing_File_Leaves_No_Document) {
  New(u"a.txt", u"n", u"", u"1");
  Open(u"missing.txt");
  EXPECT_THAT(dialogs_.Messages, ElementsAre(u"Open document : document not found."));
  EXPECT_THAT(dialogs_.Prompts, ElementsAre(u"Press 'enter' to continue."));
  EXPECT_FALSE(editor_.Document_Open());
  EXPECT_FALSE(editor_.Document());
  EXPECT_EQ(editor_.State(), Editor_State_Type::DOCUMENT_STATE);
  EXPECT_EQ(Lines().size(), static_cast<std::size_t>(Document_Help_Lines)) << "the help text again";
  EXPECT_FALSE(fs::exists(home_.Path() / "missing.txt"));
}

TEST_F(Editor, Refused_Files_Stay_Byte_For_Byte) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string message;
  };
  std::string long_file;
  // One line more than the default capacity, 16385 in all.
  for (int i = 0; i < Devel_Editor::Default_Capacity + 1; ++i) long_file += "x\n";
  // The lone E9 is a Latin-1 letter, and followed by a line feed it is no valid UTF-8. The long
  // line in the third case is one character over the limit of 256, and the message counts lines
  // from 1.
  const std::vector<Case> cases = {
      {"latin1.txt", "caf\xE9\n", u"Open document : document not in UTF-8."},
      {"long.txt", long_file, u"Open document : document over 16384 lines."},
      {"wide.txt", "ok\n" + std::string(257, 'x') + "\n", u"Open document : line 2 over 256 characters."},
      // Refused as it is read, before the whole line is held.
      {"one_line.txt", std::string(200000, 'y'), u"Open document : line 1 over 256 characters."},
      {"feeds.txt", std::string(100000, '\n'), u"Open document : document over 16384 lines."},
  };
  for (const Case& c : cases) {
    const fs::path file = home_.Path() / c.name;
    test::Write_File(file, c.bytes);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    dialogs_.Messages.clear();
    Open(text::Widen(c.name));
    EXPECT_THAT(dialogs_.Messages, ElementsAre(c.message)) << c.name;
    EXPECT_FALSE(editor_.Document_Open()) << c.name;
    // No document is open after a refusal, so these keys must not reach the file.
    Type(u"abc");
    editor_.Settle();
    EXPECT_EQ(test::Read_File(file), c.bytes) << c.name;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // The inode shows what the bytes cannot: a save that replaced the file with an equal copy
    // would change it.
    EXPECT_EQ(before.st_ino, after.st_ino) << c.name;
  }
}

// The limit counts characters and not bytes: 256 euro signs take 768 bytes and still open.
TEST_F(Editor, Lines_Up_To_The_Limit_Open_Whatever_Their_Bytes) {
  // 256 characters of three bytes each, and a last line without its line feed.
  std::string euros;
  for (int i = 0; i < Devel_Editor::Max_Line_Length; ++i) euros += "\xE2\x82\xAC";
  test::Write_File(home_.Path() / "euros.txt", euros + "\n\nend");
  Open(u"euros.txt");
  EXPECT_THAT(dialogs_.Messages, ::testing::IsEmpty());
  ASSERT_TRUE(editor_.Document_Open());
  EXPECT_THAT(Lines(), ElementsAre(std::u16string(Devel_Editor::Max_Line_Length, u'\u20AC'), u"", u"end"));
}

// The existing name stops New after its first question. The document in hand stays open, and the
// file keeps its text.
TEST_F(Editor, New_On_An_Existing_Name_Keeps_Both) {
  const fs::path existing = home_.Path() / "keep.txt";
  test::Write_File(existing, "precious\n");
  Open(u"keep.txt");
  dialogs_.Titles.clear();
  dialogs_.Answers = {u"keep.txt"};
  editor_.Key(14);
  EXPECT_THAT(dialogs_.Titles, ElementsAre(u"New file"));
  EXPECT_THAT(dialogs_.Messages, ElementsAre(u"New document : file already exists."));
  EXPECT_THAT(dialogs_.Prompts, ElementsAre(u"Press 'enter' to continue."));
  EXPECT_TRUE(editor_.Document_Open());
  EXPECT_THAT(Lines(), ElementsAre(u"precious"));
  EXPECT_EQ(test::Read_File(existing), "precious\n");
}

TEST_F(Editor, New_Refuses_A_Directory_It_Cannot_Write_In_Before_Asking_More) {
  test::Write_File(home_.Path() / "plain.txt", "plain\n");
  test::Write_File(home_.Path() / "keep.txt", "precious\n");
  struct Case {
    std::u16string name;
    std::u16string message;
  };
  // A regular file used as a directory is reported like a missing one. In the third case the
  // directory exists but takes no new file.
  const Case cases[] = {
      {u"missing/new.adb", u"New document : directory not found."},
      {u"plain.txt/new.adb", u"New document : directory not found."},
      // Not even root may make a file there.
      {u"/proc/self/new.adb", u"New document : directory not writable."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::To_Utf8(c.name));
    // Opened again for each case, so the cursor is at the start and the typed x gives "xprecious".
    Open(u"keep.txt");
    dialogs_.Titles.clear();
    dialogs_.Messages.clear();
    dialogs_.Prompts.clear();
    New(c.name, u"n", u"", u"1.0");
    EXPECT_THAT(dialogs_.Titles, ElementsAre(u"New file"));
    EXPECT_THAT(dialogs_.Messages, ElementsAre(c.message));
    EXPECT_THAT(dialogs_.Prompts, ElementsAre(u"Press 'enter' to continue."));
    EXPECT_THAT(Lines(), ElementsAre(u"precious"));
    // The document in hand goes on as before: a key is saved, nothing refused.
    Type(u"x");
    editor_.Settle();
    EXPECT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(test::Read_File(home_.Path() / "keep.txt"), "xprecious\n");
    // Puts the original text back for the next case, which opens this file again.
    test::Write_File(home_.Path() / "keep.txt", "precious\n");
  }
  EXPECT_FALSE(fs::exists(home_.Path() / "missing"));
}

TEST_F(Editor, Opening_Never_Rewrites_And_An_Unchanged_Document_Is_Not_Written) {
  const fs::path file = home_.Path() / "crlf.txt";
  test::Write_File(file, "one\r\ntwo");  // no final line end
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  Open(u"crlf.txt");
  ASSERT_TRUE(editor_.Document_Open());
  // "one" with its carriage return is 4 and "two" is 3. Line feeds are not counted, and the
  // carriage return stays part of its line.
  EXPECT_EQ(editor_.Document()->Size, 7);
  EXPECT_EQ(*editor_.Document()->Title, "crlf");
  // The file's birth, or its last change where the file system keeps no
  // birth: within a day of now either way, never the epoch.
  const auto age = std::chrono::system_clock::now() - editor_.Document()->Created;
  EXPECT_LT(std::chrono::abs(age), std::chrono::hours(24));
  EXPECT_EQ(editor_.Document()->Modified, Fixed);
  EXPECT_FALSE(editor_.Document()->Owner->empty());
  // Key 1 is Ctrl+A and key 12 is Ctrl+L. With nothing changed neither they nor the moves may
  // replace the file, which the inode below would show.
  editor_.Key(1);
  editor_.Key(12);
  editor_.Key_Down();
  editor_.Key_Right();
  editor_.Settle();
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(test::Read_File(file), "one\r\ntwo");
  EXPECT_EQ(highlights_, 1) << "the view is reused while nothing changes";
  Type(u"!");
  editor_.Settle();
  // Down and Right left the cursor behind the t. The save keeps the carriage return of the first
  // line and ends the last line with the line feed it lacked.
  EXPECT_EQ(test::Read_File(file), "one\r\nt!wo\n");
  EXPECT_EQ(highlights_, 2);
}

TEST_F(Editor, The_View_Is_Highlighted_Or_Plain) {
  test::Write_File(home_.Path() / "v.txt", "one\ntwo\n");
  Open(u"v.txt");
  editor_.Settle();
  ASSERT_EQ(editor_.View_Lines().Last(), 2);
  EXPECT_EQ(*editor_.View_Lines().Items[1], u">one");
  // From here each run fails. The typed line is shown plain at once, and after Settle the whole
  // view falls back to the plain text, so the mark on the second line goes too.
  highlighter_works_ = false;
  Type(u"1");
  EXPECT_EQ(*editor_.View_Lines().Items[1], u"1one") << "the edited line at once, plain";
  EXPECT_EQ(*editor_.View_Lines().Items[2], u">two") << "the others keep their colours";
  editor_.Settle();
  ASSERT_EQ(editor_.View_Lines().Last(), 2);
  EXPECT_EQ(*editor_.View_Lines().Items[1], u"1one");
  EXPECT_EQ(*editor_.View_Lines().Items[2], u"two");
}

TEST_F(Editor, The_Highlighter_Is_Given_The_Rows_Around_The_View) {
  std::string document;
  for (int i = 1; i <= 3000; ++i) document += "line " + std::to_string(i) + "\n";
  test::Write_File(home_.Path() / "long.txt", document);
  std::vector<std::string> given;
  // Cleared on each run, so given holds what the latest run received. The file handed to the
  // highlighter has a part of the document, not the 3000 lines.
  on_highlight_ = [&](const fs::path& path) {
    given.clear();
    text::For_Each_Line(test::Read_File(path), [&](std::string_view line) { given.emplace_back(line); });
  };
  highlight_prefix_ = u"\x1b[00;33m";
  Open(u"long.txt");
  editor_.Settle();
  // The most one run may receive: the margin above the view plus two window heights.
  const int most = Devel_Editor::Highlight_Margin + 2 * editor_.Text_Height();
  ASSERT_FALSE(given.empty());
  EXPECT_LE(static_cast<int>(given.size()), most) << "not the whole document";
  EXPECT_EQ(given.front(), "line 1");
  // The text window starts at screen row 9, and its frame takes two columns, so row 9, column 3 is
  // the first character.
  EXPECT_EQ(screen_.Shown().At(9, 3).Foreground, 3) << "the view in colour";
  // The view far down: the next pause colours the rows around it, a margin above.
  Document_Cursor& cursor = editor_.Cursor();
  // Moves the view by hand. The line number, its text and the position in it must agree before
  // Place_Cursor works out the row and column from them.
  cursor.Current_Line = 2500;
  cursor.Line_Text = u"line 2500";
  cursor.Line_Cursor = 0;
  editor_.Place_Cursor();
  editor_.Redraw_Text();
  editor_.Settle();
  ASSERT_FALSE(given.empty());
  EXPECT_LE(static_cast<int>(given.size()), most);
  const int first = std::stoi(given.front().substr(5));
  // Top_Line counts the lines above the view, so Top_Line + 1 is the first one shown, and the run
  // starts a full margin before that.
  EXPECT_EQ(first, editor_.Cursor().Top_Line + 1 - Devel_Editor::Highlight_Margin);
  EXPECT_EQ(given[static_cast<std::size_t>(2500 - first)], "line 2500");
  const int row = 8 + editor_.Cursor().Cursor_Row;
  EXPECT_TRUE(screen_.Shown().Row(row).starts_with(" |line 2500 ")) << screen_.Shown().Row(row);
  EXPECT_EQ(screen_.Shown().At(row, 3).Foreground, 3) << "the rows in view coloured";
  EXPECT_EQ(*editor_.View_Lines().Items[2500], u"\x1b[00;33mline 2500");
  // A move within the coloured rows runs nothing.
  const int runs = highlights_;
  editor_.Key_Down();
  editor_.Settle();
  EXPECT_EQ(highlights_, runs);
}

// The prefix here is a real colour sequence, unlike the ">" used elsewhere, so an edited row can
// keep its colour while the highlighter has not run again.
TEST_F(Editor, An_Edited_Row_Keeps_Its_Colours_Until_The_New_Ones_Come) {
  highlight_prefix_ = u"\x1b[00;33m";
  test::Write_File(home_.Path() / "c.txt", "one two\nthree\n");
  Open(u"c.txt");
  editor_.Settle();
  ASSERT_EQ(screen_.Shown().At(9, 3).Foreground, 3);
  const int runs = highlights_;
  // Typed at the start, in the middle and rubbed out: no frame shows the row plain.
  struct Case {
    std::u16string keys;
    std::string row;
  };
  const std::vector<Case> cases = {{u"x", " |xone two "}, {u"yz", " |xyzone two "}, {u"\x7f", " |xyone two "}};
  for (const Case& step : cases) {
    Type(step.keys);
    EXPECT_EQ(highlights_, runs) << "no run yet";
    const test::Screen& screen = screen_.Shown();
    EXPECT_TRUE(screen.Row(9).starts_with(step.row)) << screen.Row(9);
    // Columns count from 1 and the string from 0, hence the - 1. Blanks are skipped, and the loop
    // starts at 3, behind the frame.
    for (int column = 3; column < static_cast<int>(step.row.size()); ++column) {
      if (step.row[static_cast<std::size_t>(column - 1)] != ' ') {
        EXPECT_EQ(screen.At(9, column).Foreground, 3) << text::To_Utf8(step.keys) << " column " << column;
      }
    }
  }
  // Until the next run the old colour stays in front of the edited text and a reset closes the
  // row. After Settle the line is again just what the highlighter returned.
  EXPECT_EQ(*editor_.View_Lines().Items[1], u"\x1b[00;33mxyone two\x1b[m");
  editor_.Settle();
  EXPECT_EQ(highlights_, runs + 1);
  EXPECT_EQ(*editor_.View_Lines().Items[1], u"\x1b[00;33mxyone two");
  EXPECT_EQ(screen_.Shown().At(9, 3).Foreground, 3);
}

TEST_F(Editor, Typing_Into_An_Empty_File_Is_Saved) {
  const fs::path file = home_.Path() / "empty.txt";
  test::Write_File(file, "");
  Open(u"empty.txt");
  EXPECT_EQ(Lines().size(), 0u);
  Type(u"hi");
  editor_.Settle();
  EXPECT_EQ(test::Read_File(file), "hi\n");
}

// Replacing the name that was opened would turn the link into a regular file and leave the target
// with its old text. The link is relative, so it is resolved from the directory it lies in.
TEST_F(Editor, Saves_Go_To_The_Link_Target) {
  fs::create_directories(home_.Path() / "real");
  test::Write_File(home_.Path() / "real" / "target.txt", "a\n");
  fs::create_symlink("real/target.txt", home_.Path() / "link.txt");
  Open(u"link.txt");
  Type(u"b");
  editor_.Settle();
  EXPECT_TRUE(fs::is_symlink(home_.Path() / "link.txt"));
  EXPECT_EQ(test::Read_File(home_.Path() / "real" / "target.txt"), "ba\n");
}

// The directory is asked for anew when a name is given, so a change after the editor was built
// counts for both New and Open.
TEST_F(Editor, Names_Resolve_Against_The_Working_Directory) {
  working_ = home_.Path() / "sub";
  fs::create_directories(working_);
  New(u"x.adb", u"n", u"", u"1");
  editor_.Settle();
  EXPECT_TRUE(fs::exists(working_ / "x.adb"));
  EXPECT_FALSE(fs::exists(home_.Path() / "x.adb"));
  test::Write_File(working_ / "y.txt", "why\n");
  Open(u"y.txt");
  EXPECT_THAT(Lines(), ElementsAre(u"why"));
}

TEST_F(Editor, Names_Beyond_Latin1_Name_The_Right_File) {
  New(u"\u65e5\u8a18.txt", u"n", u"", u"1");
  Type(u"x");
  editor_.Settle();
  EXPECT_EQ(test::Read_File(home_.Path() / "\xE6\x97\xA5\xE8\xA8\x98.txt"), "x\n");
  // The name kept in the record has one blank for each of the two characters beyond Latin-1, while
  // the file on disk has its full UTF-8 name.
  EXPECT_EQ(*editor_.Document()->Name, "  .txt");
  Open(u"\u65e5\u8a18.txt");
  EXPECT_THAT(Lines(), ElementsAre(u"x"));
}

// A file the user protected against writing opens read-only, and says so:
// what is typed stays in memory and the file is never replaced.
TEST_F(Editor, A_Read_Only_File_Opens_Read_Only_And_Says_So) {
  test::Write_File(home_.Path() / "kept.txt", "a\n");
  fs::permissions(home_.Path() / "kept.txt", fs::perms(0444));
  Open(u"kept.txt");
  ASSERT_EQ(dialogs_.Messages.size(), 1u);
  EXPECT_EQ(dialogs_.Messages[0], u"Open file : kept.txt is read-only: changes are not saved.");
  Type(u"x");
  Type(u"y");
  // A save would happen here if one were due. The text, the mode and the number of messages are
  // compared after it.
  editor_.Settle();
  EXPECT_EQ(dialogs_.Messages.size(), 1u) << "no failure box for each key";
  EXPECT_THAT(Lines(), ElementsAre(u"xya"));
  EXPECT_EQ(test::Read_File(home_.Path() / "kept.txt"), "a\n");
  EXPECT_EQ(fs::status(home_.Path() / "kept.txt").permissions(), fs::perms(0444));
}

TEST_F(Editor, A_Failed_Save_Keeps_The_Lines_And_Says_So) {
  fs::create_directories(home_.Path() / "dir");
  test::Write_File(home_.Path() / "dir" / "a.txt", "a\n");
  Open(u"dir/a.txt");
  // With its directory renamed the file cannot be written, while the editor still holds the
  // document under the old path.
  fs::rename(home_.Path() / "dir", home_.Path() / "gone");
  Type(u"x");
  editor_.Settle();
  ASSERT_EQ(dialogs_.Messages.size(), 1u);
  // Just the start is compared, since the text in brackets gives the reason for the failure.
  EXPECT_TRUE(dialogs_.Messages[0].starts_with(u"Save document : document not saved (")) << text::To_Utf8(dialogs_.Messages[0]);
  EXPECT_TRUE(editor_.Unsaved());
  EXPECT_THAT(Lines(), ElementsAre(u"xa"));
  EXPECT_THAT(editor_.View_Lines().Last(), 1);
  EXPECT_EQ(*editor_.View_Lines().Items[1], u">xa") << "the lines typed, coloured, not the stale file";
  // Opening another file would drop them: refused while they cannot be written.
  dialogs_.Messages.clear();
  dialogs_.Titles.clear();
  test::Write_File(home_.Path() / "other.txt", "o\n");
  // The pending lines are tried first, and because that fails again the one message is about them
  // and no title is asked.
  Open(u"other.txt");
  EXPECT_EQ(dialogs_.Messages.size(), 1u);
  EXPECT_THAT(dialogs_.Titles, ::testing::IsEmpty()) << "no file name asked";
  EXPECT_THAT(Lines(), ElementsAre(u"xa"));
  // Once the directory is back the next key writes everything typed.
  fs::rename(home_.Path() / "gone", home_.Path() / "dir");
  // The cursor stands behind the x, so the key gives "xya" and the retry writes both characters.
  Type(u"y");
  editor_.Settle();
  EXPECT_FALSE(editor_.Unsaved());
  EXPECT_EQ(test::Read_File(home_.Path() / "dir" / "a.txt"), "xya\n");
}

TEST_F(Editor, Esc_In_A_Dialog_Keeps_The_Current_Document) {
  test::Write_File(home_.Path() / "a.txt", "a\n");
  Open(u"a.txt");
  // The name is given and Esc answers the licence question. A file is made only after the last
  // answer, so none may exist here.
  dialogs_.Answers = {u"new.txt", std::nullopt};
  editor_.Key(14);
  EXPECT_THAT(Lines(), ElementsAre(u"a"));
  EXPECT_FALSE(fs::exists(home_.Path() / "new.txt"));
  dialogs_.Answers = {std::nullopt};
  editor_.Key(15);
  EXPECT_THAT(Lines(), ElementsAre(u"a"));
  // The helpers must be resumed on the way out through the exception as well, or they would stay
  // stopped after an Esc.
  EXPECT_EQ(host_.pauses, host_.resumes);
}

class Keys : public Editor {
 protected:
  // Rewrites k.txt and opens it, which puts the cursor at the start. A failed ASSERT leaves this
  // helper, not the test that called it.
  void Open_Text(const std::string& bytes) {
    test::Write_File(home_.Path() / "k.txt", bytes);
    Open(u"k.txt");
    ASSERT_TRUE(editor_.Document_Open());
  }
  // Takes the bytes through Shown, so each call tells about the keys since the previous one.
  bool Rang() { return Shown().find('\a') != std::string::npos; }
  // The rows of the text window as a person sees them.
  std::vector<std::string> Text_Rows() {
    std::vector<std::string> rows;
    test::Screen& screen = screen_.Shown();
    // 28 rows of the window. The frame and its 115 columns make 2 + 115 + 2 = 119 characters,
    // which the cut at 120 covers.
    for (int row = 9; row <= 36; ++row) rows.push_back(screen.Row(row).substr(0, 120));
    return rows;
  }
};

// After an edit the editor may draw just the rows that changed. Each key's result is compared with
// a full redraw of the same state, so a row left stale, shifted or half erased shows up with the
// key that caused it.
TEST_F(Keys, An_Edited_Row_Drawn_Alone_Looks_As_The_Window_Drawn_Whole) {
  std::string forty;
  for (int i = 1; i <= 40; ++i) forty += "line " + std::to_string(i) + "\n";
  struct Case {
    const char* what;
    std::string text;
    std::function<void(Devel_Editor&)> before;
    std::u16string keys;
  };
  // The 113 letters leave room for two more in 115 columns, so the z of "xyz" opens a second row
  // and the first erasure closes it again. The 200 letters take two rows, which puts the edited
  // line lower on the screen than its number.
  const Case cases[] = {
      {"typing at the start of a line, a split and a join", "one\ntwo\nthree\n", {}, u"ab\x7f\n\x7fc"},
      {"typing inside a line", "one\ntwo\nthree\n",
       [](Devel_Editor& e) {
         e.Key_Down();
         e.Key_Right();
       },
       u"xy\x7f"},
      {"tabs, drawn to the next stop of 8", "a\tb\nsecond\n", [](Devel_Editor& e) { e.Key_Down(); }, u"\t\x7f\x7fz"},
      {"a line growing into a second row and back", "one\n" + std::string(113, 'l') + "\nlast\n",
       [](Devel_Editor& e) {
         e.Key_Down();
         for (int i = 0; i < 113; ++i) e.Key_Right();
       },
       u"xyz\x7f\x7f\x7f"},
      {"below a wrapped line", std::string(200, 'w') + "\nshort\n", [](Devel_Editor& e) { e.Key_Down(); }, u"ab"},
      {"under a scrolled top", forty,
       [](Devel_Editor& e) {
         for (int i = 0; i < 35; ++i) e.Key_Down();
       },
       u"qr\x7f"},
      {"an empty line filled and emptied", "one\n\nthree\n", [](Devel_Editor& e) { e.Key_Down(); }, u"e\x7f"},
      {"the first key after the colours", "one\ntwo\n", [](Devel_Editor& e) { e.Key_Down(); }, u"k"},
  };
  for (const Case& c : cases) {
    Open_Text(c.text);
    editor_.Settle();
    if (c.before) c.before(editor_);
    for (char16_t key : c.keys) {
      editor_.Key(key);
      const std::vector<std::string> drawn = Text_Rows();
      // The reference drawing. The next key therefore starts from a complete window, and an error
      // does not hide behind an earlier one.
      editor_.Redraw_Text();
      EXPECT_EQ(Text_Rows(), drawn) << c.what << ", key " << static_cast<int>(key);
    }
  }
}

TEST_F(Keys, A_Typed_Character_Sends_Its_Row_Not_The_Window) {
  Open_Text("one\ntwo\n");
  // Drops the bytes written by the opening, so that key below holds what one key wrote.
  Shown();
  Type(u"a");
  const std::string key = Shown();
  editor_.Redraw_Text();
  const std::string whole = Shown();
  // At least ten times fewer bytes for the key than for the whole window, a wide margin that a
  // full redraw cannot meet.
  EXPECT_LT(key.size() * 10, whole.size()) << key.size() << " bytes for a key, " << whole.size() << " for the window";
}

TEST_F(Keys, Keys_Typed_Ahead_Leave_The_Drawing_To_The_Last) {
  Open_Text("one\ntwo\n");
  Shown();
  const int refreshes = host_.refreshes;
  const int panels = host_.panels;
  // While more keys seem to wait, the lines change but the screen, the helpers and the panel are
  // left alone, and the editor remembers that a drawing is due.
  host_.waiting = true;
  Type(u"ab\ncd");
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(host_.refreshes, refreshes);
  EXPECT_EQ(host_.panels, panels);
  EXPECT_TRUE(editor_.Drawing_Due());
  host_.waiting = false;
  // The last key draws for all the others in one refresh and one panel: the Enter left "ab" above,
  // and "cde" stands before the old "one".
  Type(u"e");
  EXPECT_FALSE(editor_.Drawing_Due());
  EXPECT_EQ(host_.refreshes, refreshes + 1);
  EXPECT_EQ(host_.panels, panels + 1);
  std::vector<std::string> drawn = Text_Rows();
  EXPECT_TRUE(drawn[0].starts_with(" |ab ")) << drawn[0];
  EXPECT_TRUE(drawn[1].starts_with(" |cdeone ")) << drawn[1];
  editor_.Redraw_Text();
  EXPECT_EQ(Text_Rows(), drawn);
  // Keys seen waiting that never come: the drawing is made when asked.
  host_.waiting = true;
  Type(u"f");
  EXPECT_EQ(Shown(), "");
  editor_.Draw_Due();
  EXPECT_FALSE(editor_.Drawing_Due());
  EXPECT_TRUE(Text_Rows()[1].starts_with(" |cdefone ")) << Text_Rows()[1];
  editor_.Settle();
  EXPECT_EQ(test::Read_File(home_.Path() / "k.txt"), "ab\ncdefone\ntwo\n");
}

TEST_F(Keys, Enter_Splits_Opens_And_Backspace_Joins) {
  Open_Text("abcdef\nlast\n");
  editor_.Key_Right();
  editor_.Key_Right();
  editor_.Key(10);
  EXPECT_THAT(Lines(), ElementsAre(u"ab", u"cdef", u"last"));
  EXPECT_EQ(editor_.Cursor().Current_Line, 2);
  EXPECT_EQ(editor_.Cursor().Line_Cursor, 0);
  EXPECT_EQ(editor_.Cursor().Cursor_Row, 2);
  // At the start of a line the erasure joins it to the one above, and the cursor goes to the seam,
  // behind "ab".
  editor_.Key(127);
  EXPECT_THAT(Lines(), ElementsAre(u"abcdef", u"last"));
  EXPECT_EQ(editor_.Cursor().Line_Cursor, 2);
  // Down lands on the first character of "last", so four steps reach its end, where Enter opens an
  // empty line.
  editor_.Key_Down();
  for (int i = 0; i < 4; ++i) editor_.Key_Right();
  editor_.Key(10);
  EXPECT_THAT(Lines(), ElementsAre(u"abcdef", u"last", u""));
  editor_.Settle();
  EXPECT_EQ(test::Read_File(home_.Path() / "k.txt"), "abcdef\nlast\n\n");
}

TEST_F(Keys, The_File_Holds_The_Lines_Once_The_Writer_Drains) {
  struct Case {
    const char* what;
    std::function<void(Devel_Editor&)> keys;
  };
  // The lambda keeps a view, not a copy, so the text must outlive the cases: the literals do, and
  // paste is declared before the list.
  const auto type = [](std::u16string_view keys) {
    return [keys](Devel_Editor& editor) {
      for (char16_t key : keys) editor.Key(key);
    };
  };
  std::u16string paste;
  for (int i = 1; i <= 40; ++i) paste += u"pasted line " + text::Widen(std::to_string(i)) + u"\n";
  const std::vector<Case> cases = {
      {"typed", type(u"hello")},
      {"split and joined", [](Devel_Editor& e) {
         e.Key_Right();
         e.Key(10);
         e.Key(127);
         e.Key(10);
       }},
      {"tabs and erasures", type(u"\tab\x7f\x7f\x7f\x7f")},
      {"a pair of surrogates", type(u"\U0001F600!")},
      {"moves between edits", [](Devel_Editor& e) {
         e.Key_Down();
         e.Key(u'B');
         e.Key_Down();
         e.Key_Right();
         e.Key(u'C');
         e.Key_Home();
         e.Key(10);
       }},
      {"overwrite", [](Devel_Editor& e) {
         e.Set_Overwrite(true);
         // Eight keys over the five letters of "alpha" replace them all and append three more; the
         // erasure then leaves a blank in place of the last.
         for (char16_t key : std::u16string_view(u"ZZZZZZZZ\x7f")) e.Key(key);
         e.Set_Overwrite(false);
       }},
      {"forty pasted lines", type(paste)},
  };
  for (const Case& c : cases) {
    Open_Text("alpha\nbeta\ngamma\n");
    c.keys(editor_);
    // Waits for the writer, so the comparison sees the final text and no late save can fall on the
    // file that the next case writes under the same name.
    editor_.Finish_Saves();
    std::string expected;
    for (const std::u16string& line : Lines()) expected += text::To_Utf8(line) + "\n";
    EXPECT_EQ(test::Read_File(home_.Path() / "k.txt"), expected) << c.what;
    EXPECT_FALSE(editor_.Unsaved()) << c.what;
    // The panel's size, kept by each edit, is the one of the lines written.
    std::int32_t size = 0;
    // Counts UTF-16 units without line ends. The pair and the mark add 3 to the 14 of the three
    // words, which makes 17.
    for (const std::u16string& line : Lines()) size += static_cast<std::int32_t>(line.size());
    EXPECT_EQ(editor_.Document()->Size, size) << c.what;
  }
}

TEST_F(Keys, Overwrite_Replaces_And_Blanks) {
  Open_Text("abc\n");
  editor_.Set_Overwrite(true);
  Type(u"X");
  EXPECT_THAT(Lines(), ElementsAre(u"Xbc"));
  editor_.Key_Right();
  // The cursor is on the c after the step right, so Y replaces it and Z finds nothing to replace.
  Type(u"YZ");
  EXPECT_THAT(Lines(), ElementsAre(u"XbYZ")) << "at the end it appends";
  editor_.Key(127);
  EXPECT_THAT(Lines(), ElementsAre(u"XbY "));
  EXPECT_EQ(editor_.Cursor().Line_Cursor, 3);
  // Pairs of surrogates are overwritten and typed whole.
  editor_.Key_Home();
  // One typed character takes the place of one shown character, whatever their number of units:
  // two units replace the X here, and at the end the single Q replaces both units of a pair.
  Type(u"\U0001F600");
  EXPECT_THAT(Lines(), ElementsAre(u"\U0001F600bY "));
  Type(u"\U0001F601");
  EXPECT_THAT(Lines(), ElementsAre(u"\U0001F600\U0001F601Y "));
  editor_.Key_Home();
  Type(u"Q");
  EXPECT_THAT(Lines(), ElementsAre(u"Q\U0001F601Y "));
}

TEST_F(Keys, Bells_Where_Nothing_Can_Change) {
  // The first line is exactly at the limit of 256, so any further character must be refused.
  Open_Text(std::string(256, 'a') + "\nb\n");
  Shown();
  Type(u"c");
  EXPECT_TRUE(Rang()) << "a 257th character";
  EXPECT_EQ(Lines()[0].size(), 256u);
  editor_.Key_Left();
  EXPECT_TRUE(Rang()) << "left at the top-left cell";
  // The first step goes to the second line without a bell, the next has nowhere to go.
  editor_.Key_Down();
  editor_.Key_Down();
  EXPECT_TRUE(Rang()) << "down on a last line of one row";
  // This step moves from before the b to behind it, which is still a place in the line, so no bell
  // is expected.
  editor_.Key_Right();
  EXPECT_FALSE(Rang());
  editor_.Key_Right();
  EXPECT_TRUE(Rang()) << "right at the end of the last line";
}

TEST_F(Keys, Tab_Inserts_Three_Blanks_Only_In_A_Document) {
  Shown();
  // Key 9 is Tab. No document is open yet, so the help text is shown and must stay as it is.
  editor_.Key(9);
  EXPECT_TRUE(Rang());
  EXPECT_EQ(Lines().size(), static_cast<std::size_t>(Document_Help_Lines));
  Open_Text("ab\n");
  editor_.Key_Right();
  editor_.Key(9);
  EXPECT_THAT(Lines(), ElementsAre(u"a   b"));
  EXPECT_EQ(editor_.Cursor().Line_Cursor, 4);
  EXPECT_EQ(editor_.Cursor().Cursor_Column, 5);
}

// The help text lies in the same set of lines as a document, so its count and a sample line show
// that neither the letters nor the Enter got in.
TEST_F(Keys, Typing_Into_The_Help_Keeps_Nothing) {
  Type(u"zz");
  editor_.Key(10);
  EXPECT_EQ(Lines().size(), static_cast<std::size_t>(Document_Help_Lines));
  EXPECT_EQ(Lines()[1], u"For to create an new document, you must try Crtl+N.");
  EXPECT_FALSE(editor_.Document_Open());
}

TEST_F(Keys, The_Cursor_Follows_Wrapped_Lines) {
  const int width = editor_.Text_Width();
  ASSERT_EQ(width, 115);
  // In 115 columns 250 characters fill two rows and put 20 on a third, so the next line starts on
  // row 4.
  Open_Text(std::string(250, 'a') + "\nnext\n");
  editor_.Key_Down();
  EXPECT_EQ(editor_.Cursor().Cursor_Row, 4) << "after a line of three rows";
  editor_.Key_Left();
  EXPECT_EQ(editor_.Cursor().Current_Line, 1);
  EXPECT_EQ(editor_.Cursor().Line_Cursor, 250);
  EXPECT_EQ(editor_.Cursor().Cursor_Row, 3);
  // Two full rows take 230 characters, which leaves column 250 - 230 + 1 = 21.
  EXPECT_EQ(editor_.Cursor().Cursor_Column, 250 - 2 * width + 1);
  editor_.Key_Home();
  EXPECT_EQ(editor_.Cursor().Cursor_Row, 1);
  EXPECT_EQ(editor_.Cursor().Cursor_Column, 1);
  // As many steps as there are columns lead to the first cell of the second row; one step back
  // returns to the last column of the first.
  for (int i = 0; i < width; ++i) editor_.Key_Right();
  EXPECT_EQ(editor_.Cursor().Cursor_Row, 2);
  EXPECT_EQ(editor_.Cursor().Cursor_Column, 1);
  editor_.Key_Left();
  EXPECT_EQ(editor_.Cursor().Cursor_Row, 1);
  EXPECT_EQ(editor_.Cursor().Cursor_Column, width);
}

// A line that fills its row exactly takes no extra row, so the cursor at its end stands in column
// 116 and not at the start of row 2, where the next line is shown.
TEST_F(Keys, The_Cursor_Stands_Where_The_Text_Is_Shown) {
  const int width = editor_.Text_Width();
  highlighter_works_ = false;  // the view shows the very text
  Open_Text(std::string(static_cast<std::size_t>(width), 'a') + "\nnext\n");
  editor_.Key_Down();
  EXPECT_EQ(editor_.Cursor().Cursor_Row, 2) << "a full row is one row on the screen";
  editor_.Key_Left();
  EXPECT_EQ(editor_.Cursor().Line_Cursor, width);
  EXPECT_EQ(editor_.Cursor().Cursor_Row, 1);
  EXPECT_EQ(editor_.Cursor().Cursor_Column, width + 1) << "just past the full row, inside the window";
  Shown();
  editor_.Key_Down();
  test::Screen& screen = screen_.Shown();
  EXPECT_TRUE(screen.Row(10).starts_with(" |next")) << screen.Row(10);
}

TEST_F(Keys, The_Cursor_Stands_On_The_Cell_Of_Its_Character) {
  ASSERT_EQ(editor_.Text_Width(), 115);
  highlight_prefix_ = u"\x1b[33m";
  // A highlighted line whose wide character opens its second row; a line
  // holding a wide character, a BEL and an escape of its own, shown as
  // stand-ins; one whose "^[" is cut by the row's edge.
  const std::string text = std::string(114, 'g') + "\xE4\xB8\xAD" "h\n"
                           "a\xE4\xB8\xAD\a\x1b[31mb" + std::string(102, 'c') + "\xE5\xAD\x97\x1b[31md\n" +
                           std::string(114, 'e') + "\x1b[0mf\n";
  Open_Text(text);
  editor_.Settle();
  ASSERT_EQ(screen_.Shown().At(9, 3).Foreground, 3) << "the first line is highlighted";
  // Each step's moves go on from where the step before left the cursor.
  struct Step {
    const char* what;
    std::string moves;  // D down, R right, L left, H home
    int row, column;    // on the screen
    std::u32string under;
  };
  const auto rights = [](int n) { return std::string(static_cast<std::size_t>(n), 'R'); };
  const Step steps[] = {
      {"last cell of a highlighted row", rights(113), 9, 116, U"g"},
      {"a wide character wrapped whole", rights(1), 10, 3, U"\u4E2D"},
      {"after the wide character", rights(1), 10, 5, U"h"},
      {"a wide character", "D" + rights(1), 11, 4, U"\u4E2D"},
      {"a BEL shown as ^G", rights(1), 11, 6, U"^"},
      {"an escape of the line's own, shown as ^[", rights(1), 11, 8, U"^"},
      {"the text after that escape", rights(1), 11, 10, U"["},
      {"after the stand-ins", rights(4), 11, 14, U"b"},
      {"a wide character wrapped on the second row", rights(103), 12, 3, U"\u5B57"},
      {"an escape on the second row", rights(1), 12, 5, U"^"},
      {"the last character", rights(5), 12, 11, U"d"},
      {"the line's end", rights(1), 12, 12, U""},
      {"left from the next line's start", "DL", 12, 12, U""},
      {"a stand-in cut by the row's edge", "D" + rights(114), 13, 117, U"^"},
      {"after the cut stand-in", rights(1), 14, 4, U"["},
      {"down inside the last line", "H" + rights(3) + "D", 14, 6, U"m"},
  };
  for (const Step& c : steps) {
    for (char move : c.moves) {
      if (move == 'D') editor_.Key_Down();
      if (move == 'R') editor_.Key_Right();
      if (move == 'L') editor_.Key_Left();
      if (move == 'H') editor_.Key_Home();
    }
    // The devel screen puts the terminal's cursor on this cell of the text window.
    const test::Cursor at{8 + editor_.Cursor().Cursor_Row, 2 + editor_.Cursor().Cursor_Column};
    EXPECT_EQ(at, (test::Cursor{c.row, c.column})) << c.what;
    // At the end of a line there is no character to compare, so just the position is checked.
    if (!c.under.empty()) {
      EXPECT_EQ(screen_.Shown().At(at.Line, at.Column).Text, c.under) << c.what;
    }
  }
}

TEST_F(Keys, Down_Scrolls_At_The_Bottom) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  Open_Text(text);
  const int height = editor_.Text_Height();
  // One step fewer than the height reaches the last row with the view still at the top. The step
  // after it scrolls by one line and leaves the cursor on that row.
  for (int i = 1; i < height; ++i) editor_.Key_Down();
  EXPECT_EQ(editor_.Cursor().Cursor_Row, height);
  EXPECT_EQ(editor_.Cursor().Top_Line, 0);
  editor_.Key_Down();
  EXPECT_EQ(editor_.Cursor().Top_Line, 1);
  EXPECT_EQ(editor_.Cursor().Current_Line, height + 1);
  EXPECT_EQ(editor_.Cursor().Cursor_Row, height);
}

class Small_Editor : public Editor {
 protected:
  // A capacity of 30 lines lets the next test fill the set with a short file.
  Small_Editor() : Editor(30) {}
};

TEST_F(Small_Editor, Enter_With_A_Full_Set_Rings_And_Saves) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += std::to_string(i) + "\n";
  test::Write_File(home_.Path() / "full.txt", text);
  Open(u"full.txt");
  Shown();
  Type(u"x");
  editor_.Key(10);
  EXPECT_NE(Shown().find('\a'), std::string::npos);
  EXPECT_EQ(Lines().size(), 30u);
  editor_.Settle();
  EXPECT_EQ(test::Read_File(home_.Path() / "full.txt"), "x" + text);
}

TEST_F(Editor, The_Help_Text_On_Screen) {
  // Key 12 is Ctrl+L, which draws the whole screen through the host, hence the one call counted
  // below.
  editor_.Key(12);
  test::Screen& screen = screen_.Shown();
  EXPECT_TRUE(screen.Row(9).starts_with(" |Hello tester and welcome to Devel mode of Vexmor program."))
      << screen.Row(9);
  // Behind the two columns of the frame and "Hello " the name begins in column 9.
  EXPECT_EQ(screen.At(9, 9).Foreground, 6) << "the logname in cyan";
  EXPECT_EQ(host_.screens, 1);
  EXPECT_GE(host_.panels, 1);
  EXPECT_FALSE(host_.held);
}

TEST_F(Editor, A_Document_Drives_Nothing_And_Keeps_The_Highlighters_Colours) {
  highlight_prefix_ = u"\x1b[33m";
  // The literals are split after \x9b because the 2 that follows is a hex digit and would be read
  // as part of the escape.
  test::Write_File(home_.Path() / "hostile.txt",
                   "plain\nx\x1b]2;HACKED-TITLE\x07m\n\x1b[2Jm\n\x1b[5;5H\x1b[Aup\a\r\n"
                   "\xC2\x9b" "2J\xC2\x9dx\xC2\x9c\n\x1b]52;c;SGFja2Vk\x07\n\x1b[31mred\n");
  // ESC, BEL and CR become a caret and a letter; the control characters from U+0080 up become
  // U+FFFD.
  test::Write_File(home_.Path() / "shown.txt",
                   "plain\nx^[]2;HACKED-TITLE^Gm\n^[[2Jm\n^[[5;5H^[[Aup^G^M\n"
                   "\xEF\xBF\xBD" "2J\xEF\xBF\xBDx\xEF\xBF\xBD\n^[]52;c;SGFja2Vk^G\n^[[31mred\n");
  const int host_sequences = screen_.Shown().Host_Sequences();
  Open(u"hostile.txt");
  // Plain before the highlighter has run, highlighted after: the same stand-ins.
  EXPECT_TRUE(screen_.Shown().Row(10).starts_with(" |x^[]2;HACKED-TITLE^Gm ")) << screen_.Shown().Row(10);
  editor_.Settle();
  test::Screen& screen = screen_.Shown();
  EXPECT_EQ(screen.Title(), "");
  EXPECT_EQ(screen.Bells(), 0);
  // Sequences sent while opening and drawing this file. The plain file must cause the same number,
  // so the document's own add nothing.
  const int opening = screen.Host_Sequences() - host_sequences;
  EXPECT_TRUE(screen.Row(9).starts_with(" |plain ")) << screen.Row(9);
  EXPECT_EQ(screen.At(9, 3).Foreground, 3) << "the highlighter's colour";
  EXPECT_TRUE(screen.Row(10).starts_with(" |x^[]2;HACKED-TITLE^Gm ")) << screen.Row(10);
  EXPECT_EQ(screen.At(10, 3).Foreground, 7) << "a line holding controls is shown plain";
  EXPECT_TRUE(screen.Row(15).starts_with(" |^[[31mred ")) << screen.Row(15);
  // The text and the cursor are copied because screen refers to the live emulator, which the next
  // Open changes.
  const std::string text = screen.Text();
  const test::Cursor cursor = screen.Cursor_Position();
  // The same screen as the visible stand-ins written as plain text.
  Open(u"shown.txt");
  editor_.Settle();
  EXPECT_EQ(screen_.Shown().Text(), text);
  EXPECT_EQ(screen_.Shown().Cursor_Position(), cursor);
  // The program's own sequences the emulator leaves to its host, no more.
  EXPECT_EQ(screen_.Shown().Host_Sequences() - host_sequences - opening, opening);
  // An edited line, and the one an Enter splits off it, show their stand-ins at once.
  Open(u"hostile.txt");
  editor_.Settle();
  for (int i = 0; i < 6; ++i) editor_.Key_Down();
  Type(u"z");
  EXPECT_TRUE(screen_.Shown().Row(15).starts_with(" |z^[[31mred ")) << screen_.Shown().Row(15);
  editor_.Key(10);
  EXPECT_TRUE(screen_.Shown().Row(15).starts_with(" |z ")) << screen_.Shown().Row(15);
  EXPECT_TRUE(screen_.Shown().Row(16).starts_with(" |^[[31mred ")) << screen_.Shown().Row(16);
  EXPECT_EQ(screen_.Shown().At(16, 3).Foreground, 7);
  editor_.Settle();
  EXPECT_TRUE(screen_.Shown().Row(16).starts_with(" |^[[31mred ")) << screen_.Shown().Row(16);
  EXPECT_EQ(screen_.Shown().Title(), "");
  EXPECT_EQ(screen_.Shown().Bells(), 0);
}

TEST_F(Editor, A_Key_Is_One_Write_Of_The_Document_As_Shown) {
  test::Write_File(home_.Path() / "w.txt", "one\n" + std::string(130, 'w') + "\n");
  Open(u"w.txt");
  editor_.Settle();
  Shown();
  // The whole effect of a key goes out in one write, so the terminal is not given a half-drawn
  // state between two.
  std::size_t before = screen_.Writes();
  Type(u"a");
  EXPECT_EQ(screen_.Writes() - before, 1u);
  before = screen_.Writes();
  editor_.Key_Home();
  EXPECT_EQ(screen_.Writes() - before, 1u);
  EXPECT_TRUE(screen_.Shown().Row(9).starts_with(" |aone ")) << "the edited row plain at once";
  // The colours follow in one more write once the keys pause.
  before = screen_.Writes();
  editor_.Settle();
  EXPECT_EQ(screen_.Writes() - before, 1u);
  test::Screen& screen = screen_.Shown();
  EXPECT_TRUE(screen.Row(9).starts_with(" |>aone")) << screen.Row(9);
  // Rows of Text_Width (115) columns.
  EXPECT_EQ(screen.Row(10), " |>" + std::string(114, 'w') + " |");
  EXPECT_TRUE(screen.Row(11).starts_with(" |" + std::string(16, 'w') + " ")) << screen.Row(11);
}

// Opened is true just in the document state, and entering another one clears it without closing
// the document. The labels are padded to 16 characters, so one covers the other when the state
// changes.
TEST_F(Editor, States_Set_And_Clear_The_Opened_Flag) {
  New(u"s.txt", u"n", u"", u"1");
  editor_.Enter_State(Editor_State_Type::SEARCH_STATE);
  EXPECT_FALSE(editor_.Document()->Opened);
  editor_.Enter_State(Editor_State_Type::DOCUMENT_STATE);
  EXPECT_TRUE(editor_.Document()->Opened);
  editor_.Enter_State(Editor_State_Type::COMMAND_STATE);
  EXPECT_FALSE(editor_.Document()->Opened);
  EXPECT_EQ(State_Label(Editor_State_Type::COMMAND_STATE), u"Is Command mode ");
  EXPECT_EQ(State_Label(Editor_State_Type::DOCUMENT_STATE), u"Is Document mode");
  EXPECT_EQ(State_Label(Editor_State_Type::SEARCH_STATE), u"Is Search mode  ");
}

}  // namespace
}  // namespace vx::center

namespace vx::center {
namespace {

// The console input replaced by a fixed text for the life of the object.
class Typed_Input {
 public:
  // Set_Input hands back the source that was in use, and the destructor installs it again. Copying
  // is deleted because a copy would put the old source back while the first object still needs its
  // own.
  explicit Typed_Input(std::u16string text)
      : previous_(console::Set_Input(std::make_shared<console::Text_Source>(std::move(text)))) {}
  Typed_Input(const Typed_Input&) = delete;
  Typed_Input& operator=(const Typed_Input&) = delete;
  ~Typed_Input() { console::Set_Input(previous_); }

 private:
  std::shared_ptr<console::Input_Source> previous_;
};

// The services here have no host, highlighter or working directory, so this also shows that the
// editor runs without them. The new file is expected in the temporary home.
TEST(Devel_Editor_Dialogs, New_And_Open_Through_The_Center_Dialogs) {
  test::Temp_Home home;
  test::Console_Screen screen(67, 240);
  windows_console::Windows_Console windows(67, 240);
  window::Window layer(windows, Style_Type::COLOR_AND_COLOR);
  Console_Line_Dialogs dialogs(layer);
  Editor_Services services;
  services.Dialogs = &dialogs;
  services.Logname = [] { return std::string("tester"); };
  services.Clock = [] { return Fixed; };
  Devel_Editor editor(layer, services);
  {
    // One line for each question: name, licence, description and version. The block ends right
    // after the key, so the fixed text serves this dialog alone.
    const Typed_Input input(u"notes.txt\ny\nMy notes\n1.0\n");
    editor.Key(14);
  }
  // '\n' is 10, the same code as Enter, so the text becomes two lines below the 20 of the header.
  for (char16_t key : std::u16string_view(u"first\nsecond")) editor.Key(key);
  editor.Key(1);
  editor.Settle();
  const std::vector<std::string> lines = File_Lines(home.Path() / "notes.txt");
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[1], "-- notes My notes " + std::string(57, ' ') + "--");
  EXPECT_EQ(lines[20], "first");
  EXPECT_EQ(lines[21], "second");
  EXPECT_THAT(screen.Bytes(), ::testing::HasSubstr("Include the Gnu Public Licence ? (y/o or n) : "));
  {
    // The second line end answers the request for Enter under the message; without it that dialog
    // would find the text used up.
    const Typed_Input input(u"nope.txt\n\n");
    editor.Key(15);
  }
  // Kept in a variable because reading the bytes takes them, and two checks need the same ones.
  const std::string shown = screen.Bytes();
  EXPECT_THAT(shown, ::testing::HasSubstr("Open document : document not found."));
  EXPECT_THAT(shown, ::testing::HasSubstr("Press 'enter' to continue."));
  EXPECT_FALSE(editor.Document_Open());
}

}  // namespace
}  // namespace vx::center
