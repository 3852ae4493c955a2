#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/screen.hpp"

namespace vx::test {

// A program run under a pseudo-terminal of a given size, as a person at a
// terminal would run it: TERM as given, LANG=C.UTF-8, and a temporary
// directory of its own as HOME and working directory. Its output feeds an
// emulator; tests send keys and wait, up to a deadline, for the screen they
// expect. The program is killed, if still running, when the object ends.
class Pty_Program {
 public:
  using Clock = std::chrono::steady_clock;
  // Catches a hang, not a slow start: under the sanitizers, with the suite's
  // programs side by side, a start alone has taken more than ten seconds.
  static constexpr std::chrono::milliseconds Default_Deadline{30'000};

  Pty_Program(std::vector<std::string> argv, int lines, int columns, std::string term = "xterm-256color");
  Pty_Program(const Pty_Program&) = delete;
  Pty_Program& operator=(const Pty_Program&) = delete;
  ~Pty_Program();

  // Keys as the terminal would send them ("\r" for Enter, "\x1b[A" for Up).
  void Send(std::string_view keys);
  void Signal(int signal_number);
  // Closes the terminal, as a person closes its window: the program gets a
  // hangup, and nothing more is read from it or sent to it.
  void Hang_Up();

  // Reads the program's output until Predicate holds on the screen or the
  // deadline passes; tells whether it held.
  bool Wait_For(const std::function<bool(const Screen&)>& predicate,
                std::chrono::milliseconds deadline = Default_Deadline);
  // Some row shows Text (UTF-8).
  bool Wait_For_Text(std::string_view text, std::chrono::milliseconds deadline = Default_Deadline);
  // The program's wait status once it has ended (its output read to the
  // last byte), or nothing when it is still running at the deadline.
  std::optional<int> Wait_Exit(std::chrono::milliseconds deadline = Default_Deadline);

  const Screen& Shown() const { return screen_; }
  // Every byte the program wrote.
  const std::string& Output() const { return output_; }
  // The terminal's settings as the program left them, and as they were given.
  termios Settings() const;
  const termios& Initial_Settings() const { return initial_; }
  const std::filesystem::path& Home() const { return home_; }
  pid_t Pid() const { return pid_; }

 private:
  // Reads what is waiting, waiting at most Timeout for the first byte.
  void Pump(std::chrono::milliseconds timeout);
  Screen screen_;
  std::filesystem::path home_;
  termios initial_{};
  int master_ = -1;
  int slave_ = -1;  // kept open so the terminal and its settings outlive the program
  int pidfd_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string output_;
};

}  // namespace vx::test
