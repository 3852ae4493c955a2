// Keys and the terminal in the whole program, as a person meets them: keys
// sent as sequences, the flow-control keys, the signals that end or stop
// the program, and a terminal too small for the screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/vexmor_session.hpp"

namespace {

using namespace vx::test::vexmor;

bool Same_Modes(const termios& a, const termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag;
}

TEST(Keys_Terminal, AnArrowAtTheLoginIsNoPartOfThePassword) {
  Session session({"-q"}, "LOGNAME=tester");
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  session->Send("sec\x1b[Aret\x1b[1;5D\r");
  ASSERT_TRUE(session->Wait_For_Text("Choose the starting mode")) << session->Shown().Text();
  EXPECT_EQ(session->Output().find("Access denied"), std::string::npos);
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit().has_value());
}

TEST(Keys_Terminal, AnArrowInTheOpenDialogLeavesTheDocumentAlone) {
  Session session({"-q"}, "LOGNAME=tester");
  const std::filesystem::path document = session->Home() / "doc.txt";
  vx::test::Write_File(document, "keep");
  session.Ready();
  session.Log_In_To("2\r", "Is Command mode");
  session->Send("\x1b[19~");
  ASSERT_TRUE(session->Wait_For_Text("Is Document mode")) << session->Shown().Text();
  session->Send("\x0f");
  ASSERT_TRUE(session->Wait_For_Text("Filename :"));
  session->Send("doc.txt\r");
  ASSERT_TRUE(session->Wait_For_Text("Openned : TRUE")) << session->Shown().Text();
  session->Send("\x0f");
  ASSERT_TRUE(session->Wait_For_Text("Filename :"));
  session->Send("abc");
  ASSERT_TRUE(session->Wait_For_Text("Filename : abc"));
  session->Send("\x1b[D");
  session->Send("\x1b");
  ASSERT_TRUE(session->Wait_For([](const vx::test::Screen& s) { return s.Text().find("Filename :") == std::string::npos; }))
      << session->Shown().Text();
  session->Send("x");
  ASSERT_TRUE(session->Wait_For([&](const vx::test::Screen&) {
    return vx::test::Read_File(document).find('x') != std::string::npos;
  })) << vx::test::Read_File(document);
  const std::string saved = vx::test::Read_File(document);
  EXPECT_TRUE(saved == "xkeep" || saved == "xkeep\n") << saved;
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit().has_value());
}

TEST(Keys_Terminal, CtrlSIsAKeyNotAFrozenScreen) {
  Session session({"-q"}, "LOGNAME=tester");
  session.Ready();
  session.Log_In_To("3\r", "Content of Universe");
  EXPECT_EQ(session->Settings().c_iflag & IXON, 0u);
  session->Send("\x13");
  session->Send("xyz");
  EXPECT_TRUE(session->Wait_For_Text("xyz")) << session->Shown().Text();
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit().has_value());
  EXPECT_TRUE(Same_Modes(session->Settings(), session->Initial_Settings()));
}

// SIGTERM, SIGHUP, SIGQUIT, Ctrl+C and Ctrl+\ halt the program as Realy
// Quit does: every halt line, the organizer's trees saved, the terminal as
// it was.
TEST(Keys_Terminal, SignalsHaltInOrderAndTellTheSignal) {
  const struct {
    int signal_number;
    const char* key;  // sent instead of the signal
  } cases[] = {{SIGTERM, nullptr}, {SIGHUP, nullptr}, {SIGINT, "\x03"}, {SIGQUIT, nullptr}, {SIGQUIT, "\x1c"}};
  for (const auto& c : cases) {
    Session session({"-q"}, "LOGNAME=tester");
    session.Ready();
    session.Log_In_To("3\r", "Content of Universe");
    session->Send("create contact Bob 555\r");
    ASSERT_TRUE(session->Wait_For_Text("Total  =  1 CONTACT")) << session->Shown().Text();
    if (c.key != nullptr)
      session->Send(c.key);
    else
      session->Signal(c.signal_number);
    const std::optional<int> status = session->Wait_Exit(std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value()) << c.signal_number;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + c.signal_number) << *status;
    Expect_The_Halt(session->Output());
    EXPECT_TRUE(In_Order(session->Output(), {"Halting Organizer", "Organizer halted", "Center halted."}));
    EXPECT_EQ(session->Output().find("End error"), std::string::npos);
    EXPECT_NE(vx::test::Read_File(session->Home() / "user_objects_file.txt").find("CONTACT"), std::string::npos);
    EXPECT_TRUE(Same_Modes(session->Settings(), session->Initial_Settings())) << c.signal_number;
    EXPECT_TRUE(session->Shown().Text().find("Center halted.") == std::string::npos) << "screen not cleared";
  }
}

// The whole screen again after Before: cleared, then drawn.
bool Redrawn_After(Session& session, std::size_t before) {
  return session->Wait_For([&](const vx::test::Screen& s) {
    const std::size_t cleared = session->Output().find("\x1b[2J", before);
    return cleared != std::string::npos && s.Text().find("Content of Universe") != std::string::npos &&
           session->Output().find("Content of Universe", cleared) != std::string::npos;
  });
}

// Ctrl+Z at a shell's prompt: the shell gets the terminal as the user had
// it; fg brings the program back in its own modes, with its whole screen.
TEST(Keys_Terminal, CtrlZStopsTheJobAndFgBringsItBack) {
  Session session(Session::As_A_Job{}, {"-q"}, "LOGNAME=tester");
  session.Ready();
  session.Log_In_To("3\r", "Content of Universe");
  session->Send("\x1a");
  ASSERT_TRUE(session->Wait_For([&](const vx::test::Screen&) {
    return session->Output().find("job stopped 148") != std::string::npos;
  })) << session->Shown().Text();
  EXPECT_TRUE(Same_Modes(session->Settings(), session->Initial_Settings()));
  const std::size_t before = session->Output().size();
  session->Send("\r");
  ASSERT_TRUE(Redrawn_After(session, before)) << session->Shown().Text();
  EXPECT_EQ(session->Settings().c_lflag & ICANON, 0u);
  session->Send("xyz");
  EXPECT_TRUE(session->Wait_For_Text("xyz"));
  session->Send("\x03");
  ASSERT_TRUE(session->Wait_Exit().has_value());
  EXPECT_NE(session->Output().find("job ended 130"), std::string::npos);
  EXPECT_TRUE(Same_Modes(session->Settings(), session->Initial_Settings()));
}

// A job whose shell is gone is not stopped by the terminal, and a continue
// sent just before the stop is lost to it: either way the program runs on,
// in its own modes and with its screen.
TEST(Keys_Terminal, AStopThatDoesNotComeGivesTheScreenBack) {
  Session session({"-q"}, "LOGNAME=tester");  // its own session: nothing to stop it for
  session.Ready();
  session.Log_In_To("3\r", "Content of Universe");
  const std::size_t before = session->Output().size();
  session->Signal(SIGTSTP);
  ASSERT_TRUE(Redrawn_After(session, before)) << session->Shown().Text();
  EXPECT_EQ(session->Settings().c_lflag & ICANON, 0u);
  session->Send("xyz");
  EXPECT_TRUE(session->Wait_For_Text("xyz"));
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit().has_value());
}

TEST(Keys_Terminal, ATerminalSmallerThanTheScreenIsRefused) {
  Session session({"-q"}, "LOGNAME=tester", "", 24, 80);
  session.Ready();
  const std::optional<int> status = session->Wait_Exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  EXPECT_NE(session->Output().find("vexmor: this terminal is 24x80 (lines x columns) but the screen needs 67x240: "
                                   "enlarge the terminal or start with -g LINESxCOLUMNS (at least 39x207)"),
            std::string::npos)
      << session->Output();
  EXPECT_EQ(session->Output().find("Password"), std::string::npos);
}

}  // namespace

namespace {

// When the keys of a whole run are typed, all at once.
enum class Typed : std::uint8_t {
  IN_KEY_MODE,       // once the program reads keys, ahead of its prompts
  BEFORE_THE_START,  // while the terminal still edits lines for the shell
  AT_THE_START,      // as the program starts, before or after its key mode
};

// Every key of a whole run written at once, ahead of every prompt: the
// login, the starting menu, two double escapes, the login again, Quit,
// and Ctrl+D at the main menu.
// Runs side by side, so that many take the time of one.
std::vector<std::unique_ptr<Session>> Typed_Ahead_Runs(int count, const std::string& keys,
                                                       Typed when = Typed::IN_KEY_MODE) {
  std::vector<std::unique_ptr<Session>> runs;
  for (int run = 0; run < count; ++run) {
    runs.push_back(std::make_unique<Session>(std::vector<std::string>{"-q"}, "LOGNAME=tester"));
    if (when == Typed::BEFORE_THE_START) (*runs.back())->Send(keys);
    runs.back()->Ready();
    if (when == Typed::AT_THE_START) (*runs.back())->Send(keys);
  }
  if (when != Typed::IN_KEY_MODE) return runs;
  for (auto& session : runs) {
    EXPECT_TRUE((*session)->Wait_For(
        [&](const vx::test::Screen&) { return ((*session)->Settings().c_lflag & ICANON) == 0; }));
    (*session)->Send(keys);
  }
  return runs;
}

// The runs' wait statuses, their output read in turns so that none waits for
// its terminal; nothing for a run still going after Deadline.
std::vector<std::optional<int>> Wait_All(std::vector<std::unique_ptr<Session>>& runs,
                                         std::chrono::seconds deadline = std::chrono::seconds(60)) {
  std::vector<std::optional<int>> statuses(runs.size());
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (bool going = true; going && std::chrono::steady_clock::now() < end;) {
    going = false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (statuses[i]) continue;
      statuses[i] = (*runs[i])->Wait_Exit(std::chrono::milliseconds(20));
      going = going || !statuses[i];
    }
  }
  return statuses;
}

TEST(Keys_Terminal, KeysTypedAheadReachTheirPromptsAndTheProgramEnds) {
  auto runs = Typed_Ahead_Runs(3, "secret\r1\r\x1b\x1b\x1b\x1bsecret\r1\r\x04");
  const auto statuses = Wait_All(runs);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    Session& session = *runs[i];
    const std::optional<int> status = statuses[i];
    ASSERT_TRUE(status.has_value()) << "hangs:\n" << session->Shown().Text();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(In_Order(session->Output(), {"Main menu", "End error : Program aborted by user", "Center halted."}));
    EXPECT_EQ(session->Output().find("Invalid choice"), std::string::npos);
  }
}

// The halt transcript of a whole run from its first halting line on, the
// screen's control sequences left out.
std::string Halt_Transcript(const std::string& output) {
  std::size_t first = std::string::npos;
  for (const char* line : {"Astar task halted.", "Halting confitg", "Haltin Astar process..."})
    first = std::min(first, output.find(line));
  if (first == std::string::npos) return {};
  std::string lines;
  for (std::size_t i = first; i < output.size(); ++i) {
    if (output[i] == '\x1b') {
      std::size_t end = i + 1;
      if (end < output.size() && output[end] == '[') {
        ++end;
        while (end < output.size() && !(output[end] >= 0x40 && output[end] <= 0x7E)) ++end;
      }
      i = end;
      continue;
    }
    if (output[i] != '\r') lines += output[i];
  }
  return lines;
}

TEST(Keys_Terminal, EveryQuitGivesTheSameHaltTranscript) {
  auto runs = Typed_Ahead_Runs(10, "secret\r1\r\x1b\x1b\x1b\x1bsecret\r1\r1\r");
  const auto statuses = Wait_All(runs);
  std::string first;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    ASSERT_TRUE(statuses[i].has_value());
    const std::string transcript = Halt_Transcript((*runs[i])->Output());
    ASSERT_NE(transcript, "");
    if (first.empty()) first = transcript;
    EXPECT_EQ(transcript, first);
  }
  Expect_The_Halt(first);
}

}  // namespace

namespace {

// Keys typed before the program has the terminal, and as it takes it, in
// many runs side by side: each key reaches its prompt, and a Ctrl+D among
// them (a NUL once the terminal's line editing stored it) ends the program
// as one typed at that prompt. No run hangs.
void Expect_Every_Run_To_End(const std::string& keys, const std::vector<std::string>& shown) {
  constexpr int Cycles = 200;
  constexpr int Side_By_Side = 40;
  int hangs = 0;
  for (int done = 0; done < Cycles && !::testing::Test::HasFailure(); done += Side_By_Side) {
    auto runs = Typed_Ahead_Runs(Side_By_Side / 2, keys, Typed::BEFORE_THE_START);
    for (auto& run : Typed_Ahead_Runs(Side_By_Side / 2, keys, Typed::AT_THE_START)) runs.push_back(std::move(run));
    const auto statuses = Wait_All(runs, std::chrono::seconds(30));
    for (std::size_t i = 0; i < runs.size(); ++i) {
      Session& session = *runs[i];
      if (!statuses[i]) {
        if (++hangs == 1) ADD_FAILURE() << "hangs:\n" << session->Shown().Text();
        continue;
      }
      EXPECT_TRUE(WIFEXITED(*statuses[i]) && WEXITSTATUS(*statuses[i]) == 0) << *statuses[i];
      EXPECT_TRUE(In_Order(session->Output(), shown));
    }
  }
  EXPECT_EQ(hangs, 0);
}

TEST(Keys_Terminal, CtrlDTypedBeforeTheStartEndsTheLogin) {
  Expect_Every_Run_To_End("\x04", {"End error : Program aborted by user", "Center halted."});
}

TEST(Keys_Terminal, CtrlDTypedBeforeTheStartEndsTheMainMenu) {
  Expect_Every_Run_To_End("secret\r1\r\x1b\x1b\x1b\x1bsecret\r1\r\x04",
                          {"Main menu", "End error : Program aborted by user", "Center halted."});
}

TEST(Keys_Terminal, AQuitTypedBeforeTheStartQuits) {
  Expect_Every_Run_To_End("secret\r1\r\x1b\x1b\x1b\x1bsecret\r1\r1\r", {"Main menu", "Center halted."});
}

// The password typed during the greeting, once the program runs: it waits
// for the login unechoed.
TEST(Keys_Terminal, KeysTypedDuringTheStartWaitUnechoed) {
  Session session({}, "LOGNAME=tester");
  session.Ready();
  ASSERT_TRUE(session->Wait_For_Text("Hello"));
  const std::size_t typed_at = session->Output().size();
  session->Send("typedahead\r");
  // Shown for a moment, then the login again.
  ASSERT_TRUE(session->Wait_For([&](const vx::test::Screen&) {
    return session->Output().find("Access denied", typed_at) != std::string::npos;
  }, std::chrono::seconds(30))) << session->Shown().Text();
  EXPECT_EQ(session->Output().find("typedahead", typed_at), std::string::npos);
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit().has_value());
}

}  // namespace
