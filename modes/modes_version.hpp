#pragma once

// Stamp of the modes' version, rewritten in place by the project upgrade.
namespace vx::modes_version {
inline constexpr const char* DateVersion = "2026-12-17 00:00:00" ;
inline constexpr const char* Version = "0.7.5a" ;
}  // namespace vx::modes_version
