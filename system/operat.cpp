#include "system/operat.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "system/capture_tail.hpp"

extern char** environ;

namespace vx::operat {
namespace {

constexpr std::string_view Not_Found = " : command not found.";
constexpr std::string_view Append_Capture_Name = ".tmp_file.txt";

using files::Descriptor;

// Removes the file when the run is over, whatever happened.
class Capture_File {
 public:
  Capture_File(std::string path, int fd) : path_(std::move(path)), descriptor_(fd) {}
  Capture_File(const Capture_File&) = delete;
  Capture_File& operator=(const Capture_File&) = delete;
  ~Capture_File() { ::unlink(path_.c_str()); }
  int Fd() const { return descriptor_.Fd(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  Descriptor descriptor_;
};

// Bytes of an open file from its start.
std::string Read_From_Start(int fd, const std::string& path) {
  std::string bytes;
  if (::lseek(fd, 0, SEEK_SET) < 0)
    throw errors::Io_Error(errors::System_Message("cannot read " + path, errno), errno);
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw errors::Io_Error(errors::System_Message("cannot read " + path, errno), errno);
    }
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// UTF-8 lines; a line that is not valid UTF-8 is read byte by byte. No
// output at all still gives one empty line.
std::shared_ptr<result::Unbounded_Array> Lines_Of(std::string_view bytes) {
  auto lines = std::make_shared<result::Unbounded_Array>();
  text::For_Each_Line(bytes, [&](std::string_view line) {
    try {
      lines->Append(text::From_Utf8(line));
    } catch (const errors::Data_Error&) {
      lines->Append(text::Widen(line));
    }
  });
  if (lines->Empty()) lines->Append(u"");
  return lines;
}

// Appends Output to the log at Log_Path in one write, starting a line of its
// own: only the log's last byte is read. Output ends with a line feed.
void Append_To_Log(const std::string& log_path, std::string output) {
  const int log = ::open(log_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (log >= 0) {
    const Descriptor file(log);
    struct stat status {};
    char last = '\n';
    if (::fstat(file.Fd(), &status) == 0 && status.st_size > 0 && ::pread(file.Fd(), &last, 1, status.st_size - 1) == 1 &&
        last != '\n')
      output.insert(output.begin(), '\n');
  }
  files::Append_Record(log_path, output);
}

// At least one line, as a result's Lines always holds.
result::Unbounded_Array_Access Not_Empty(result::Unbounded_Array_Access lines) {
  if (lines->Empty()) lines->Append(u"");
  return lines;
}

void Fail(result::Spawn_Result_Record& result, int error_number) {
  result.Success = false;
  result.Return_Code = error_number;
}

void Not_Found_In(result::Spawn_Result_Record& result, std::string_view program) {
  result.Lines = std::make_shared<result::Unbounded_Array>();
  result.Lines->Append(text::Widen(std::string(program) + std::string(Not_Found)));
  result.Return_Code = 127;
}

// Fills the fields every run sets; none when Program names no executable
// (the not-found line and 127) or no home directory is known (a failure).
struct Prepared {
  std::string executable;
  std::filesystem::path home;
};
std::optional<Prepared> Prepare(result::Spawn_Result_Record& result, std::string_view program,
                                const std::vector<std::string>& arguments, std::string_view capture_name) {
  result.Pid = -1;
  if (program.empty()) {
    Not_Found_In(result, program);
    return std::nullopt;
  }
  result.Program = text::Widen(program);
  result.Arguments = std::make_shared<result::Argument_List>(arguments);
  result.Success = false;
  result.Return_Code = 0;
  result.Err_To_Out = true;
  const std::optional<std::filesystem::path> home = Home_Directory();
  if (!home) {
    result.Lines = std::make_shared<result::Unbounded_Array>(1);
    Fail(result, ENOENT);
    return std::nullopt;
  }
  result.Output_File = text::Widen((*home / capture_name).string());
  const std::optional<std::string> executable = Locate_Executable(program);
  if (!executable) {
    Not_Found_In(result, program);
    return std::nullopt;
  }
  return Prepared{*executable, *home};
}

// The process groups of the running commands, read by signal handlers:
// lock-free atomics only. A command that finds no free slot still runs and
// is waited for; it only misses the signals passed on.
constexpr std::size_t Command_Slots = 64;
std::array<std::atomic<pid_t>, Command_Slots> command_groups{};
std::atomic<bool> commands_ending{false};
std::atomic<std::int64_t> ending_grace_ms{0};
// Written once when the program ends and never read, so that every later
// wait for a command wakes at once.
std::atomic<int> ending_read{-1};
std::atomic<int> ending_write{-1};

void Make_Ending_Pipe() {
  static const bool made = [] {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
      ending_read.store(ends[0]);
      ending_write.store(ends[1]);
    }
    return true;
  }();
  (void)made;
}

// A stopped command (one that read the terminal from the background, say)
// takes the signal only once it runs again.
void Signal_Group(pid_t group, int signal_number) {
  ::kill(-group, signal_number);
  ::kill(-group, SIGCONT);
}

// Whether some command got the signal.
bool Signal_Commands(int signal_number) {
  bool sent = false;
  for (const std::atomic<pid_t>& group : command_groups)
    if (const pid_t id = group.load(); id > 0) {
      Signal_Group(id, signal_number);
      sent = true;
    }
  return sent;
}

// An interrupt that came while a command was starting, before its group
// could be reached: the command gets it as soon as it can be.
std::atomic<int> pending_interrupt{0};

extern "C" void Forward_Interrupt(int signal_number) {
  const int saved_errno = errno;
  if (!Signal_Commands(signal_number)) pending_interrupt.store(signal_number);
  errno = saved_errno;
}

// A running command's place among the groups the signals reach.
class Command_Group {
 public:
  explicit Command_Group(pid_t group) : group_(group) {
    for (std::size_t i = 0; i < Command_Slots && slot_ == Command_Slots; ++i) {
      pid_t free = 0;
      if (command_groups[i].compare_exchange_strong(free, group)) slot_ = i;
    }
    // The program began to end, or was interrupted, between the start and this line.
    if (commands_ending.load()) Signal_Group(group_, SIGTERM);
    if (const int interrupt = pending_interrupt.exchange(0); interrupt != 0) Signal_Group(group_, interrupt);
  }
  Command_Group(const Command_Group&) = delete;
  Command_Group& operator=(const Command_Group&) = delete;
  ~Command_Group() { Release(); }
  // Before the command is reaped, while its number cannot be anyone else's.
  void Release() {
    if (slot_ < Command_Slots) command_groups[slot_].store(0);
    slot_ = Command_Slots;
  }

 private:
  pid_t group_;
  std::size_t slot_ = Command_Slots;
};

// Waits for the command to end, without reaping it; once the program ends,
// SIGKILL follows the SIGTERM after the grace. False when the wait failed
// (Error tells why).
bool Await_Command(pid_t pid, int& error) {
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  std::optional<std::chrono::steady_clock::time_point> kill_at;
  bool killed = false;
  bool ended = false;
  while (!ended) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (info.si_pid == pid) {
      ended = true;
      break;
    }
    if (commands_ending.load() && !kill_at)
      kill_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(ending_grace_ms.load());
    int timeout = -1;
    if (kill_at && !killed) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*kill_at - std::chrono::steady_clock::now()).count();
      if (left <= 0) {
        ::kill(-pid, SIGKILL);
        killed = true;
      } else {
        timeout = static_cast<int>(left);
      }
    }
    // Without a process descriptor (an old kernel), a look every few milliseconds.
    if (pidfd < 0) timeout = timeout < 0 ? 10 : std::min(timeout, 10);
    pollfd ready[2] = {{pidfd, POLLIN, 0}, {kill_at ? -1 : ending_read.load(), POLLIN, 0}};
    ::poll(ready, 2, timeout);
  }
  if (pidfd >= 0) ::close(pidfd);
  return ended;
}

struct Run_Outcome {
  pid_t started = -1;
  pid_t waited = -1;
  // Exit status, 128 + signal number, or the error number of a failed start or wait.
  int code = 0;
  bool ran = false;
};

class Spawn_Setup {
 public:
  explicit Spawn_Setup(int output_fd, const std::optional<std::filesystem::path>& working_directory = {}) {
    ::posix_spawn_file_actions_init(&actions_);
    if (working_directory) ::posix_spawn_file_actions_addchdir_np(&actions_, working_directory->c_str());
    ::posix_spawnattr_init(&attributes_);
    // The output goes to 1 and 2 before 0 is reopened, in case the capture itself is 0.
    ::posix_spawn_file_actions_adddup2(&actions_, output_fd, 1);
    ::posix_spawn_file_actions_adddup2(&actions_, output_fd, 2);
    ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    // Descriptors that other threads opened without O_CLOEXEC stay ours.
    ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    // The child starts with the signal state of a fresh program, not the one
    // our threads arranged for themselves.
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    // A group of its own: the signals meant for the command reach all it
    // starts, and the terminal's keys reach the program first.
    ::posix_spawnattr_setpgroup(&attributes_, 0);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  Spawn_Setup(const Spawn_Setup&) = delete;
  Spawn_Setup& operator=(const Spawn_Setup&) = delete;
  ~Spawn_Setup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

Run_Outcome Run(const std::string& executable, std::string_view program, const std::vector<std::string>& arguments,
                int output_fd, const std::optional<std::filesystem::path>& working_directory = {}) {
  const Interrupts_Forwarded interrupts;
  Make_Ending_Pipe();
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.emplace_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  Run_Outcome outcome;
  const Spawn_Setup setup(output_fd, working_directory);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, executable.c_str(), setup.Actions(), setup.Attributes(), argv.data(), environ);
  if (error != 0) {
    outcome.code = error;
    return outcome;
  }
  outcome.started = pid;
  Command_Group group(pid);
  int wait_error = 0;
  const bool ended = Await_Command(pid, wait_error);
  group.Release();
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (!ended && wait_error != 0) {
    outcome.code = wait_error;
    return outcome;
  }
  if (waited < 0) {
    outcome.code = errno;
    return outcome;
  }
  outcome.waited = waited;
  outcome.ran = true;
  if (WIFEXITED(status)) outcome.code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) outcome.code = 128 + WTERMSIG(status);
  return outcome;
}

// Each piece of the log ends with a line feed, so the next one starts a line.
void End_Line(std::string& log) {
  if (!log.empty() && log.back() != '\n') log += '\n';
}

std::mutex& Interrupts_Lock() {
  static std::mutex lock;
  return lock;
}
int interrupt_guards = 0;
struct sigaction previous_interrupt {};
struct sigaction previous_quit {};

std::mutex& Append_Lock() {
  static std::mutex lock;
  return lock;
}

// Runs a program of the logged forms into a capture file of its own, so
// that runs of several modes go on side by side; its output, or nothing
// (Result failed) when no capture file could be made.
std::optional<std::string> Run_Captured(result::Spawn_Result_Record& result, const Prepared& prepared,
                                        std::string_view program, const std::vector<std::string>& arguments,
                                        const std::optional<std::filesystem::path>& working_directory) {
  std::string capture_path = (prepared.home / Append_Capture_Name).string() + ".XXXXXX";
  const int fd = ::mkostemp(capture_path.data(), O_CLOEXEC);
  if (fd < 0) {
    Fail(result, errno);
    return std::nullopt;
  }
  const Capture_File capture(capture_path, fd);
  const Run_Outcome outcome = Run(prepared.executable, program, arguments, capture.Fd(), working_directory);
  result.Pid = outcome.ran ? outcome.waited : outcome.started;
  result.Success = outcome.ran && outcome.code == 0;
  result.Return_Code = outcome.code;
  return Read_From_Start(capture.Fd(), capture.Path());
}

result::Spawn_Result_Record From_Text(std::string_view command, std::string_view name,
                                      result::Spawn_Result_Record (*run)(std::string_view,
                                                                         const std::vector<std::string>&,
                                                                         std::string_view)) {
  std::vector<std::string> words = Split_Words(command);
  if (words.empty()) return run({}, {}, name);
  std::vector<std::string> arguments;
  arguments.reserve(words.size() - 1);
  for (std::size_t i = 1; i < words.size(); ++i) arguments.push_back(Unquote(words[i]));
  return run(words.front(), arguments, name);
}

bool Is_Executable_File(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

result::Unbounded_Array_Access Output_Tail(std::string_view bytes) {
  if (bytes.size() > Kept_Output_Bytes) {
    const std::size_t cut = bytes.size() - Kept_Output_Bytes;
    const bool at_line_start = bytes[cut - 1] == '\n';
    bytes.remove_prefix(cut);
    // The line cut in two is left out, unless it is the only one.
    if (!at_line_start) {
      const std::size_t end = bytes.find('\n');
      if (end != std::string_view::npos && end + 1 < bytes.size()) bytes.remove_prefix(end + 1);
    }
  }
  auto lines = std::make_shared<result::Unbounded_Array>();
  if (bytes.empty()) return lines;
  lines = Lines_Of(bytes);
  Keep_Output_Tail(*lines);
  return lines;
}

result::Unbounded_Array_Access Read_Output_Tail(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::make_shared<result::Unbounded_Array>();
    throw errors::Io_Error(errors::System_Message("cannot open " + path.string(), errno), errno);
  }
  const Descriptor file(fd);
  struct stat status {};
  if (::fstat(file.Fd(), &status) != 0)
    throw errors::Io_Error(errors::System_Message("cannot read " + path.string(), errno), errno);
  // The byte before the kept end tells whether it starts a line.
  const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
  const std::size_t from = size > Kept_Output_Bytes ? size - Kept_Output_Bytes - 1 : 0;
  std::string bytes(size - from, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(file.Fd(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(from + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw errors::Io_Error(errors::System_Message("cannot read " + path.string(), errno), errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return Output_Tail(bytes);
}

void Keep_Output_Tail(result::Unbounded_Array& lines) {
  int drop = std::max(0, lines.Length() - Kept_Output_Lines);
  // Code units kept, counted from the end.
  std::size_t units = 0;
  for (int i = lines.Last(); i > drop; --i) {
    units += lines[i].size();
    if (units > Kept_Output_Bytes && i < lines.Last()) {
      drop = i;
      break;
    }
  }
  lines.Drop_First(drop);
}

Interrupts_Forwarded::Interrupts_Forwarded() {
  const std::lock_guard<std::mutex> hold(Interrupts_Lock());
  if (interrupt_guards++ > 0) return;
  struct sigaction forward {};
  forward.sa_handler = Forward_Interrupt;
  ::sigemptyset(&forward.sa_mask);
  forward.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &forward, &previous_interrupt);
  ::sigaction(SIGQUIT, &forward, &previous_quit);
}

Interrupts_Forwarded::~Interrupts_Forwarded() {
  const std::lock_guard<std::mutex> hold(Interrupts_Lock());
  if (--interrupt_guards > 0) return;
  ::sigaction(SIGINT, &previous_interrupt, nullptr);
  pending_interrupt.store(0);
  ::sigaction(SIGQUIT, &previous_quit, nullptr);
}

void End_Commands(std::chrono::milliseconds grace) {
  ending_grace_ms.store(grace.count());
  commands_ending.store(true);
  Signal_Commands(SIGTERM);
  if (const int fd = ending_write.load(); fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
}

std::vector<std::string> Split_Words(std::string_view command) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = command.size();
  while (i < n) {
    while (i < n && command[i] == ' ') ++i;
    if (i >= n) break;
    std::string word;
    const bool quoted = command[i] == '"';
    if (quoted) word += command[i++];
    while (i < n) {
      const char c = command[i];
      // Inside a quoted stretch a backslash only makes a double quote
      // ordinary and is kept before anything else: the stretch is a script
      // for the shell, whose own quoting must reach it whole.
      if (c == '\\' && (!quoted || (i + 1 < n && command[i + 1] == '"'))) {
        if (i + 1 < n) word += command[i + 1];
        i += 2;
        continue;
      }
      if (!quoted && c == ' ') break;
      word += c;
      ++i;
      if (quoted && c == '"') break;
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::optional<std::string> Locate_Executable(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::string wanted(name);
  if (wanted.front() == '/') {
    if (Is_Executable_File(wanted)) return wanted;
    return std::nullopt;
  }
  if (wanted.find('/') != std::string::npos && Is_Executable_File(wanted)) return wanted;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  const std::string_view directories(path);
  std::size_t start = 0;
  while (start <= directories.size()) {
    std::size_t end = directories.find(':', start);
    if (end == std::string_view::npos) end = directories.size();
    const std::string_view directory = directories.substr(start, end - start);
    if (!directory.empty()) {
      std::string candidate(directory);
      if (candidate.back() != '/') candidate += '/';
      candidate += wanted;
      if (Is_Executable_File(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> Home_Directory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return std::filesystem::path(home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || *found->pw_dir == '\0')
    return std::nullopt;
  return std::filesystem::path(found->pw_dir);
}

result::Spawn_Result_Record Execute_Program(std::string_view program, const std::vector<std::string>& arguments,
                                            std::string_view output_name,
                                            const std::optional<std::filesystem::path>& working_directory) {
  return Execute_Program(program, arguments, output_name, working_directory, Progress{});
}

result::Spawn_Result_Record Execute_Program(std::string_view program, const std::vector<std::string>& arguments,
                                            std::string_view output_name,
                                            const std::optional<std::filesystem::path>& working_directory,
                                            const Progress& progress) {
  result::Spawn_Result_Record result;
  const std::optional<Prepared> prepared = Prepare(result, program, arguments, output_name);
  if (!prepared) return result;
  result.Lines = std::make_shared<result::Unbounded_Array>(1);
  // A file of this run's own, so that a log or another run of the same name is never touched.
  std::string name = (prepared->home / output_name).string() + ".XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    Fail(result, errno);
    return result;
  }
  const Capture_File capture(name, fd);
  result.Output_File = text::Widen(name);
  const Run_Outcome outcome = [&] {
    std::optional<capture_tail::Capture_Tail> tail;
    if (progress.Show) tail.emplace(capture.Fd(), progress.Show, progress.Period);
    return Run(prepared->executable, program, arguments, capture.Fd(), working_directory);
  }();
  result.Return_Code = outcome.code;
  if (!outcome.ran) return result;
  result.Lines = Lines_Of(Read_From_Start(capture.Fd(), capture.Path()));
  result.Success = true;
  return result;
}

result::Spawn_Result_Record Execute_Append_Program(std::string_view program,
                                                   const std::vector<std::string>& arguments,
                                                   std::string_view log_name,
                                                   const std::optional<std::filesystem::path>& working_directory) {
  result::Spawn_Result_Record result;
  const std::optional<Prepared> prepared = Prepare(result, program, arguments, Append_Capture_Name);
  if (!prepared) return result;
  const std::string log_path = (prepared->home / log_name).string();
  // Only the update of the shared log is taken in turn.
  std::optional<std::string> output = Run_Captured(result, *prepared, program, arguments, working_directory);
  const std::lock_guard<std::mutex> hold(Append_Lock());
  if (output) {
    End_Line(*output);
    Append_To_Log(log_path, std::move(*output));
  }
  try {
    result.Lines = Not_Empty(Read_Output_Tail(log_path));
  } catch (const errors::Io_Error&) {
    // The log as it stands, when it can be read at all.
    if (output) throw;
    result.Lines = Not_Empty(std::make_shared<result::Unbounded_Array>());
  }
  return result;
}

result::Spawn_Result_Record Execute_Append_New_Program(std::string_view program,
                                                       const std::vector<std::string>& arguments,
                                                       std::string_view log_name,
                                                       const std::optional<std::filesystem::path>& working_directory) {
  result::Spawn_Result_Record result;
  const std::optional<Prepared> prepared = Prepare(result, program, arguments, Append_Capture_Name);
  if (!prepared) return result;
  result.Lines = std::make_shared<result::Unbounded_Array>();
  const std::string log_path = (prepared->home / log_name).string();
  std::optional<std::string> captured = Run_Captured(result, *prepared, program, arguments, working_directory);
  if (!captured) return result;
  std::string output = std::move(*captured);
  if (output.empty()) {
    // The log exists after every run, as with the whole-log form.
    files::Append_Record(log_path, {});
    return result;
  }
  End_Line(output);
  result.Lines = Output_Tail(output);
  const std::lock_guard<std::mutex> hold(Append_Lock());
  Append_To_Log(log_path, std::move(output));
  return result;
}

result::Spawn_Result_Record Execute(std::string_view command, std::string_view output_name) {
  return From_Text(command, output_name,
                   [](std::string_view program, const std::vector<std::string>& arguments, std::string_view name) {
                     return Execute_Program(program, arguments, name);
                   });
}

result::Spawn_Result_Record Execute_Append(std::string_view command, std::string_view log_name) {
  return From_Text(command, log_name,
                   [](std::string_view program, const std::vector<std::string>& arguments, std::string_view name) {
                     return Execute_Append_Program(program, arguments, name);
                   });
}

}  // namespace vx::operat
