#include "console/terminal_session.hpp"

#include <sys/ioctl.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <array>
#include <atomic>
#include <cerrno>

#include "console/input_source.hpp"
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
// The modes in use, put back when the program continues after a stop. Two
// copies, so that a handler never reads one being written.
termios current_settings[2]{};
volatile std::sig_atomic_t current_index = -1;
std::atomic<unsigned> redraw_requests{0};
std::atomic<unsigned> continues{0};  // SIGCONTs handled
constexpr int Continue_Wait_Milliseconds = 50;

constexpr std::array<int, 10> Handled_Signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                                 SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS};
std::array<struct sigaction, Handled_Signals.size()> previous_actions{};
std::array<bool, Handled_Signals.size()> installed{};

void Write_Reset() {
  const std::size_t length = std::strlen(Terminal_Session::Reset_String);
  const char* bytes = Terminal_Session::Reset_String;
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(restore_output, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

// Async-signal-safe only: write, tcsetattr, sigaction, raise, nanosleep.
void Restore_From_Signal() {
  if (session_active == 0) return;
  session_active = 0;
  Write_Reset();
  if (restore_terminal != 0) ::tcsetattr(restore_input, TCSANOW, &restore_settings);
}

void Resume_Screen(bool our_modes) {
  if (our_modes && session_active != 0 && restore_terminal != 0 && current_index >= 0)
    ::tcsetattr(restore_input, TCSANOW, &current_settings[current_index]);
  redraw_requests.fetch_add(1);
  // The keyboard reader sleeps between keys: the redraw must not wait for one.
  Wake_Reader();
}

// Ctrl+Z: the terminal as the user had it while the program is stopped.
extern "C" void Restore_And_Stop(int) {
  const int saved_errno = errno;
  if (session_active != 0) {
    Write_Reset();
    if (restore_terminal != 0) ::tcsetattr(restore_input, TCSANOW, &restore_settings);
  }
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  const unsigned continued = continues.load();
  ::sigaction(SIGTSTP, &stop, &ours);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
  // Here once continued, or at once when there was no stop: the terminal
  // does not stop a job whose group has lost its shell, and a continue sent
  // between the restore and the stop is lost to the stop. Either way the
  // program runs on, so its modes and its screen come back here. After a
  // real stop the continue's handler does that, maybe on another thread and
  // a moment later: it is given that moment, so as not to redraw twice.
  for (int waited = 0; waited < Continue_Wait_Milliseconds && continues.load() == continued; ++waited) {
    const timespec millisecond{0, 1'000'000};
    ::nanosleep(&millisecond, nullptr);
  }
  if (continues.load() == continued) Resume_Screen(true);
  errno = saved_errno;
}

// After a stop, our modes again; after a resize too, a whole redraw.
extern "C" void Continue_Or_Resize(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGCONT) continues.fetch_add(1);
  Resume_Screen(signal_number == SIGCONT);
  errno = saved_errno;
}

// Set before the handler that calls it is installed.
void (*volatile interrupt_also)(int) = nullptr;

extern "C" void Interrupt_From_Signal(int signal_number) {
  const int saved_errno = errno;
  if (interrupt_also != nullptr) interrupt_also(signal_number);
  Interrupt_Input(signal_number);
  errno = saved_errno;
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

constexpr std::array<int, 3> Job_Signals = {SIGTSTP, SIGCONT, SIGWINCH};
std::array<struct sigaction, Job_Signals.size()> previous_job_actions{};
std::array<bool, Job_Signals.size()> job_installed{};

void Install_Job_Handlers() {
  for (std::size_t i = 0; i < Job_Signals.size(); ++i) {
    struct sigaction previous {};
    ::sigaction(Job_Signals[i], nullptr, &previous);
    job_installed[i] = previous.sa_handler != SIG_IGN;
    if (!job_installed[i]) continue;
    previous_job_actions[i] = previous;
    struct sigaction action {};
    action.sa_handler = Job_Signals[i] == SIGTSTP ? Restore_And_Stop : Continue_Or_Resize;
    sigemptyset(&action.sa_mask);
    // The stop raised inside the handler must not wait for its end.
    action.sa_flags = SA_RESTART | SA_ONSTACK | (Job_Signals[i] == SIGTSTP ? SA_NODEFER : 0);
    ::sigaction(Job_Signals[i], &action, nullptr);
  }
}

void Remove_Handlers() {
  for (std::size_t i = 0; i < Job_Signals.size(); ++i)
    if (job_installed[i]) ::sigaction(Job_Signals[i], &previous_job_actions[i], nullptr);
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
  current_index = -1;
  Install_Handlers();
  if (is_terminal_) Install_Job_Handlers();
}

void Terminal_Session::Halt_On_Signals(void (*also)(int)) {
  Prepare_Input_Interrupt();
  interrupt_also = also;
  struct sigaction action {};
  action.sa_handler = Interrupt_From_Signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_ONSTACK;
  for (std::size_t i = 0; i < Handled_Signals.size(); ++i) {
    const int number = Handled_Signals[i];
    if (installed[i] && (number == SIGINT || number == SIGTERM || number == SIGHUP || number == SIGQUIT))
      ::sigaction(number, &action, nullptr);
  }
}

unsigned Terminal_Session::Redraw_Requests() { return redraw_requests.load(); }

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
    Set_Line_Echo(false);
  }
  Remove_Handlers();
  interrupt_also = nullptr;
}

void Terminal_Session::Apply(const termios& settings) {
  if (!is_terminal_) return;
  const int next = current_index == 0 ? 1 : 0;
  current_settings[next] = settings;
  current_index = next;
  // A terminal that is gone (hung up) takes no settings: nothing to do.
  while (::tcsetattr(input_, TCSADRAIN, &settings) != 0 && errno == EINTR) {
  }
}

void Terminal_Session::Key_Mode() {
  Set_Line_Echo(false);
  const bool editing_lines = current_index < 0 && (saved_.c_lflag & ICANON) != 0;
  Apply(Keys_Settings());
  int typed = 0;
  if (is_terminal_ && editing_lines && ::ioctl(input_, FIONREAD, &typed) == 0) Typed_While_Editing_Lines(input_, typed);
}

termios Terminal_Session::Keys_Settings() const {
  termios settings = saved_;
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  settings.c_iflag |= ICRNL;
  // Ctrl+S and Ctrl+Q are keys of the modes, not a frozen screen.
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

void Terminal_Session::Line_Mode() {
  // The terminal stays in key mode: a switch to its own line mode would turn
  // a Ctrl+D typed ahead into a character of the next line.
  Apply(Keys_Settings());
  Set_Line_Echo(is_terminal_);
}

}  // namespace vx::console
