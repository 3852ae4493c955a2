#include "modes/modes_version.hpp"

// The bodies carry a stamp of their own, moved when a body of the modes changes.
namespace vx::modes_version::body {
const char* DateVersion = "2026-12-17 00:00:00" ;
const char* Version = "0.7.5a" ;
}  // namespace vx::modes_version::body
