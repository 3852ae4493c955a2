#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/task.hpp"

// Follows the capture file of a program while it runs, so that a long run
// (a build of minutes) shows how far it is instead of nothing.
namespace vx::capture_tail {

class Capture_Tail {
 public:
  // Every Period, Show gets the newest whole line written to Fd since the
  // last look, if any. Show runs on the tail's own thread.
  Capture_Tail(int fd, std::function<void(std::string_view)> show, std::chrono::milliseconds period);
  Capture_Tail(const Capture_Tail&) = delete;
  Capture_Tail& operator=(const Capture_Tail&) = delete;

 private:
  enum class Entry : std::uint8_t { Stop };
  void Body();
  void Look();

  const int fd_;
  const std::function<void(std::string_view)> show_;
  const std::chrono::milliseconds period_;
  off_t offset_ = 0;
  std::string partial_;  // the line still being written
  task::Task<Entry> task_;
};

}  // namespace vx::capture_tail
