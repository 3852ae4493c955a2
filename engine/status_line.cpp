/*
 * Writes whole lines under one mutex shared by all streams, flushing before release.
 */
#include "engine/status_line.hpp"

#include <mutex>

namespace vx::engine {

void Put_Status_Line(std::ostream& out, std::string_view line) {
  static std::mutex mutex;
  const std::lock_guard<std::mutex> guard(mutex);
  out << line << '\n' << std::flush;
}

}  // namespace vx::engine
