/*
 * Writes an integer as text: Quorpa checks its arguments and makes the digits, and Adjust adds the
 * sign and the padding.
 */
#include "console/images.hpp"

#include "core/errors.hpp"

namespace dovevero::images {

std::string Adjust(std::string_view digits, std::int32_t width, bool negative, bool zero_filled) {
  // Signed, so a width too small gives a negative pad and no filling instead of a huge unsigned
  // count. The text is never cut.
  const long pad = static_cast<long>(width) - static_cast<long>(digits.size()) - (negative ? 1 : 0);
  const std::size_t fill = pad > 0 ? static_cast<std::size_t>(pad) : 0;
  std::string result;
  if (!zero_filled) result.append(fill, ' ');
  if (negative) result.push_back('-');
  if (zero_filled) result.append(fill, '0');
  result.append(digits);
  return result;
}

std::string Quorpa(std::int32_t value, int width, bool zero_filled, int base) {
  if (width < 0 || width > 255) throw vx::errors::Range_Error("width outside 0 .. 255");
  if (base < 2 || base > 16) throw vx::errors::Data_Error("base outside 2 .. 16");
  // The magnitude in 64 bits, so the lowest value has one as well.
  std::uint64_t magnitude = value < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(value))
                                      : static_cast<std::uint64_t>(value);
  // Base 2 needs the most digits, 32 for the lowest value.
  char digits[40];
  std::size_t first = sizeof digits;
  // Runs at least once, so 0 gives "0". Digits come lowest first and fill the buffer from its end.
  do {
    digits[--first] = "0123456789ABCDEF"[magnitude % static_cast<unsigned>(base)];
    magnitude /= static_cast<unsigned>(base);
  } while (magnitude != 0);
  return Adjust(std::string_view(digits + first, sizeof digits - first), width, value < 0, zero_filled);
}

}  // namespace dovevero::images
