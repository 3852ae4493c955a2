/*
 * Drives the organizer's clock and the organizer mode, and judges them by what reaches the console
 * and the home directory. The clock tests own the time: they move a settable now, tick an Oclock
 * by hand and pick its drawings out of the raw bytes. The mode tests build a center in which only
 * the organizer mode is real, take it through Start, typed keys, Suspend, Resume and Halt, and
 * compare screen rows and saved object files. There the clock ticks on its own, so effects that
 * may come after a call has returned are polled with Eventually. Each test halts the clock or mode
 * it made before its fixture goes away.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "center/astar_proc.hpp"
#include "classes/notes_class.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"
#include "engine/intell.hpp"
#include "engine/objects_file.hpp"
#include "modes/organizer/organizer_clock.hpp"
#include "modes/organizer/organizer_mode.hpp"
#include "tests/support/center_fixture.hpp"
#include "tests/support/console_screen.hpp"
#include "tests/support/screen.hpp"

namespace vx::test {
namespace {

using center::Organizer_Proc;
using task::Call_Status;
using namespace std::chrono_literals;

// The printable characters of Bytes, control sequences left out.
std::string Printed(std::string_view bytes) {
  std::string printed;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // An escape followed by '[' runs up to its final byte, the first one from '@' to '~'; in
    // "\x1b[2;143H" that is the H. The index is left on that byte and the loop's own step passes
    // it. After any other escape only the escape byte itself is dropped.
    if (bytes[i] == '\x1b') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
        i += 2;
        while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~')) ++i;
      }
      continue;
    }
    // The cast matters where char is signed: bytes of a multi-byte UTF-8 character would be
    // negative there, compare below the blank and be lost. Line ends and other control bytes are
    // dropped.
    if (static_cast<unsigned char>(bytes[i]) >= ' ') printed.push_back(bytes[i]);
  }
  return printed;
}

// Each drawing that keeps the cursor where it was, as printed.
std::vector<std::string> Unmoved_Drawings(const std::string& bytes) {
  std::vector<std::string> drawings;
  std::size_t at = 0;
  // ESC [ s saves the cursor and ESC [ u restores it, so what lies between them is one drawing.
  // Each mark is three bytes long: for a save at 0 and a restore at 5, the two bytes from 3 on are
  // taken. A save that has no restore yet ends the search and is not counted.
  while ((at = bytes.find("\x1b[s", at)) != std::string::npos) {
    const std::size_t end = bytes.find("\x1b[u", at);
    if (end == std::string::npos) break;
    drawings.push_back(Printed(bytes.substr(at + 3, end - at - 3)));
    at = end;
  }
  return drawings;
}

// The console and the engine screen have the same size, 67 lines by 240 columns, because the tests
// compare absolute screen columns that are worked out from the width. Shared state is reset in the
// constructor's body, after the members have been built.
class Organizer_Clock : public ::testing::Test {
 protected:
  Organizer_Clock() { shared::testing::Reset_All(); }
  Temp_Home home_;
  Console_Screen console_{67, 240};
  std::shared_ptr<const engine::Engine_Screen> screen_ = std::make_shared<const engine::Engine_Screen>(67, 240);
  // Starts at 1, so the lock is free when a clock first wants to draw.
  task::Binary_Semaphore lock_{1};
  // The clocks read this through a lambda, so a test moves time by assigning here. It must outlive
  // the clock that reads it, which holds because the clocks are locals of the test bodies.
  std::chrono::system_clock::time_point now_ = std::chrono::sys_days{std::chrono::December / 17 / 2026} + 4h + 5min + 6s;
};

// A tick is served in every state, but it draws only between Resume and Pause. That is why the
// same Tick call is checked before, during and after running.
TEST_F(Organizer_Clock, The_Spinner_Turns_At_The_Ticks_Only_While_Running) {
  center::Oclock clock(lock_, screen_, [this] { return now_; });
  ASSERT_EQ(clock.Tick(), Call_Status::SERVED);
  // Leaves time for a drawing made outside the Tick call to arrive, so that finding none means
  // something.
  std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(Unmoved_Drawings(console_.Bytes()).empty());
  ASSERT_EQ(clock.Resume(), Call_Status::SERVED);
  std::string bytes;
  std::vector<std::string> faces;
  // Six ticks go round the four faces and into the second turn, which shows that "-" is followed
  // by "\\" again.
  for (int tick = 0; tick < 6; ++tick) {
    now_ += 1s;
    ASSERT_EQ(clock.Tick(), Call_Status::SERVED);
    // Bytes hands over what was written since the last call, so each tick is looked at alone while
    // the sum is kept for the column check below.
    const std::string drawn = console_.Bytes();
    bytes += drawn;
    // Each tick: the clock line's part, then the spinner.
    faces.push_back(Unmoved_Drawings(drawn).back());
  }
  EXPECT_EQ(faces, (std::vector<std::string>{"\\", "|", "/", "-", "\\", "|"}));
  // Column C / 2 + 22 of the main window: screen column 143.
  EXPECT_NE(bytes.find("\x1b[2;143H"), std::string::npos);
  // Nothing turns between the ticks.
  std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(Unmoved_Drawings(console_.Bytes()).empty());
  ASSERT_EQ(clock.Pause(), Call_Status::SERVED);
  ASSERT_EQ(clock.Tick(), Call_Status::SERVED);
  EXPECT_TRUE(Unmoved_Drawings(console_.Bytes()).empty());
  ASSERT_EQ(clock.Halt(), Call_Status::SERVED);
  // A served Halt does not mean that the clock and its spinner have ended yet, so both are waited
  // for.
  EXPECT_TRUE(Eventually([&] { return clock.Is_Terminated() && clock.Spinner_Terminated(); }));
}

// Ten idle seconds write what changed and no more, and the screen shows the
// whole line right at every tick; a redrawn screen gets the line whole.
TEST_F(Organizer_Clock, Idle_Ticks_Write_Only_The_Changed_Cells) {
  center::Oclock clock(lock_, screen_, [this] { return now_; });
  ASSERT_EQ(clock.Resume(), Call_Status::SERVED);
  // Five seconds before the new year: the fifth of the ten ticks changes the seconds, the time and
  // the date down to the year in one step, the largest change a tick has to draw here.
  now_ = std::chrono::sys_days{std::chrono::December / 31 / 2026} + 23h + 59min + 55s;
  ASSERT_EQ(clock.Tick(), Call_Status::SERVED);
  // Takes away the first drawing, which holds the whole line, so that only the ten idle ticks are
  // counted.
  console_.Bytes();
  std::size_t bytes = 0;
  for (int second = 0; second < 10; ++second) {
    now_ += 1s;
    ASSERT_EQ(clock.Tick(), Call_Status::SERVED);
    bytes += console_.Bytes().size();
    // The row comes from the emulated screen, not from the bytes of this tick, so it shows whether
    // the small pieces add up to the right line. Offset 97 counts from 0 and is screen column 98.
    const std::string row = console_.Shown().Row(2);
    const std::string line = vx::text::To_Utf8(center::Clock_Line("0.7.5a", now_));
    EXPECT_EQ(row.substr(97, line.size()), line) << second;
  }
  // The whole line and a 10 Hz spinner took about 2700 bytes.
  EXPECT_LE(bytes, 10U * 60U) << bytes;
  // The time does not move between the last tick and the next one, so without this call no part of
  // the line would have changed and the text could not turn up whole.
  clock.Redrawn();
  ASSERT_EQ(clock.Tick(), Call_Status::SERVED);
  EXPECT_NE(Printed(console_.Bytes()).find("vexmor verion 0.7.5a 2027-01-01 00:00:05"), std::string::npos);
  ASSERT_EQ(clock.Halt(), Call_Status::SERVED);
}

// At is the index of the first character that differs. For 12:00:59 and 12:01:00 the common start
// is "12:0", so At is 4 and the text "1:00". Equal lines give their length and an empty text. When
// the new line is shorter, the text is filled with blanks: "X " overwrites the "cd" of "abcd", and
// without the blank the old d would stay on the screen.
TEST(Organizer_Clock_Line, Changed_Part) {
  const struct {
    std::u16string_view shown, next;
    std::size_t at;
    std::u16string_view text;
  } cases[] = {
      {u"12:00:05", u"12:00:06", 7, u"6"},   {u"12:00:59", u"12:01:00", 4, u"1:00"},
      {u"12:00:05", u"12:00:05", 8, u""},    {u"", u"abc", 0, u"abc"},
      {u"abcd", u"abX", 2, u"X "},           {u"ab", u"abcd", 2, u"cd"},
  };
  for (const auto& c : cases) {
    const center::Line_Change change = center::Changed_Part(c.shown, c.next);
    EXPECT_EQ(change.At, c.at) << vx::text::To_Utf8(std::u16string(c.next));
    EXPECT_EQ(change.Text, c.text) << vx::text::To_Utf8(std::u16string(c.next));
  }
}

TEST_F(Organizer_Clock, A_Tick_Draws_The_Version_And_Time_Only_While_Running) {
  center::Oclock clock(lock_, screen_, [this] { return now_; });
  ASSERT_EQ(clock.Tick(), Call_Status::SERVED);
  EXPECT_TRUE(Unmoved_Drawings(console_.Bytes()).empty());
  ASSERT_EQ(clock.Resume(), Call_Status::SERVED);
  ASSERT_EQ(clock.Tick(), Call_Status::SERVED);
  // Column C / 2 - 23 of the main window's first line: screen column 98.
  const std::string row = console_.Shown().Row(2);
  // The position is checked together with the text: find counts from 0, so 97 is screen column 98.
  EXPECT_EQ(row.find("vexmor verion 0.7.5a 2026-12-17 04:05:06"), 97U) << row;
  EXPECT_EQ(console_.Shown().At(2, 98).Foreground, 3);  // yellow
  ASSERT_EQ(clock.Halt(), Call_Status::SERVED);
}

TEST(Organizer_Clock_Line, Text) {
  // The 999 ms are there to show that fractions are cut and not rounded, since rounding would give
  // midnight of the next day. The one-digit month and day show the filling with zeros.
  const auto when = std::chrono::sys_days{std::chrono::January / 2 / 2027} + 23h + 59min + 58s + 999ms;
  EXPECT_EQ(center::Clock_Line("1.2.3b", when), u"vexmor verion 1.2.3b 2027-01-02 23:59:58");
}

// A search that only records what it is asked.
class Recording_Search : public center::Goal_Search {
 public:
  task::Call_Status Request(const classe::Object_Access& start, const classe::Object_Access& goal) override {
    // The mode's side may call in while the test polls Requests, so every access to the fields
    // goes through the mutex.
    const std::lock_guard lock(mutex_);
    requests_.emplace_back(start, goal);
    return task::Call_Status::SERVED;
  }
  // Answers at once and ignores the time allowed, so a test decides by Answer alone whether the
  // search counts as finished.
  task::Call_Status Get_Path(std::vector<classe::Object_Access>& path, bool& done, task::Time_Span) override {
    const std::lock_guard lock(mutex_);
    path = path_;
    done = done_;
    return task::Call_Status::SERVED;
  }
  // What the next Get_Path answers.
  void Answer(std::vector<classe::Object_Access> path, bool done) {
    const std::lock_guard lock(mutex_);
    path_ = std::move(path);
    done_ = done;
  }
  // Returns a copy, because a reference would be read after the lock has been released.
  std::vector<std::pair<classe::Object_Access, classe::Object_Access>> Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // Mutable because the const Requests has to lock it too.
  mutable std::mutex mutex_;
  std::vector<std::pair<classe::Object_Access, classe::Object_Access>> requests_;
  std::vector<classe::Object_Access> path_;
  // Until a test calls Answer, the search reports that it is still running, with an empty path.
  bool done_ = false;
};

// Make_Organizer has to come first in a test, since Organizer, Save_Both_Then_Grow and Ask_Goal
// work on the center it builds. The two latter also start the mode, so a test that uses one of
// them does not call Start itself.
class Organizer_Threads : public Center_Test {
 protected:
  Organizer_Threads() { classe::notes_class::Set_Width(240); }
  // The cast is to a reference, so a center that holds another kind of mode throws std::bad_cast
  // here instead of giving a null to trip over later.
  Organizer_Proc& Organizer() { return dynamic_cast<Organizer_Proc&>(Center().organizer_proc()); }
  center::Center_Record& Make_Organizer() {
    center::Organizer_Timing timing;
    // A short tick lets a test see dozens of ticks without a long wait.
    timing.Tick = 1ms;
    center::Center_Record& center =
        Make([timing](center::Center_Record& c, center::Mode_Type mode) -> std::unique_ptr<center::mode_task::Mode_Task> {
          if (mode != center::Mode_Type::ORGANIZER_MODE) return center::stand_in_modes::Make_Stand_In(c, mode);
          return std::make_unique<Organizer_Proc>(c, center::organizer::Organizer_Links{}, timing);
        });
    // Each terminal gets a tree of its own, with the current object at its root. The name is
    // filled with blanks to 16 characters.
    for (engine::Terminal_Record* terminal : {&center.User_Terminal, &center.AI_Terminal}) {
      auto root = intell::New_Object(Class_Tag_Type::UNIVERSE);
      root->Name = u"Universe        ";
      terminal->Root = root;
      terminal->Current = root;
    }
    return center;
  }
  void Type_Keys(std::u16string_view keys) {
    // Keys go in one at a time, and "\r" ends a command. A failed ASSERT leaves only this helper,
    // not the test that called it.
    for (char16_t c : keys) ASSERT_EQ(Organizer().Key(c), Call_Status::SERVED);
  }
  // Both objects files as the save writes them, before the tree changes.
  void Save_Both_Then_Grow() {
    // The files are written while each tree is a bare Universe. A CONTACT found in them later can
    // therefore come only from a save made by the mode.
    engine::Save_Objects(Center().User_Terminal.Root, "user_objects_file.txt");
    engine::Save_Objects(Center().AI_Terminal.Root, "ai_objects_file.txt");
    user_bytes_ = Read_File(home_.Path() / "user_objects_file.txt");
    ai_bytes_ = Read_File(home_.Path() / "ai_objects_file.txt");
    ASSERT_EQ(Organizer().Start(), Call_Status::SERVED);
    Type_Keys(u"create contact Bob 555\r");
    // Makes sure that the command took effect, or the later file checks would fail for a
    // misleading reason.
    ASSERT_EQ(Center().User_Terminal.Root->Children.Length(), 1);
  }
  // A goal asked with F9 and a create, its request seen by Search.
  void Ask_Goal(center::Center_Record& center, const std::shared_ptr<Recording_Search>& search) {
    // The search is put in place before the mode starts, so the request made by the goal line
    // finds it.
    center.Path_Search = search;
    ASSERT_EQ(Organizer().Start(), Call_Status::SERVED);
    ASSERT_EQ(Organizer().Key_F9(), Call_Status::SERVED);
    Type_Keys(u"create contact Bob 555\r");
    // The request may arrive after the last key has been served, hence the wait. Callers read
    // Requests()[0] and rely on this check for the entry to exist.
    ASSERT_TRUE(Eventually([&] { return search->Requests().size() == 1; }));
  }
  std::string user_bytes_;
  std::string ai_bytes_;
};

TEST_F(Organizer_Threads, The_Clock_Ticks_Only_While_Active) {
  Make_Organizer();
  ASSERT_EQ(Organizer().Start(), Call_Status::SERVED);
  EXPECT_FALSE(Organizer().Clock().Running());  // the first start leaves it paused
  ASSERT_EQ(Organizer().Suspend(), Call_Status::SERVED);
  // Read after Suspend, when the count should stand still; the sleep below leaves room for about
  // ten ticks of 1 ms.
  const int ticks = Organizer().Ticks();
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Organizer().Ticks(), ticks);
  ASSERT_EQ(Organizer().Resume(), Call_Status::SERVED);
  EXPECT_TRUE(Organizer().Clock().Running());
  EXPECT_TRUE(Eventually([&] { return Organizer().Ticks() > ticks + 2; }));
  EXPECT_TRUE(Eventually([&] { return Output().find("vexmor verion ") != std::string::npos; }));
  ASSERT_EQ(Organizer().Suspend(), Call_Status::SERVED);
  EXPECT_FALSE(Organizer().Clock().Running());
  ASSERT_EQ(Organizer().Halt(), Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return Organizer().Clock().Is_Terminated() && Organizer().Clock().Spinner_Terminated(); }));
}

// Suspend is the save under test. The bytes are kept right after it and compared once Halt has
// ended the mode, with no change to the trees in between.
TEST_F(Organizer_Threads, Leaving_The_Mode_Saves_What_Changed_And_The_Halt_Leaves_It) {
  Make_Organizer();
  Save_Both_Then_Grow();
  ASSERT_EQ(Organizer().Suspend(), Call_Status::SERVED);
  std::map<std::string, std::string> saved;
  for (const char* file : {"user_objects_file.txt", "ai_objects_file.txt"}) {
    saved[file] = Read_File(home_.Path() / file);
    EXPECT_NE(saved[file].find("CONTACT"), std::string::npos) << file;
  }
  ASSERT_EQ(Organizer().Halt(), Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return Organizer().Is_Terminated(); }));
  for (const auto& [file, bytes] : saved) EXPECT_EQ(Read_File(home_.Path() / file), bytes) << file;
  EXPECT_NE(Output().find("Organizer halted\n"), std::string::npos);
}

// Equal bytes would not tell a skipped save from a repeated one, so this test puts content into
// the files that no save produces.
TEST_F(Organizer_Threads, Trees_That_Did_Not_Change_Are_Not_Written) {
  Make_Organizer();
  Save_Both_Then_Grow();
  ASSERT_EQ(Organizer().Suspend(), Call_Status::SERVED);
  // Written again behind the mode's back: only a save would undo this.
  for (const char* file : {"user_objects_file.txt", "ai_objects_file.txt"}) Write_File(home_.Path() / file, "mine\n");
  ASSERT_EQ(Organizer().Resume(), Call_Status::SERVED);
  // Keys and a whole command go through the mode, but the command changes no tree; activity alone
  // must not cause a save, neither at Suspend nor at Halt.
  Type_Keys(u"list\r");
  ASSERT_EQ(Organizer().Suspend(), Call_Status::SERVED);
  ASSERT_EQ(Organizer().Halt(), Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return Organizer().Is_Terminated(); }));
  for (const char* file : {"user_objects_file.txt", "ai_objects_file.txt"})
    EXPECT_EQ(Read_File(home_.Path() / file), "mine\n") << file;
}

TEST_F(Organizer_Threads, A_Save_That_Failed_On_Leaving_Is_Shown_On_Return_And_Tried_At_The_Halt) {
  center::Center_Record& center = Make_Organizer();
  // A directory in the place of the file makes the write fail, whatever rights the user running
  // the test has.
  std::filesystem::create_directory(home_.Path() / "ai_objects_file.txt");
  ASSERT_EQ(Organizer().Start(), Call_Status::SERVED);
  Type_Keys(u"create contact Bob 555\r");
  ASSERT_EQ(Organizer().Suspend(), Call_Status::SERVED);
  engine::Terminal_Record loaded;
  // The failure on one file must not cost the other, so the user's file is expected complete.
  ASSERT_EQ(engine::Load_Objects(loaded, "user_objects_file.txt").Status, engine::Load_Status::LOADED);
  EXPECT_EQ(loaded.Root->Children.Length(), 1);
  // Drops what was drawn so far; the message looked for below must come from the return to the
  // mode.
  Output();
  ASSERT_EQ(Organizer().Resume(), Call_Status::SERVED);
  // Pauses the clock again, so that no tick is drawing while the output is collected.
  ASSERT_EQ(Organizer().Suspend(), Call_Status::SERVED);
  const auto& windows = center.User_Terminal.Screen;
  Screen shown(windows.Layout().Lines(), windows.Layout().Columns());
  shown.Feed(Output());
  const std::string row = shown.Row(static_cast<int>(windows.Output_Window.Line) + 1);
  EXPECT_NE(row.find("Organizer : cannot save ai_objects_file.txt : Is a directory"), std::string::npos) << row;
  // With the obstacle gone, Halt has to write the file although the tree has not changed since the
  // failed try: a failed save must leave the tree counted as unsaved.
  std::filesystem::remove(home_.Path() / "ai_objects_file.txt");
  ASSERT_EQ(Organizer().Halt(), Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return Organizer().Is_Terminated(); }));
  ASSERT_EQ(engine::Load_Objects(loaded, "ai_objects_file.txt").Status, engine::Load_Status::LOADED);
  EXPECT_EQ(loaded.Root->Children.Length(), 1);
}

// Here no Suspend comes first, so Halt itself has to do the saving.
TEST_F(Organizer_Threads, Halt_While_Active_Rewrites_Both_Files) {
  Make_Organizer();
  Save_Both_Then_Grow();
  ASSERT_EQ(Organizer().Halt(), Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return Organizer().Is_Terminated(); }));
  for (const char* file : {"user_objects_file.txt", "ai_objects_file.txt"}) {
    engine::Terminal_Record loaded;
    ASSERT_EQ(engine::Load_Objects(loaded, file).Status, engine::Load_Status::LOADED) << file;
    ASSERT_EQ(loaded.Root->Children.Length(), 1) << file;
    // Element counts from 1, so this is the only child.
    EXPECT_EQ(loaded.Root->Children.Element(1)->Tag(), Class_Tag_Type::CONTACT) << file;
  }
  EXPECT_NE(Output().find("Organizer halted\n"), std::string::npos);
}

// The user's file must be complete, and the failure must be told before the closing message.
TEST_F(Organizer_Threads, A_File_That_Cannot_Be_Written_Does_Not_Stop_The_Other) {
  Make_Organizer();
  std::filesystem::create_directory(home_.Path() / "ai_objects_file.txt");
  ASSERT_EQ(Organizer().Start(), Call_Status::SERVED);
  Type_Keys(u"create contact Bob 555\r");
  ASSERT_EQ(Organizer().Halt(), Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return Organizer().Is_Terminated(); }));
  engine::Terminal_Record loaded;
  ASSERT_EQ(engine::Load_Objects(loaded, "user_objects_file.txt").Status, engine::Load_Status::LOADED);
  EXPECT_EQ(loaded.Root->Children.Length(), 1);
  const std::string out = Output();
  const auto failure = out.find("Organizer : cannot save ai_objects_file.txt");
  ASSERT_NE(failure, std::string::npos) << out;
  EXPECT_LT(failure, out.find("Organizer halted\n"));
}

TEST_F(Organizer_Threads, A_Goal_Line_Reaches_The_Relay_After_The_Key) {
  center::Center_Record& center = Make_Organizer();
  auto search = std::make_shared<Recording_Search>();
  Ask_Goal(center, search);
  // The search starts from the user's current object, here still the Universe, and leads to the
  // contact just created as the goal.
  EXPECT_EQ(search->Requests()[0].first, center.User_Terminal.Current);
  EXPECT_EQ(search->Requests()[0].second->Tag(), Class_Tag_Type::CONTACT);
  ASSERT_EQ(Organizer().Halt(), Call_Status::SERVED);
}

TEST_F(Organizer_Threads, F10_Fetches_The_Path_Itself_And_Says_When_The_Search_Runs) {
  center::Center_Record& center = Make_Organizer();
  auto search = std::make_shared<Recording_Search>();
  Ask_Goal(center, search);
  // Still searching: nothing to show, and the screen says so.
  ASSERT_EQ(Organizer().Key_F10(), Call_Status::SERVED);
  EXPECT_NE(Output().find("search still running"), std::string::npos);
  // Asking again while the search runs must be served as well and must not use up the answer that
  // comes later.
  ASSERT_EQ(Organizer().Key_F10(), Call_Status::SERVED);
  // Found: F10 shows it with no other mode visited in between.
  const auto [start, goal] = search->Requests()[0];
  search->Answer({start, goal}, true);
  ASSERT_EQ(Organizer().Key_F10(), Call_Status::SERVED);
  // Under the goal's Universe, beside the goal itself: the path's start.
  const auto& universe = Organizer().Work().Goal_Terminal()->Root;
  ASSERT_TRUE(universe);
  // The path holds two objects, start and goal, but the goal is already a child from the create.
  // Two children rather than three show that it was not added again.
  ASSERT_EQ(universe->Children.Length(), 2);
  EXPECT_EQ(universe->Children.Element(1), goal);
  EXPECT_EQ(universe->Children.Element(2), start);
  ASSERT_EQ(Organizer().Halt(), Call_Status::SERVED);
}

TEST_F(Organizer_Threads, An_Error_Outlasts_The_Clock_Ticks) {
  center::Center_Record& center = Make_Organizer();
  ASSERT_EQ(Organizer().Start(), Call_Status::SERVED);
  // The first start leaves the clock paused; it takes this Suspend and Resume to have it ticking.
  ASSERT_EQ(Organizer().Suspend(), Call_Status::SERVED);
  ASSERT_EQ(Organizer().Resume(), Call_Status::SERVED);
  const auto& windows = center.User_Terminal.Screen;
  Screen shown(windows.Layout().Lines(), windows.Layout().Columns());
  // Brings the emulated screen up to date before the command is typed. The later output holds only
  // changes and makes sense only on top of this.
  shown.Feed(Output());
  Type_Keys(u"frobnicate now\r");
  // Many ticks of the clock line, each of them a redraw of line 1.
  const int ticks = Organizer().Ticks();
  // Waits on the count of ticks and not on a fixed time, so a slow machine still gets more than
  // twenty redraws.
  ASSERT_TRUE(Eventually([&] { return Organizer().Ticks() > ticks + 20; }));
  ASSERT_EQ(Organizer().Suspend(), Call_Status::SERVED);
  shown.Feed(Output());
  const std::string row = shown.Row(static_cast<int>(windows.Output_Window.Line) + 1);
  EXPECT_NE(row.find("Error : cannot exec cmd : no command frobnicate"), std::string::npos) << row;
  ASSERT_EQ(Organizer().Halt(), Call_Status::SERVED);
}

TEST_F(Organizer_Threads, Resume_Shows_The_User_Object_In_Both_Trees) {
  center::Center_Record& center = Make_Organizer();
  // The other root gets a different name, so "Content of Universe" in the AI tree window can only
  // stand for the user's object.
  center.AI_Terminal.Root->Name = u"Machine         ";
  ASSERT_EQ(Organizer().Start(), Call_Status::SERVED);
  ASSERT_EQ(Organizer().Suspend(), Call_Status::SERVED);
  Output();
  ASSERT_EQ(Organizer().Resume(), Call_Status::SERVED);
  ASSERT_EQ(Organizer().Suspend(), Call_Status::SERVED);
  const auto& windows = center.User_Terminal.Screen;
  Screen shown(windows.Layout().Lines(), windows.Layout().Columns());
  shown.Feed(Output());
  for (const engine::Window_Type* tree : {&windows.User_Tree_Window, &windows.AI_Tree_Window}) {
    const std::string row = shown.Row(static_cast<int>(tree->Line) + 1);
    // The search begins at the window's own column, so the same text in a window further left does
    // not count.
    EXPECT_NE(row.find("Content of Universe", static_cast<std::size_t>(tree->Column)), std::string::npos) << row;
  }
  EXPECT_NE(shown.Row(static_cast<int>(windows.Command_Window.Line) + 1).find("Subject          :"), std::string::npos);
  ASSERT_EQ(Organizer().Halt(), Call_Status::SERVED);
}

}  // namespace
}  // namespace vx::test
