// The whole program's screen while the user waits and when the terminal asks
// for it again: an idle program sleeps between its clocks and writes only
// what changes, and a resize, a stop or Ctrl+L draws the mode's screen as it
// was, changing nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/vexmor_session.hpp"

namespace {

using namespace vx::test::vexmor;
using namespace std::chrono_literals;

// Reads the program's output for Span, whatever it shows.
void Idle(Session& session, std::chrono::milliseconds span) {
  session->Wait_For([](const vx::test::Screen&) { return false; }, span);
}

// Times the program's threads went to sleep of their own, all threads together.
long Voluntary_Switches(pid_t pid) {
  long total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
  }
  return total;
}

struct Mode_Case {
  const char* choice;
  const char* shown;
};

constexpr Mode_Case Modes[] = {
    {"1\r", "two esc to quit"}, {"2\r", "Is Command mode"}, {"3\r", "Content of Universe"}, {"4\r", "cmd:"}};

// Between keys nothing polls: the threads wake for the clocks alone (a few
// times a second each), where a keyboard polled every 20 ms woke the
// program some 200 times a second.
TEST(Screen_Terminal, AnIdleProgramWakesOnlyForItsClocks) {
  for (const Mode_Case& mode : Modes) {
    Session session({"-q"}, "LOGNAME=tester");
    session.Ready();
    Log_In_To(session, mode.choice, mode.shown);
    Idle(session, 1000ms);
    const long before = Voluntary_Switches(session->Pid());
    Idle(session, 2000ms);
    const long wakes = Voluntary_Switches(session->Pid()) - before;
    EXPECT_LE(wakes, 2 * 25) << mode.shown;
    session->Signal(SIGTERM);
    ASSERT_TRUE(session->Wait_Exit().has_value());
  }
}

// Ten idle seconds of the organizer: the clock line's changed cells and the
// spinner at the clock's pace, where the whole line each second and a
// spinner ten times a second took some 2700 bytes.
TEST(Screen_Terminal, TheIdleOrganizerWritesOnlyWhatChanges) {
  Session session({"-q"}, "LOGNAME=tester");
  session.Ready();
  Log_In_To(session, "3\r", "Content of Universe");
  Idle(session, 1500ms);
  const std::size_t before = session->Output().size();
  Idle(session, 10'000ms);
  const std::size_t written = session->Output().size() - before;
  EXPECT_LE(written, 10U * 70U) << written;
  EXPECT_TRUE(session->Wait_For_Text("vexmor verion"));
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit().has_value());
}

// The screen with the clocks' figures and the spinner's faces masked: they
// move on their own between two looks.
std::string Steady(const vx::test::Screen& screen) {
  std::string text = screen.Text();
  for (char& c : text)
    if ((c >= '0' && c <= '9') || c == '|' || c == '/' || c == '\\' || c == '-') c = '#';
  return text;
}

// Waits until Trigger's redraw has come (a clearing of the screen after it)
// and the screen reads as Before again.
::testing::AssertionResult Redrawn_As(Session& session, const std::string& before, std::size_t sent_at) {
  const bool same = session->Wait_For(
      [&](const vx::test::Screen& s) {
        return session->Output().find("\x1b[2J", sent_at) != std::string::npos && Steady(s) == before;
      });
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "before:\n" << before << "\nafter:\n" << Steady(session->Shown());
}

struct Staged_Mode {
  Mode_Case mode;
  std::vector<std::string> keys;  // what puts the mode in a state of its own
  std::string wait_for;
  std::string next_key;  // typed after the redraws: it lands where it did before
  std::string next_shown;
};

// Every mode, in a state of its own, gets its screen back as it was from a
// resize, a stop and continue, and Ctrl+L; the next key lands as before.
TEST(Screen_Terminal, EveryModeRedrawsItsScreenAsItWas) {
  const Staged_Mode staged[] = {
      {Modes[0], {"hello there"}, "hello there", "X", "hello thereX"},
      {Modes[1], {"pwd\r", "ech"}, "ech", "o", "echo"},
      {Modes[2], {"abc"}, "abc", "d", "abcd"},
      // The first entry opens the full view; F12 chooses the split one.
      {Modes[3], {"echo first\r", "\x1b[24~", "ech"}, "ech", "o", "echo"},
  };
  const struct {
    const char* name;
    int signal_number;  // 0: Ctrl+L
  } triggers[] = {{"resize", SIGWINCH}, {"continue", SIGCONT}, {"Ctrl+L", 0}};
  for (const Staged_Mode& c : staged) {
    Session session({"-q"}, "LOGNAME=tester");
    session.Ready();
    Log_In_To(session, c.mode.choice, c.mode.shown);
    for (const std::string& keys : c.keys) {
      session->Send(keys);
      Idle(session, 300ms);
    }
    ASSERT_TRUE(session->Wait_For_Text(c.wait_for)) << session->Shown().Text();
    // The clocks come back to the screen a key left to them.
    Idle(session, 1500ms);
    const std::string before = Steady(session->Shown());
    for (const auto& trigger : triggers) {
      const std::size_t sent_at = session->Output().size();
      if (trigger.signal_number != 0)
        session->Signal(trigger.signal_number);
      else
        session->Send("\x0c");
      EXPECT_TRUE(Redrawn_As(session, before, sent_at)) << c.mode.shown << " after " << trigger.name;
    }
    session->Send(c.next_key);
    EXPECT_TRUE(session->Wait_For_Text(c.next_shown)) << c.mode.shown << "\n" << session->Shown().Text();
    session->Signal(SIGTERM);
    ASSERT_TRUE(session->Wait_Exit(30s).has_value());
  }
}

// The multi mode: F12 draws the three labels and keeps the newest output
// in sight in either view; F8 and a new entry keep the view the user chose.
TEST(Screen_Terminal, TheMultiModeKeepsItsLabelsNewestLinesAndView) {
  Session session({"-q"}, "LOGNAME=tester");
  session.Ready();
  Log_In_To(session, "4\r", "cmd:");
  session->Send("seq 1 90\r");
  ASSERT_TRUE(session->Wait_For_Text("90")) << session->Shown().Text();
  const auto labels_and_newest = [](const vx::test::Screen& s) {
    const std::string text = s.Text();
    return text.find("cmd:") != std::string::npos && text.find("arg:") != std::string::npos &&
           text.find("err:") != std::string::npos && text.find("90") != std::string::npos;
  };
  for (int press = 0; press < 2; ++press) {
    session->Send("\x1b[24~");
    Idle(session, 300ms);
    EXPECT_TRUE(session->Wait_For(labels_and_newest)) << "F12 " << press << "\n" << session->Shown().Text();
  }
  // The split view now, chosen with F12.
  session->Send("\x1b[24~");
  ASSERT_TRUE(session->Wait_For(labels_and_newest));
  Idle(session, 500ms);
  const std::string chosen = Steady(session->Shown());
  session->Send("\x1b[19~");
  Idle(session, 700ms);
  EXPECT_EQ(Steady(session->Shown()), chosen) << "after F8";
  session->Send("\x1b[[A");
  ASSERT_TRUE(session->Wait_For_Text("two esc to quit"));
  session->Send("\x1b[[D");
  Idle(session, 700ms);
  EXPECT_EQ(Steady(session->Shown()), chosen) << "after a new entry";
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit(30s).has_value());
}

}  // namespace
