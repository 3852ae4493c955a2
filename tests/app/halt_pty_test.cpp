// Every way out of the whole program is an orderly halt that saves: a
// terminal closed under it, whatever is on the screen, and a signal while a
// command of the multi mode runs, which ends that command first.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include "tests/app/vexmor_session.hpp"

namespace {

using namespace vx::test::vexmor;

bool Contact_Saved(Session& session) {
  std::error_code error;
  const auto file = session->Home() / "user_objects_file.txt";
  return std::filesystem::exists(file, error) && vx::test::Read_File(file).find("CONTACT") != std::string::npos;
}

void Create_A_Contact(Session& session) {
  session.Log_In_To("3\r", "Content of Universe");
  session->Send("create contact Bob 555\r");
  ASSERT_TRUE(session->Wait_For_Text("Total  =  1 CONTACT")) << session->Shown().Text();
}

void Expect_Status(const std::optional<int>& status, int code) {
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == code)
      << (WIFSIGNALED(*status) ? "signal " + std::to_string(WTERMSIG(*status)) : "status " + std::to_string(*status));
}

// The window closed in the organizer, at the starting menu, at the halting
// menu (the organizer's contact waiting there) and at the main menu: the
// halt runs to its end and saves, and the program tells the hangup.
TEST(Halt_Terminal, ClosingTheTerminalHaltsInOrderAndSaves) {
  const struct {
    const char* where;
    bool contact;
    std::function<void(Session&)> reach;
  } cases[] = {
      {"organizer", true, [](Session& s) { Create_A_Contact(s); }},
      {"starting menu", false,
       [](Session& s) {
         ASSERT_TRUE(s->Wait_For_Text("Password :"));
         s->Send("secret\r");
         ASSERT_TRUE(s->Wait_For_Text("Choose the starting mode"));
       }},
      {"halting menu", true,
       [](Session& s) {
         Create_A_Contact(s);
         if (::testing::Test::HasFatalFailure()) return;
         s.To_The_Halting_Menu();
       }},
      {"main menu", true,
       [](Session& s) {
         Create_A_Contact(s);
         if (::testing::Test::HasFatalFailure()) return;
         s.To_The_Halting_Menu();
         s->Send("1\r");
         ASSERT_TRUE(s->Wait_For_Text("Enter Choice:"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    Session session({"-q"}, "LOGNAME=tester");
    session.Ready();
    c.reach(session);
    if (HasFatalFailure()) return;
    session->Hang_Up();
    Expect_Status(session->Wait_Exit(std::chrono::seconds(30)), 128 + SIGHUP);
    if (c.contact) {
      EXPECT_TRUE(Contact_Saved(session));
    }
  }
}

bool Tail_Runs(Session& session) {
  for (const std::string& member : Session_Members(session->Pid()))
    if (member.find("(tail)") != std::string::npos) return true;
  return false;
}

// A command that never ends by itself: the shell of the multi mode and its
// child, each in the program's session.
void Run_Tail(Session& session) {
  session.Log_In_To("4\r", "cmd:");
  session->Send("tail -f /dev/null\r");
  ASSERT_TRUE(session->Wait_For([&](const vx::test::Screen&) { return Tail_Runs(session); }))
      << session->Shown().Text();
}

// SIGTERM or a hangup while the command runs: the command is ended first,
// so the halt never waits for it, and nothing of it is left behind.
TEST(Halt_Terminal, ASignalThatEndsTheProgramEndsTheRunningCommandFirst) {
  const struct {
    int signal_number;
    bool hang_up;  // the terminal closed instead of a kill
  } cases[] = {{SIGTERM, false}, {SIGHUP, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal_number);
    Session session({"-q"}, "LOGNAME=tester");
    session.Ready();
    Run_Tail(session);
    if (HasFatalFailure()) return;
    const pid_t leader = session->Pid();
    if (c.hang_up)
      session->Hang_Up();
    else
      session->Signal(c.signal_number);
    Expect_Status(session->Wait_Exit(std::chrono::seconds(30)), 128 + c.signal_number);
    EXPECT_TRUE(Eventually([&] { return Session_Members(leader).empty(); }))
        << Session_Members(leader).front();
    if (!c.hang_up) {
      EXPECT_TRUE(In_Order(session->Output(), {"Multi Command halted", "Center halted."}));
    }
  }
}

// Ctrl+C, or SIGINT sent by kill, while the command runs: the command
// stops and the program goes on.
TEST(Halt_Terminal, AnInterruptWhileACommandRunsStopsTheCommandOnly) {
  const struct {
    const char* name;
    std::function<void(Session&)> interrupt;
  } cases[] = {{"Ctrl+C", [](Session& s) { s->Send("\x03"); }},
               {"kill -INT", [](Session& s) { s->Signal(SIGINT); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session session({"-q"}, "LOGNAME=tester");
    session.Ready();
    Run_Tail(session);
    if (HasFatalFailure()) return;
    c.interrupt(session);
    ASSERT_TRUE(session->Wait_For([&](const vx::test::Screen&) { return !Tail_Runs(session); }))
        << session->Shown().Text();
    // The command's status is that of an interrupt; the program goes on.
    EXPECT_TRUE(session->Wait_For([](const vx::test::Screen& screen) {
      for (int line = 1; line <= screen.Lines(); ++line)
        if (screen.Row(line).rfind("|err:", 0) == 0 && screen.Row(line).find(" 130 ") != std::string::npos) return true;
      return false;
    })) << session->Shown().Text();
    EXPECT_FALSE(session->Wait_Exit(std::chrono::milliseconds(500)).has_value());
    session->Signal(SIGTERM);
    Expect_Status(session->Wait_Exit(std::chrono::seconds(30)), 128 + SIGTERM);
  }
}

}  // namespace
