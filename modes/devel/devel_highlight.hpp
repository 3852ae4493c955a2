#pragma once

#include <filesystem>

#include "core/strings.hpp"

// The coloured view of a source file, made by the external program
// `highlight` (ANSI escape output) and read back line by line.
namespace vx::center {

// Replaces the content of Lines by the highlighted lines of the file at Path
// (absolute), each with the colour sequences the highlighter put in, at most
// the set's capacity. The program gets its arguments as a vector, no shell,
// and writes into a private temporary file that is removed afterwards; what
// it prints on its own outputs is dropped. False, with Lines empty, when it
// is missing, fails or writes something that is not UTF-8: the caller then
// shows the plain lines.
bool Highlight_File(const std::filesystem::path& path, strings::Wide_String_Set& lines);

}  // namespace vx::center
