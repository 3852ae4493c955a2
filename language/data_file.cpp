#include "language/data_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/errors.hpp"
#include "core/files.hpp"

namespace vx::data_file {

namespace {
using files::Descriptor;

// A piece fits the processor's cache, and its pages are few: the first touch
// of a fresh page costs more than a read.
constexpr std::size_t Piece = std::size_t{64} << 10;

// An open regular file and its size then, or the error that names it.
struct Opened {
  int fd;
  std::size_t size;
};
Opened Open_Regular(const std::filesystem::path& path, std::string_view shown) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw errors::Name_Error(errors::System_Message("cannot open " + std::string(shown), errno));
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int saved = errno;
    ::close(fd);
    throw errors::Io_Error(errors::System_Message("cannot read " + std::string(shown), saved), saved);
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    throw errors::Use_Error(std::string(shown) + " is not a regular file");
  }
  return {fd, static_cast<std::size_t>(status.st_size)};
}
}  // namespace

std::string Read_Whole(const std::filesystem::path& path, std::string_view shown) {
  const Opened opened = Open_Regular(path, shown);
  const Descriptor file(opened.fd);
  // Sized from the file, grown if it grows while we read; read until end of file.
  std::string bytes(opened.size + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(file.Fd(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw errors::Io_Error(errors::System_Message("cannot read " + std::string(shown), errno), errno);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

Line_Reader::Line_Reader(const std::filesystem::path& path, std::string_view shown) : shown_(shown) {
  const Opened opened = Open_Regular(path, shown);
  fd_ = opened.fd;
  opened_size_ = opened.size;
  buffer_.resize(Piece);
}

Line_Reader::~Line_Reader() { ::close(fd_); }

void Line_Reader::Fill() {
  // Keep the unfinished line at the front; a line longer than the buffer grows it.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw errors::Io_Error(errors::System_Message("cannot read " + shown_, errno), errno);
    }
    if (n == 0) at_end_ = true;
    end_ += static_cast<std::size_t>(n);
    return;
  }
}

bool Line_Reader::Next(std::string_view& line) {
  for (;;) {
    const char* const from = buffer_.data() + begin_;
    if (const void* feed = std::memchr(from, '\n', end_ - begin_)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(feed) - from);
      line = std::string_view(from, length);
      begin_ += length + 1;
      ++line_number_;
      return true;
    }
    if (at_end_) {
      if (begin_ == end_) return false;
      line = std::string_view(from, end_ - begin_);
      begin_ = end_;
      ++line_number_;
      return true;
    }
    Fill();
  }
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
