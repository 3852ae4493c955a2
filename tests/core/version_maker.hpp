/*
 * Fills a version record field by field, so an out-of-range part throws here and no half-valid
 * record is returned.
 */
#pragma once

#include <cstdint>

#include "core/vx.hpp"

namespace vx::test {

inline Version_Record Make_Version(std::uint32_t major, std::uint32_t minor, std::uint32_t revision,
                                   Release_Type release) {
  Version_Record version;
  version.Major = major;
  version.Minor = minor;
  version.Revision = revision;
  version.Release = release;
  return version;
}

}  // namespace vx::test
