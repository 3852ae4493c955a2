#include "console/terminal_session.hpp"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <array>
#include <cerrno>

#include "console/output_sink.hpp"
#include "core/errors.hpp"

namespace vx::console {

namespace {

// State the signal handler reads: written before the handlers are installed
// and cleared after they are removed.
termios restore_settings{};
int restore_input = -1;
int restore_output = -1;
volatile std::sig_atomic_t restore_terminal = 0;  // settings to put back
volatile std::sig_atomic_t session_active = 0;

constexpr std::array<int, 10> Handled_Signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                                 SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS};
std::array<struct sigaction, Handled_Signals.size()> previous_actions{};
std::array<bool, Handled_Signals.size()> installed{};

// Async-signal-safe only: write, tcsetattr, sigaction, raise.
void Restore_From_Signal() {
  if (session_active == 0) return;
  session_active = 0;
  const std::size_t length = std::strlen(Terminal_Session::Reset_String);
  const char* bytes = Terminal_Session::Reset_String;
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(restore_output, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (restore_terminal != 0) ::tcsetattr(restore_input, TCSANOW, &restore_settings);
}

extern "C" void Restore_And_Reraise(int signal_number) {
  const int saved_errno = errno;
  Restore_From_Signal();
  // The signal goes on to what handled it before (the default: the end).
  for (std::size_t i = 0; i < Handled_Signals.size(); ++i)
    if (Handled_Signals[i] == signal_number) ::sigaction(signal_number, &previous_actions[i], nullptr);
  ::raise(signal_number);
  errno = saved_errno;
}

extern "C" void Restore_At_Exit() { Restore_From_Signal(); }

// A stack of its own for the handler, so a SIGSEGV from a stack overflow in
// the session's thread can still put the terminal back.
void Install_Signal_Stack() {
  alignas(16) static char signal_stack[64 * 1024];
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t stack{};
  stack.ss_sp = signal_stack;
  stack.ss_size = sizeof signal_stack;
  ::sigaltstack(&stack, nullptr);
}

void Install_Handlers() {
  Install_Signal_Stack();
  struct sigaction action {};
  action.sa_handler = Restore_And_Reraise;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NODEFER | SA_ONSTACK;
  for (std::size_t i = 0; i < Handled_Signals.size(); ++i) {
    struct sigaction previous {};
    ::sigaction(Handled_Signals[i], nullptr, &previous);
    installed[i] = previous.sa_handler != SIG_IGN;  // an ignored signal stays ignored
    if (!installed[i]) continue;
    previous_actions[i] = previous;
    ::sigaction(Handled_Signals[i], &action, nullptr);
  }
}

void Remove_Handlers() {
  for (std::size_t i = 0; i < Handled_Signals.size(); ++i)
    if (installed[i]) ::sigaction(Handled_Signals[i], &previous_actions[i], nullptr);
}

}  // namespace

Terminal_Session::Terminal_Session(int input, int output) : input_(input), output_(output) {
  if (session_active != 0) throw errors::Use_Error("a terminal session is already active");
  is_terminal_ = ::isatty(input) == 1 && ::tcgetattr(input, &saved_) == 0;
  restore_settings = saved_;
  restore_input = input;
  restore_output = output;
  restore_terminal = is_terminal_ ? 1 : 0;
  static const bool at_exit_registered = std::atexit(Restore_At_Exit) == 0;
  (void)at_exit_registered;
  session_active = 1;
  Install_Handlers();
}

Terminal_Session::~Terminal_Session() {
  // The handlers stay until the terminal is back, so no signal finds it half restored.
  if (session_active != 0) {
    try {
      Fd_Sink sink(output_);
      Frame frame;
      frame.Bytes(Reset_String).Send(sink);
    } catch (const errors::Io_Error&) {
      // The output is gone; the settings still go back.
    }
    if (is_terminal_) ::tcsetattr(input_, TCSADRAIN, &saved_);
    session_active = 0;
  }
  Remove_Handlers();
}

void Terminal_Session::Apply(const termios& settings) {
  if (!is_terminal_) return;
  while (::tcsetattr(input_, TCSADRAIN, &settings) != 0) {
    if (errno == EINTR) continue;
    throw errors::Io_Error(errors::System_Message("terminal settings", errno), errno);
  }
}

void Terminal_Session::Key_Mode() {
  termios settings = saved_;
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  settings.c_iflag |= ICRNL;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  Apply(settings);
}

void Terminal_Session::Line_Mode() {
  termios settings = saved_;
  settings.c_lflag |= ICANON | ECHO;
  settings.c_iflag |= ICRNL;
  Apply(settings);
}

}  // namespace vx::console
