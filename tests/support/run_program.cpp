/*
 * Runs a program to its end with its outputs sent to two temporary files, then reads both back.
 * Arguments, environment and files are prepared before the fork, which leaves the child only
 * system calls to make. The parent waits without a deadline.
 */
#include "tests/support/run_program.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/child_environment.hpp"
#include "tests/support/temp_home.hpp"

namespace vx::test {
namespace {

// Outputs go to files, not pipes, so a chatty program never blocks on a full pipe.
class Capture_File {
 public:
  Capture_File() {
    name_ = (std::filesystem::temp_directory_path() / "vx-run-XXXXXX").string();
    // mkstemp creates the file and writes its final name over the X's in name_, which Contents and
    // the destructor then use.
    fd_ = ::mkstemp(name_.data());
    if (fd_ < 0) throw std::runtime_error("mkstemp failed");
  }
  Capture_File(const Capture_File&) = delete;
  Capture_File& operator=(const Capture_File&) = delete;
  ~Capture_File() {
    ::close(fd_);
    ::unlink(name_.c_str());
  }
  int Fd() const { return fd_; }
  std::string Contents() const { return Read_File(name_); }

 private:
  std::string name_;
  int fd_ = -1;
};

}  // namespace

Program_Result Run_Program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::optional<std::string>>& environment) {
  Capture_File out;
  Capture_File err;
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const Child_Environment child_environment(environment);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Reading from /dev/null gives end of file at once, so a program that reads its input does not
    // wait for the tester's keyboard.
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out.Fd(), 1);
    ::dup2(err.Fd(), 2);
    ::execve(argv[0], argv.data(), child_environment.Entries());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  Program_Result result;
  result.Out = out.Contents();
  result.Err = err.Contents();
  // An exit with 3 gives 3, a death by SIGKILL gives -1, and a program that could not be executed
  // gives 127.
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace vx::test
