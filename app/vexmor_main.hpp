#pragma once

#include <string_view>

#include "core/vx.hpp"

namespace vx::app {

// The whole program; returns its exit status.
int Run(int argc, char** argv);

// Reads "Major.Minor.Revision" and a release letter r, a or b; an empty
// major reads as 0. On a text it cannot read, prints "Exception in
// To_Version when updating version." and raises Range_Error.
Version_Record To_Version(std::string_view text);

}  // namespace vx::app
