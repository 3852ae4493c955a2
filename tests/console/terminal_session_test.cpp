#include "console/terminal_session.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>

#include "console/input_source.hpp"
#include "core/errors.hpp"
#include "tests/support/pty_program.hpp"

namespace {

using vx::test::Pty_Program;

// The flags a session changes, as one comparable value.
struct Modes {
  tcflag_t input;
  tcflag_t output;
  tcflag_t local;
  cc_t min;
  cc_t time;
  bool operator==(const Modes&) const = default;
};

Modes Of(const termios& settings) {
  return {settings.c_iflag, settings.c_oflag, settings.c_lflag, settings.c_cc[VMIN], settings.c_cc[VTIME]};
}

// A pseudo-terminal pair owned by the test.
class Pty_Pair {
 public:
  Pty_Pair() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  }
  ~Pty_Pair() {
    ::close(master_);
    ::close(slave_);
  }
  int Slave() const { return slave_; }
  // Keys as the terminal would get them from a person.
  void Type(std::string_view keys) const { ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  // Closes the terminal: the hangup of a closed window.
  void Hang_Up() {
    ::close(master_);
    master_ = -1;
  }
  Modes Current() const {
    termios settings{};
    ::tcgetattr(slave_, &settings);
    return Of(settings);
  }
  std::string Read_Available() const {
    std::string bytes;
    char buffer[256];
    pollfd ready{master_, POLLIN, 0};
    while (::poll(&ready, 1, 0) > 0) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(TerminalSession, ModesAndRestore) {
  Pty_Pair pty;
  const Modes before = pty.Current();
  {
    vx::console::Terminal_Session session(pty.Slave(), pty.Slave());
    ASSERT_TRUE(session.Is_Terminal());
    EXPECT_THROW((vx::console::Terminal_Session{pty.Slave(), pty.Slave()}), vx::errors::Use_Error);
    session.Key_Mode();
    Modes keys = pty.Current();
    EXPECT_EQ(keys.local & (ICANON | ECHO), 0u);
    EXPECT_NE(keys.local & ISIG, 0u);
    EXPECT_NE(keys.input & ICRNL, 0u);
    EXPECT_EQ(keys.min, 1);
    EXPECT_EQ(keys.time, 0);
    EXPECT_EQ(keys.input & IXON, 0u);
    // Lines are edited by the program: the terminal's modes stay those of the keys.
    session.Line_Mode();
    EXPECT_EQ(pty.Current(), keys);
    session.Key_Mode();
  }
  EXPECT_EQ(pty.Current(), before);
  EXPECT_EQ(pty.Read_Available(), "\x1b[0m");
}

// Typed while the terminal still edited lines: the keys come as typed, and
// the end of input stored for a Ctrl+D (a NUL by then) as Ctrl+D; the same
// bytes typed after are keys like any other.
TEST(TerminalSession, KeysTypedBeforeKeyModeComeAsTyped) {
  Pty_Pair pty;
  pty.Type("ab\x04\r\x04");
  vx::console::Terminal_Session session(pty.Slave(), pty.Slave());
  session.Key_Mode();
  pty.Type(std::string_view("c\0", 2));
  vx::console::Fd_Source keys(pty.Slave());
  std::u16string read;
  for (int i = 0; i < 7; ++i) read += keys.Read(true).value_or(u'?');
  EXPECT_EQ(read, std::u16string(u"ab\x04\n\x04" u"c\0", 7));
}

// A terminal that is gone takes no modes, and that is no error.
TEST(TerminalSession, ModesOfATerminalThatIsGoneAreNoError) {
  Pty_Pair pty;
  vx::console::Terminal_Session session(pty.Slave(), pty.Slave());
  pty.Hang_Up();
  EXPECT_NO_THROW(session.Key_Mode());
  EXPECT_NO_THROW(session.Line_Mode());
}

TEST(TerminalSession, NoTerminalLeavesModesAlone) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  {
    vx::console::Terminal_Session session(pipe_ends[0], pipe_ends[1]);
    EXPECT_FALSE(session.Is_Terminal());
    session.Key_Mode();
    session.Line_Mode();
  }
  char buffer[16] = {};
  EXPECT_EQ(::read(pipe_ends[0], buffer, sizeof buffer), 4);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// The demo under a pseudo-terminal, ended in each way a program can end.
class Demo : public ::testing::Test {
 protected:
  Demo() : program_({VX_CONSOLE_DEMO, "24", "80"}, 24, 80) {}

  void Expect_Frame_Shown() {
    ASSERT_TRUE(program_.Wait_For_Text("ready")) << program_.Shown().Text();
    const vx::test::Screen& screen = program_.Shown();
    // A window 6 high and 30 wide at line 3, column 5.
    EXPECT_EQ(screen.Row(3), "    +" + std::string(25, '-') + "[X]+");
    EXPECT_EQ(screen.Row(4), "    | vexmor d\xC3\xA9mo" + std::string(16, ' ') + "|");
    EXPECT_EQ(screen.Row(5), "    | ready" + std::string(22, ' ') + "|");
    EXPECT_EQ(screen.Row(7), "    |" + std::string(28, ' ') + "|");
    EXPECT_EQ(screen.Row(8), "    +" + std::string(28, '-') + "+");
    EXPECT_EQ(screen.Row(9), "");
    EXPECT_EQ(screen.At(3, 5).Foreground, 4);   // frame in blue
    EXPECT_EQ(screen.At(3, 32).Foreground, 3);  // the X in yellow
    EXPECT_EQ(screen.At(4, 7).Foreground, 2);   // text in green
    EXPECT_TRUE(screen.At(4, 7).Bold);
    EXPECT_EQ(Of(program_.Settings()).local & (ICANON | ECHO), 0u) << "key mode while running";
  }

  void Expect_Restored(int status, bool signalled, int code) {
    if (signalled) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), code);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), code);
    }
    EXPECT_EQ(Of(program_.Settings()), Of(program_.Initial_Settings()));
    // The colours are reset after the last thing drawn.
    EXPECT_TRUE(program_.Output().ends_with(vx::console::Terminal_Session::Reset_String));
  }

  Pty_Program program_;
};

TEST_F(Demo, KilledWithSigtermRestoresTheTerminal) {
  Expect_Frame_Shown();
  program_.Signal(SIGTERM);
  const std::optional<int> status = program_.Wait_Exit();
  ASSERT_TRUE(status.has_value());
  Expect_Restored(*status, true, SIGTERM);
}

TEST_F(Demo, KeysReachTheProgramAndQuitEndsNormally) {
  Expect_Frame_Shown();
  program_.Send("k");
  ASSERT_TRUE(program_.Wait_For_Text("key k"));
  EXPECT_EQ(program_.Shown().At(6, 7).Foreground, 6);
  program_.Send("q");
  const std::optional<int> status = program_.Wait_Exit();
  ASSERT_TRUE(status.has_value());
  Expect_Restored(*status, false, 0);
}

TEST_F(Demo, InterruptKeyAndAbortAndUncaughtExceptionRestoreTheTerminal) {
  Expect_Frame_Shown();
  program_.Send("\x03");  // Ctrl+C still interrupts in key mode
  const std::optional<int> status = program_.Wait_Exit();
  ASSERT_TRUE(status.has_value());
  Expect_Restored(*status, true, SIGINT);
  for (const char* key : {"a", "x"}) {
    Pty_Program other({VX_CONSOLE_DEMO, "24", "80"}, 24, 80);
    ASSERT_TRUE(other.Wait_For_Text("ready"));
    other.Send(key);
    const std::optional<int> ended = other.Wait_Exit();
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == SIGABRT) << key;
    EXPECT_EQ(Of(other.Settings()), Of(other.Initial_Settings())) << key;
  }
}

TEST(DemoEnds, ExitHangupAndFaultRestoreTheTerminal) {
  struct Case {
    const char* key;  // or nothing: the terminal hangs up
    bool (*ended_as_expected)(int status);
  };
  const Case cases[] = {
      {"e", [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 3; }},
      {nullptr, [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP; }},
      // The address sanitizer, when built in, reports the fault and exits instead.
      {"s", [](int status) { return WIFSIGNALED(status) ? WTERMSIG(status) == SIGSEGV : WEXITSTATUS(status) != 0; }},
      {"o", [](int status) { return WIFSIGNALED(status) ? WTERMSIG(status) == SIGSEGV : WEXITSTATUS(status) != 0; }},
  };
  for (const Case& c : cases) {
    const std::string name = c.key != nullptr ? c.key : "SIGHUP";
    Pty_Program program({VX_CONSOLE_DEMO, "24", "80"}, 24, 80);
    ASSERT_TRUE(program.Wait_For_Text("ready")) << name;
    ASSERT_EQ(Of(program.Settings()).local & (ICANON | ECHO), 0u) << name;
    if (c.key != nullptr) program.Send(c.key);
    else program.Signal(SIGHUP);
    const std::optional<int> status = program.Wait_Exit();
    ASSERT_TRUE(status.has_value()) << name;
    EXPECT_TRUE(c.ended_as_expected(*status)) << name << " status " << *status;
    EXPECT_EQ(Of(program.Settings()), Of(program.Initial_Settings())) << name;
    EXPECT_NE(program.Output().find(vx::console::Terminal_Session::Reset_String), std::string::npos) << name;
  }
}

}  // namespace
