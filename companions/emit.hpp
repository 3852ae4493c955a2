#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace vx::companions {

// Writes Line to standard output and makes sure it got there: a full disk,
// a file-size limit or a closed pipe is reported on standard error and
// fails the program, rather than passing for success. The exit status to
// return.
inline int Emit(std::string_view line, const char* program) {
  // Past a file-size limit the write fails with EFBIG and is said like a
  // full disk, instead of the signal ending the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed && !std::ferror(stdout)) return 0;
  const int error = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(error));
  return 1;
}

}  // namespace vx::companions
