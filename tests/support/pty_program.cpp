/*
 * Starts a program on a pseudo-terminal and holds both ends of it in the parent. Output takes one
 * path: Pump reads the master, appends the bytes to output_, feeds them to the screen and sends
 * the emulator's answers back, so a program that asks for the cursor position gets its reply. Pump
 * runs only inside the waits and Hang_Up; between those calls the screen stands still. status_ is
 * set once, by the waitpid that reaps the child.
 */
#include "tests/support/pty_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "tests/support/child_environment.hpp"

namespace vx::test {

namespace {

[[noreturn]] void Fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// The settings a fresh terminal starts with.
termios Fresh_Settings() {
  int master = -1;
  int slave = -1;
  // This pair lives only long enough to read the settings a new terminal gets from the system.
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) Fail("openpty");
  termios settings{};
  const int got = ::tcgetattr(slave, &settings);
  ::close(master);
  ::close(slave);
  if (got != 0) Fail("tcgetattr");
  return settings;
}

}  // namespace

Pty_Program::Pty_Program(std::vector<std::string> argv, int lines, int columns, std::string term)
    : screen_(lines, columns) {
  if (argv.empty()) throw std::invalid_argument("no program");
  std::string pattern = (std::filesystem::temp_directory_path() / "vx-pty-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
  home_ = pattern;
  initial_ = Fresh_Settings();
  winsize size{};
  size.ws_row = static_cast<unsigned short>(lines);
  size.ws_col = static_cast<unsigned short>(columns);
  std::vector<char*> args;
  // The pointers refer to argv's own strings and are gathered before the fork, so the child need
  // not allocate.
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  const std::string home = home_.string();
  const Child_Environment environment({{"TERM", term},
                                       {"LANG", "C.UTF-8"},
                                       {"LC_ALL", std::nullopt},
                                       {"LINES", std::nullopt},
                                       {"COLUMNS", std::nullopt},
                                       {"HOME", home}});

  pid_ = ::forkpty(&master_, nullptr, &initial_, &size);
  if (pid_ < 0) Fail("forkpty");
  if (pid_ == 0) {
    // The child leaves by _exit, so the parent's exit handlers and buffered streams are not run
    // twice. A failed exec shows in Wait_Exit as wait status 32512, from which WEXITSTATUS gives
    // 127.
    if (::chdir(home.c_str()) != 0) ::_exit(126);
    ::execve(args[0], args.data(), environment.Entries());
    ::_exit(127);
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  // O_NOCTTY keeps this terminal from becoming the controlling terminal of the test process
  // itself.
  slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

Pty_Program::~Pty_Program() {
  // Once reaped, the number in pid_ may belong to another process, so it is signalled only while
  // status_ is empty. The wait then leaves no zombie behind.
  if (!status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (pidfd_ >= 0) ::close(pidfd_);
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

void Pty_Program::Send(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("write to the terminal");
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Pty_Program::Signal(int signal_number) {
  if (!status_) ::kill(pid_, signal_number);
}

void Pty_Program::Hang_Up() {
  // Output already waiting is kept before the ends close. With master_ at -1, Pump returns at once
  // and poll skips that entry, so Wait_Exit still works afterwards.
  Pump(std::chrono::milliseconds(0));
  for (int* fd : {&slave_, &master_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void Pty_Program::Pump(std::chrono::milliseconds timeout) {
  if (master_ < 0) return;
  pollfd ready{master_, POLLIN, 0};
  int wait_ms = static_cast<int>(timeout.count());
  for (;;) {
    const int n = ::poll(&ready, 1, wait_ms);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || (ready.revents & POLLIN) == 0) return;
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) return;
    output_.append(buffer, static_cast<std::size_t>(got));
    screen_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    const std::string answers = screen_.Take_Answers();
    if (!answers.empty()) Send(answers);
    wait_ms = 0;  // then only what is already waiting
  }
}

bool Pty_Program::Wait_For(const std::function<bool(const Screen&)>& predicate, std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  for (;;) {
    // Pumping comes before the test, so even a deadline of 0 sees output that is already waiting,
    // and the predicate gets one more look after the last wait.
    Pump(std::chrono::milliseconds(0));
    if (predicate(screen_)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return false;
    Pump(left);
  }
}

bool Pty_Program::Wait_For_Text(std::string_view text, std::chrono::milliseconds deadline) {
  return Wait_For(
      [&](const Screen& screen) {
        for (int line = 1; line <= screen.Lines(); ++line)
          if (screen.Row(line).find(text) != std::string::npos) return true;
        return false;
      },
      deadline);
}

std::optional<int> Pty_Program::Wait_Exit(std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  while (!status_) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      status_ = status;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    // Wake on output or on the program's end, whichever comes first.
    pollfd ready[2] = {{master_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
    // Without a pidfd nothing wakes poll when the program ends silently, so the wait is cut into
    // slices: with 50 ms left it sleeps at most 20 ms before asking waitpid again.
    const nfds_t count = pidfd_ >= 0 ? 2 : 1;
    const auto slice = pidfd_ >= 0 ? left : std::min(left, std::chrono::milliseconds(20));
    if (::poll(ready, count, static_cast<int>(slice.count())) > 0 && (ready[0].revents & POLLIN) != 0)
      Pump(std::chrono::milliseconds(0));
  }
  // The program may have written between the last read and its end; those bytes are still in the
  // terminal.
  Pump(std::chrono::milliseconds(0));
  return status_;
}

termios Pty_Program::Settings() const {
  termios settings{};
  if (::tcgetattr(slave_ >= 0 ? slave_ : master_, &settings) != 0) Fail("tcgetattr");
  return settings;
}

}  // namespace vx::test
