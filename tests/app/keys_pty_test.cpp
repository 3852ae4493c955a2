// Keys and the terminal in the whole program, as a person meets them: keys
// sent as sequences, the flow-control keys, the signals that end or stop
// the program, and a terminal too small for the screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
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
  Log_In_To(session, "2\r", "Is Command mode");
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
  Log_In_To(session, "3\r", "Content of Universe");
  EXPECT_EQ(session->Settings().c_iflag & IXON, 0u);
  session->Send("\x13");
  session->Send("xyz");
  EXPECT_TRUE(session->Wait_For_Text("xyz")) << session->Shown().Text();
  session->Signal(SIGTERM);
  ASSERT_TRUE(session->Wait_Exit().has_value());
  EXPECT_TRUE(Same_Modes(session->Settings(), session->Initial_Settings()));
}

// SIGTERM, SIGHUP and Ctrl+C halt the program as Realy Quit does: every
// halt line, the organizer's trees saved, the terminal as it was.
TEST(Keys_Terminal, SignalsHaltInOrderAndTellTheSignal) {
  const struct {
    int signal_number;
    const char* key;  // sent instead of the signal
  } cases[] = {{SIGTERM, nullptr}, {SIGHUP, nullptr}, {SIGINT, "\x03"}};
  for (const auto& c : cases) {
    Session session({"-q"}, "LOGNAME=tester");
    session.Ready();
    Log_In_To(session, "3\r", "Content of Universe");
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

TEST(Keys_Terminal, StopAndContinueGiveTheTerminalBackAndRedraw) {
  Session session({"-q"}, "LOGNAME=tester");
  session.Ready();
  Log_In_To(session, "3\r", "Content of Universe");
  session->Signal(SIGTSTP);
  ASSERT_TRUE(session->Wait_For([&](const vx::test::Screen&) {
    return Same_Modes(session->Settings(), session->Initial_Settings());
  }));
  const std::size_t before = session->Output().size();
  session->Signal(SIGCONT);
  // The whole screen again: cleared, then drawn.
  ASSERT_TRUE(session->Wait_For([&](const vx::test::Screen& s) {
    const std::size_t cleared = session->Output().find("\x1b[2J", before);
    return cleared != std::string::npos && s.Text().find("Content of Universe") != std::string::npos &&
           session->Output().find("Content of Universe", cleared) != std::string::npos;
  }));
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

// Every key of a whole run written at once, ahead of every prompt: the
// login, the starting menu, two double escapes, the login again, Quit,
// and Ctrl+D at the main menu.
// Runs side by side, so that many take the time of one.
std::vector<std::unique_ptr<Session>> Typed_Ahead_Runs(int count, const std::string& keys) {
  std::vector<std::unique_ptr<Session>> runs;
  for (int run = 0; run < count; ++run) {
    runs.push_back(std::make_unique<Session>(std::vector<std::string>{"-q"}, "LOGNAME=tester"));
    runs.back()->Ready();
  }
  for (auto& session : runs) {
    // Every key typed once the program reads keys, ahead of the greeting's end.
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
