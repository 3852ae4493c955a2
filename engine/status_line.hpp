#pragma once

#include <iostream>
#include <string_view>

namespace vx::engine {

// Writes Line and a line end to Out and flushes. The engine's threads write
// their start and halt lines this way: one line at a time, so that lines of
// threads that stop together never interleave within a line.
void Put_Status_Line(std::ostream& out, std::string_view line);

}  // namespace vx::engine
