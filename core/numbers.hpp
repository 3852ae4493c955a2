#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// One reader for numbers written in the usual literal syntax: an optional
// sign, digits with single underscores between them, based numerals such as
// 16#FF#, and exponents. The whole text must be the literal; blanks are the
// caller's business. No locale takes part.
namespace vx::numbers {

// An integer literal (no point, no negative exponent). Empty when the text
// is not one or its value does not fit in 64 bits.
std::optional<std::int64_t> Read_Integer(std::string_view text);

// A real or integer literal, read at extended precision. Empty when the
// text is not one or the value is not finite.
std::optional<long double> Read_Real(std::string_view text);

// A real or integer literal scaled by 10^Decimals and rounded to the nearest
// integer, halves away from zero. Decimal numerals are scaled digit by digit,
// never through binary floating point, so "123.45" is exactly 12345
// hundredths. Empty when the text is not a literal or the result does not
// fit in 64 bits.
std::optional<std::int64_t> Read_Scaled(std::string_view text, int decimals);

}  // namespace vx::numbers
