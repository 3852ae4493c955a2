#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Integers as 8-bit texts of a minimum width, blank- or zero-filled, in any
// base from 2 to 16; the base itself is never written.
namespace dovevero::images {

// Digits (no sign) padded to Width: blanks go before the sign, zeros between
// the sign and the digits; the sign counts in the width.
std::string Adjust(std::string_view digits, std::int32_t width, bool negative, bool zero_filled);

// Range_Error for a Width outside 0 .. 255, Data_Error for a Base outside
// 2 .. 16. 255 in base 16 gives "FF".
std::string Quorpa(std::int32_t value, int width, bool zero_filled, int base);

}  // namespace dovevero::images

namespace dovevero {
using images::Quorpa;
}  // namespace dovevero
