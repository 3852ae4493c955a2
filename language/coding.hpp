#pragma once

#include <span>
#include <string>
#include <string_view>

#include "language/lexics.hpp"

// A sentence as the networks see it: word positions of lexics::Bits cells,
// each 1.0 or 0.0, the most significant digit first. Runs of letters are
// words; every other graphic character except a digit is a word of its own;
// digits and controls are skipped.
namespace vx::hander {

// Overwrites Input with the coding of Text, adding the words the glossary
// lacks to it and to its file, all under the glossary's lock. A word is
// checked (at most 80 characters, a free code) before it is appended to the
// file, and entered in memory only once the file holds it, so the file and
// the glossary never disagree. Errors leave the cells written so far:
// Range_Error for a word past the last position of Input, Capacity_Error when
// the glossary is full, Length_Error for a word over 80 characters, Io_Error
// when the file cannot be appended to.
void Encode_Text(std::span<long double> input, std::u16string_view text, lexics::Glossary_Record& glossary);

}  // namespace vx::hander
