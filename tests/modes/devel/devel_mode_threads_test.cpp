/*
 * Runs the devel mode together with its helpers: the clock and its deamon, the goal view and the
 * document's writer. The Devel_Test cases drive the whole mode on the emulated screen, while the
 * Clocking and Goal_Path_Deamon cases build one helper alone and count its callbacks. What another
 * thread brings about is awaited with Eventually; after Suspend or Halt the file is read directly,
 * because those calls return only once the writer has finished. A period of minutes silences a
 * helper, one of a few milliseconds keeps it busy.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>

#include "console/input_source.hpp"
#include "modes/devel/devel_clock.hpp"
#include "modes/devel/devel_daemon.hpp"
#include "modes/devel/devel_mode.hpp"
#include "tests/modes/devel/devel_fixture.hpp"

namespace vx::test {
namespace {

using namespace std::chrono_literals;

TEST_F(Devel_Test, Every_Key_Of_The_Search_State_Is_Taken_And_Dropped) {
  Make();
  Enter_Mode();
  // Two steps from the Command state, through Document to Search.
  Next_State();
  Next_State();
  center::devel_mode::Devel_Proc& devel = Devel();
  EXPECT_EQ(devel.Key(u'a'), task::Call_Status::SERVED);
  EXPECT_EQ(devel.Key(u'\n'), task::Call_Status::SERVED);
  // 15 is Ctrl+O, which opens a document in the Document state. No answer is queued here, and the
  // checks at the end find no document open and no command typed.
  EXPECT_EQ(devel.Key(15), task::Call_Status::SERVED);
  EXPECT_EQ(devel.Key_Page_Down(), task::Call_Status::SERVED);
  EXPECT_EQ(devel.Key_Page_Up(), task::Call_Status::SERVED);
  EXPECT_EQ(devel.Key_Up(), task::Call_Status::SERVED);
  EXPECT_EQ(devel.Key_Down(), task::Call_Status::SERVED);
  EXPECT_EQ(devel.Key_Left(), task::Call_Status::SERVED);
  EXPECT_EQ(devel.Key_Right(), task::Call_Status::SERVED);
  EXPECT_EQ(devel.Key_Home(), task::Call_Status::SERVED);
  EXPECT_EQ(devel.Key_End(), task::Call_Status::SERVED);
  EXPECT_EQ(devel.Escape_Pending(true), task::Call_Status::SERVED);
  EXPECT_EQ(devel.Command().Line(), u"");
  EXPECT_EQ(devel.Command().Result(), nullptr);
  EXPECT_FALSE(devel.Editor().Document_Open());
}

TEST_F(Devel_Test, A_Failing_Drawing_Leaves_Keys_Served_And_The_Clock_Drawing) {
  test::Write_File(home_.Path() / "doc.txt", "line one\n");
  center::devel_mode::Devel_Settings settings = Quiet_Settings();
  // Throws whenever the mode asks for highlighted lines. The error must stay inside the drawing:
  // the key that opened the file still reports SERVED and the document counts as open.
  settings.Highlight = [](const std::filesystem::path&, strings::Wide_String_Set&) -> bool {
    throw std::runtime_error("highlighter broke");
  };
  Make(67, 240, settings);
  Enter_Mode();
  Next_State();
  dialogs_.Answer(u"doc.txt");
  EXPECT_EQ(Devel().Key(15), task::Call_Status::SERVED);
  EXPECT_TRUE(Devel().Editor().Document_Open());
  EXPECT_EQ(Devel().Key(u'x'), task::Call_Status::SERVED);
  EXPECT_EQ(Devel().Key_Home(), task::Call_Status::SERVED);
  // The lock was given back: the clock draws.
  ASSERT_EQ(Devel().Clock().Refresh(), task::Call_Status::SERVED);
  EXPECT_TRUE(std::regex_match(Shown().Row(2).substr(99, 19), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  // The edit reaches the file although its drawing failed. It is awaited because the writer works
  // apart from the keys.
  EXPECT_TRUE(Eventually([&] { return test::Read_File(home_.Path() / "doc.txt") == "xline one\n"; }));
}

TEST_F(Devel_Test, Suspend_And_Halt_Wait_For_The_Writer) {
  test::Write_File(home_.Path() / "doc.txt", "one\n");
  Make();
  Enter_Mode();
  Next_State();
  dialogs_.Answer(u"doc.txt");
  Type(u"\x0f");
  Type(u"ab\ncd");
  ASSERT_EQ(Devel().Suspend(), task::Call_Status::SERVED);
  // Read with no waiting, which is the point of the test: a Suspend that returned early could
  // leave part of the text unwritten. The cursor began before "one", so the typed "cd" runs into
  // it.
  EXPECT_EQ(test::Read_File(home_.Path() / "doc.txt"), "ab\ncdone\n");
  ASSERT_EQ(Devel().Resume(), task::Call_Status::SERVED);
  // Neither state nor cursor was set again after Resume, so the newline falls right after "cd" and
  // pushes "one" to a third line behind "ef".
  Type(u"\nef");
  ASSERT_EQ(Devel().Halt(), task::Call_Status::SERVED);
  EXPECT_EQ(test::Read_File(home_.Path() / "doc.txt"), "ab\ncd\nefone\n");
}

TEST_F(Devel_Test, A_Paste_Is_Drawn_Once_And_Leaves_The_Screen_And_The_File_As_Its_Lines) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  test::Write_File(home_.Path() / "doc.txt", text);
  center::devel_mode::Devel_Settings settings = Quiet_Settings();
  // Nothing is left for when the keys pause: only the keys draw.
  settings.Idle_Poll = std::chrono::minutes(1);
  settings.Highlight_Pause = std::chrono::minutes(1);
  Make(67, 240, settings);
  Enter_Mode();
  Next_State();
  dialogs_.Answer(u"doc.txt");
  Type(u"\x0f");
  Shown();
  // Counted after the opened document has been drawn, so the difference below covers the paste
  // alone.
  const std::size_t writes = screen_->Writes();
  {
    // As the keyboard reader meets a paste: every character is there already.
    auto input = std::make_shared<console::Text_Source>(u"first pasted\n\tsecond\nthird");
    // The loop takes its keys from the very source that is now the console's input, so while one
    // key is handled the rest of the paste is still waiting there. That is what lets the mode put
    // off drawing until the last character.
    const std::shared_ptr<console::Input_Source> previous = console::Set_Input(input);
    while (const std::optional<char16_t> key = input->Take(false))
      ASSERT_EQ(Devel().Key(*key), task::Call_Status::SERVED);
    console::Set_Input(previous);
  }
  EXPECT_LE(screen_->Writes() - writes, 3u) << "one drawing, and the clock's and the goal view's";
  std::vector<std::string> lines = {"first pasted", "   second", "thirdline 1"};
  for (int i = 2; i <= 40; ++i) lines.push_back("line " + std::to_string(i));
  for (int row = 1; row <= 28; ++row) {
    // The text frame starts at screen row 9 and at index 2 of the row, and is 115 columns wide.
    std::string shown = Shown().Row(8 + row).substr(2, 115);
    // Takes off the padding. On a blank row the search gives npos, which plus 1 wraps to 0 and
    // erases the whole string.
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, lines[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }
  ASSERT_EQ(Devel().Suspend(), task::Call_Status::SERVED);
  std::string written;
  for (const std::string& line : lines) written += line + "\n";
  EXPECT_EQ(test::Read_File(home_.Path() / "doc.txt"), written);
}

TEST_F(Devel_Test, The_Deamon_Keeps_The_Clock_Going_While_Active) {
  center::devel_mode::Devel_Settings settings = Quiet_Settings();
  settings.Clock.Deamon_Period = 5ms;
  Make(67, 240, settings);
  Enter_Mode();
  const std::regex time(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
  EXPECT_TRUE(Eventually([&] {
    const std::string row = Shown().Row(2);
    // The time takes 19 characters from index 99, so a row needs 118. The size is tested first
    // because substr throws when the start lies beyond the end.
    return row.size() >= 118 && std::regex_match(row.substr(99, 19), time);
  }));
}

// Enter_Mode is left out on purpose: helpers that were never set going must end as well.
TEST_F(Devel_Test, Halt_From_Idle_Ends_The_Helpers_Before_The_Message) {
  Make();
  center::devel_mode::Devel_Proc& devel = Devel();
  Shown();
  ASSERT_EQ(devel.Halt(), task::Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return devel.Clock().Is_Terminated(); }));
  EXPECT_TRUE(Eventually([&] { return devel.Clock().Deamon_Terminated(); }));
  EXPECT_TRUE(Eventually([&] { return devel.Goal_View().Is_Terminated(); }));
  EXPECT_TRUE(Eventually([&] { return devel.Is_Terminated(); }));
  // Looked for once the mode has terminated, so the message must have been written by then.
  EXPECT_NE(screen_->Bytes().find("Devel halted\n"), std::string::npos);
}

TEST_F(Devel_Test, Halt_From_Active_Ends_The_Helpers_Before_The_Message) {
  center::devel_mode::Devel_Settings settings = Quiet_Settings();
  // With periods of 1 ms both helpers are likely to be in the middle of their work when Halt
  // arrives, the case in which ending them in the wrong order could block.
  settings.Clock.Deamon_Period = 1ms;
  settings.Goal.Period = 1ms;
  Make(67, 240, settings);
  Enter_Mode();
  center::devel_mode::Devel_Proc& devel = Devel();
  Shown();
  ASSERT_EQ(devel.Halt(), task::Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return devel.Clock().Is_Terminated(); }));
  EXPECT_TRUE(Eventually([&] { return devel.Clock().Deamon_Terminated(); }));
  EXPECT_TRUE(Eventually([&] { return devel.Goal_View().Is_Terminated(); }));
  EXPECT_TRUE(Eventually([&] { return devel.Is_Terminated(); }));
  const std::string bytes = screen_->Bytes();
  EXPECT_NE(bytes.find("Devel halted\n"), std::string::npos);
  // The first and the last occurrence are the same, so the message was written exactly once.
  EXPECT_EQ(bytes.find("Devel halted"), bytes.rfind("Devel halted"));
}

TEST(Clocking, First_Resume_Wakes_The_Next_Runs) {
  std::atomic<int> drawn{0};
  center::Clock_Settings settings;
  // Ten minutes keep the deamon from asking during the test, so drawn counts the explicit Refresh
  // calls alone.
  settings.Deamon_Period = std::chrono::minutes(10);
  center::Clocking clock([&](bool& blink) {
    ++drawn;
    blink = !blink;
  }, settings);
  EXPECT_EQ(clock.Refresh(), task::Call_Status::SERVED);
  // The first Resume only wakes the clock: the Refresh after it is served yet draws nothing. It
  // takes the second Resume to let a Refresh draw, and Pause stops the drawing again.
  EXPECT_EQ(clock.Resume(), task::Call_Status::SERVED);
  EXPECT_EQ(clock.Refresh(), task::Call_Status::SERVED);
  EXPECT_EQ(drawn.load(), 0);
  EXPECT_EQ(clock.Resume(), task::Call_Status::SERVED);
  EXPECT_EQ(clock.Refresh(), task::Call_Status::SERVED);
  EXPECT_EQ(drawn.load(), 1);
  EXPECT_EQ(clock.Pause(), task::Call_Status::SERVED);
  EXPECT_EQ(clock.Refresh(), task::Call_Status::SERVED);
  EXPECT_EQ(drawn.load(), 1);
  EXPECT_EQ(clock.Halt(), task::Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return clock.Deamon_Terminated(); }));
}

// An idle program wakes for the clocks that show: the devel clock's deamon
// sleeps while the clock is paused.
TEST(Clocking, The_Deamon_Asks_Only_While_The_Clock_Runs) {
  std::atomic<int> asked{0};
  center::Deamon deamon(1ms, 1s, [&](task::Time_Span) {
    ++asked;
    return task::Call_Status::SERVED;
  });
  // Twenty periods go by without a request, since the deamon starts out asleep.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(asked.load(), 0);
  ASSERT_EQ(deamon.Run(true), task::Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return asked.load() > 3; }));
  ASSERT_EQ(deamon.Run(false), task::Call_Status::SERVED);
  // Read as soon as Run(false) has returned. The comparison below holds only if no request is
  // still under way at that moment.
  const int asked_then = asked.load();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(asked.load(), asked_then);
  EXPECT_EQ(deamon.Halt(), task::Call_Status::SERVED);
}

TEST(Goal_Path_Deamon, Refresh_Draws_In_Either_State_And_Polls_Only_While_Running) {
  std::atomic<int> polls{0};
  std::atomic<int> draws{0};
  std::atomic<bool> answer{true};
  center::Goal_Deamon_Settings settings;
  settings.Period = 1ms;
  center::Goal_Path_Deamon deamon(
      [&](task::Time_Span) {
        ++polls;
        return answer.load();
      },
      [&] { ++draws; }, settings);
  // The deamon has not been resumed yet, but Refresh polls once by itself and draws because the
  // answer is true.
  EXPECT_EQ(deamon.Refresh(), task::Call_Status::SERVED);
  EXPECT_EQ(draws.load(), 1);
  // A poll that brings nothing new draws nothing, so draws stays at 1 although the call is served.
  answer = false;
  EXPECT_EQ(deamon.Refresh(), task::Call_Status::SERVED);
  EXPECT_EQ(draws.load(), 1);
  const int before = polls.load();
  EXPECT_EQ(deamon.Resume(), task::Call_Status::SERVED);
  // The answer is still false, so the count rises from the deamon's own polling, with no Refresh
  // called. The margin of 3 shows that it repeats and is not a single poll made on Resume.
  EXPECT_TRUE(Eventually([&] { return polls.load() > before + 3; }));
  EXPECT_EQ(deamon.Pause(), task::Call_Status::SERVED);
  EXPECT_EQ(deamon.Halt(), task::Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return deamon.Is_Terminated(); }));
}

}  // namespace
}  // namespace vx::test
