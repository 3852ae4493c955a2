#pragma once

#include <string>
#include <string_view>

#include "engine/engine.hpp"

// The commands behind Execute_Command that live in units of their own.
namespace vx::engine {

// Word 1 of a trimmed command line: the text before its first blank.
std::u16string_view Command_Word(std::u16string_view line);

// CREATE class fields...: a new object under the current one, or the root
// of an empty tree. Nothing without a class word (or for NULL_TAG and
// DEF_CLASS); Range_Error for a word that is no class, for a bad field, and
// Capacity_Error under a current object that already has 24 children, in
// every case before anything is drawn.
void Create_Command(Terminal_Record& terminal, const Window_Type& window, std::u16string_view line);

// HELP [class]: the create syntax of a class, or the general help.
void Help_Command(Terminal_Record& terminal, const Window_Type& window, std::u16string_view line);

}  // namespace vx::engine
