#pragma once

// Stamp of the core library's version, rewritten in place by the project upgrade.
namespace vx::core_version {
inline constexpr const char* DateVersion = "2026-12-17 00:00:00" ;
inline constexpr const char* Version = "0.7.5a" ;
}  // namespace vx::core_version

namespace vx::core_version {
inline constexpr unsigned Current_Major = 0 ;
inline constexpr unsigned Current_Minor = 7 ;
inline constexpr unsigned Current_Revision = 5 ;
inline constexpr char Current_Release = 'a' ;
}  // namespace vx::core_version
