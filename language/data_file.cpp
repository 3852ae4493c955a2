#include "language/data_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/errors.hpp"

namespace vx::data_file {

namespace {
// Closes the descriptor whatever way the read ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Fd() const { return fd_; }

 private:
  int fd_;
};
}  // namespace

std::string Read_Whole(const std::filesystem::path& path, std::string_view shown) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Fd() < 0)
    throw errors::Name_Error(errors::System_Message(std::string(shown) + ": cannot open", errno));
  struct stat status {};
  if (::fstat(file.Fd(), &status) != 0)
    throw errors::Io_Error(errors::System_Message(std::string(shown) + ": cannot read", errno), errno);
  if (!S_ISREG(status.st_mode)) throw errors::Use_Error(std::string(shown) + ": not a regular file");
  // Sized from the file, grown if it grows while we read; read until end of file.
  std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(file.Fd(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw errors::Io_Error(errors::System_Message(std::string(shown) + ": cannot read", errno), errno);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

std::string Where(std::string_view shown, std::size_t line, std::string_view what) {
  std::string message(shown);
  message += ':';
  message += std::to_string(line);
  message += ": ";
  message += what;
  return message;
}

}  // namespace vx::data_file
