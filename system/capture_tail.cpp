#include "system/capture_tail.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>

namespace vx::capture_tail {

namespace {
// A line longer than a screen is shown by its start; the rest is not kept.
constexpr std::size_t Partial_Limit = 4096;
}  // namespace

Capture_Tail::Capture_Tail(int fd, std::function<void(std::string_view)> show, std::chrono::milliseconds period)
    : fd_(fd), show_(std::move(show)), period_(period) {
  task_.Start([this] { Body(); });
}

void Capture_Tail::Body() {
  // Runs until the tail is destroyed, which ends the Accept with Shutdown.
  for (;;)
    if (!task_.Accept({Entry::Stop}, period_)) Look();
}

void Capture_Tail::Look() {
  std::array<char, 65536> buffer;
  std::string newest;
  for (;;) {
    const ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), offset_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    offset_ += got;
    for (const char c : std::string_view(buffer.data(), static_cast<std::size_t>(got))) {
      if (c == '\n') {
        newest = std::move(partial_);
        partial_.clear();
      } else if (partial_.size() < Partial_Limit) {
        partial_.push_back(c);
      }
    }
  }
  if (!newest.empty()) show_(newest);
}

}  // namespace vx::capture_tail
