/*
 * Reads numeric literals with optional sign, underscores, base and exponent into 64-bit integers,
 * long doubles or integers scaled by a power of ten. Parse checks the syntax and splits the text
 * into digit strings without computing a value; the readers then do their own arithmetic on those
 * strings, each with its own range checks. An empty result stands for broken syntax and for a
 * value out of range alike. Read_Scaled hands based literals to the other two readers and works
 * out decimal ones itself.
 */
#include "core/numbers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vx::numbers {
namespace {

int Digit_Value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 exceeds every base up to 16, so one comparison with the base stops at a foreign character
  // and at a digit too large for the base.
  return 99;
}

// Digits of one base with single underscores between them; returns the
// digits without underscores, or nothing when the syntax is broken.
std::optional<std::string> Take_Digits(std::string_view text, std::size_t& pos, int base) {
  std::string digits;
  // True at the start and after an underscore, so "", "_1", "1__2" and "1_" are refused while
  // "1_2" gives "12".
  bool need_digit = true;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '_') {
      if (need_digit) return std::nullopt;
      need_digit = true;
      ++pos;
      continue;
    }
    // Pos stays on the character that ended the run, for the caller to judge: in base 10 an 'E'
    // counts 14 and is left for the exponent.
    if (Digit_Value(c) >= base) break;
    digits.push_back(c);
    need_digit = false;
    ++pos;
  }
  if (need_digit) return std::nullopt;
  return digits;
}

// A literal taken apart. The digits are still text in the given base, and the exponent is kept
// without its sign, so that "E-0" can be told from "E0".
struct Parsed {
  bool negative = false;
  int base = 10;
  std::string whole;
  std::string fraction;
  bool has_point = false;
  long long exponent = 0;
  bool negative_exponent = false;
};

std::optional<Parsed> Parse(std::string_view text, bool allow_point) {
  Parsed p;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    p.negative = text[pos] == '-';
    ++pos;
  }
  // Read in base 10 in either case, since only a '#' after it shows that it was a base.
  auto first = Take_Digits(text, pos, 10);
  if (!first) return std::nullopt;
  if (pos < text.size() && text[pos] == '#') {
    // Based numeral: the first numeral is the base, leading zeros allowed.
    const std::string& b = *first;
    const std::size_t significant = b.find_first_not_of('0');
    // At most two significant digits reach stoi, so it cannot overflow; "0016" is cut to "16", and
    // a base of zeros alone is refused.
    if (significant == std::string::npos || b.size() - significant > 2) return std::nullopt;
    p.base = std::stoi(b.substr(significant));
    if (p.base < 2 || p.base > 16) return std::nullopt;
    ++pos;
    auto whole = Take_Digits(text, pos, p.base);
    if (!whole) return std::nullopt;
    p.whole = *whole;
    if (allow_point && pos < text.size() && text[pos] == '.') {
      ++pos;
      auto fraction = Take_Digits(text, pos, p.base);
      if (!fraction) return std::nullopt;
      p.fraction = *fraction;
      p.has_point = true;
    }
    // The closing '#' separates digits from exponent, as E is itself a digit in base 16: 16#F#E1
    // is 15 * 16 = 240.
    if (pos >= text.size() || text[pos] != '#') return std::nullopt;
    ++pos;
  } else {
    p.whole = *first;
    if (allow_point && pos < text.size() && text[pos] == '.') {
      ++pos;
      auto fraction = Take_Digits(text, pos, 10);
      if (!fraction) return std::nullopt;
      p.fraction = *fraction;
      p.has_point = true;
    }
  }
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      p.negative_exponent = text[pos] == '-';
      ++pos;
    }
    auto digits = Take_Digits(text, pos, 10);
    if (!digits) return std::nullopt;
    // Beyond this any nonzero value overflows or underflows every type read
    // here, so larger exponents saturate instead of being refused: zero
    // stays zero whatever its exponent.
    constexpr long long Exponent_Ceiling = 1'000'000'000;
    for (char c : *digits) p.exponent = std::min(p.exponent * 10 + (c - '0'), Exponent_Ceiling);
  }
  // Whatever is left over, a blank included, makes the whole text invalid.
  if (pos != text.size()) return std::nullopt;
  return p;
}

// The power of ten of a decimal literal's leading digit, roughly: negative
// for a value below 1, which tells an underflow from an overflow.
long long Decimal_Magnitude(const Parsed& p) {
  // "123.4E2" gives 2 + 3 - 1 = 4, and "0.005" gives 0 - 2 - 1 = -3.
  const long long exponent = p.negative_exponent ? -p.exponent : p.exponent;
  const std::size_t whole = p.whole.find_first_not_of('0');
  if (whole != std::string::npos) return exponent + static_cast<long long>(p.whole.size() - whole) - 1;
  const std::size_t fraction = p.fraction.find_first_not_of('0');
  if (fraction == std::string::npos) return exponent;
  return exponent - static_cast<long long>(fraction) - 1;
}

}  // namespace

std::optional<std::int64_t> Read_Integer(std::string_view text) {
  auto p = Parse(text, false);
  // An integer literal never carries a minus sign in its exponent, not even -0.
  if (!p || p->negative_exponent) return std::nullopt;
  // Accumulate the magnitude unsigned so the most negative value reads too.
  std::uint64_t value = 0;
  // 2^63, the magnitude of INT64_MIN and one more than INT64_MAX; it is allowed during
  // accumulation and accepted at the end only with a minus sign.
  constexpr std::uint64_t limit = static_cast<std::uint64_t>(INT64_MAX) + 1;
  const auto base = static_cast<std::uint64_t>(p->base);
  for (char c : p->whole) {
    // The builtins catch a wrap past 64 bits, the comparison catches values that fit unsigned but
    // exceed 2^63.
    if (__builtin_mul_overflow(value, base, &value) ||
        __builtin_add_overflow(value, static_cast<std::uint64_t>(Digit_Value(c)), &value) || value > limit)
      return std::nullopt;
  }
  // The exponent counts powers of the base. Zero skips the loop, and any other value at least
  // doubles each turn, so even a saturated exponent fails within 64 turns.
  for (long long e = 0; e < p->exponent && value != 0; ++e)
    if (__builtin_mul_overflow(value, base, &value) || value > limit) return std::nullopt;
  // The magnitude 2^63 has no positive int64 form to negate, so INT64_MIN is returned directly.
  if (p->negative) return value == limit ? INT64_MIN : -static_cast<std::int64_t>(value);
  if (value == limit) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::optional<long double> Read_Real(std::string_view text) {
  auto p = Parse(text, true);
  if (!p) return std::nullopt;
  long double value = 0.0L;
  if (p->base == 10) {
    // Rebuilt from the parsed parts because from_chars takes neither underscores nor a leading
    // plus; the minus sign is applied at the very end.
    std::string literal = p->whole;
    if (p->has_point) literal += "." + p->fraction;
    literal += "e";
    if (p->negative_exponent) literal += "-";
    literal += std::to_string(p->exponent);
    auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (end != literal.data() + literal.size()) return std::nullopt;
    // from_chars reports both extremes with the same error, so the magnitude decides: 1E-9999
    // becomes zero, 1E9999 is refused.
    if (ec == std::errc::result_out_of_range && Decimal_Magnitude(*p) < 0) value = 0.0L;  // underflow: zero
    else if (ec != std::errc()) return std::nullopt;
  } else if (std::all_of(p->whole.begin(), p->whole.end(), [](char c) { return c == '0'; }) &&
             std::all_of(p->fraction.begin(), p->fraction.end(), [](char c) { return c == '0'; })) {
    value = 0.0L;  // zero whatever its exponent, as for integers
  } else {
    // Each fraction digit weighs one base power less than the one before: 16#1.8# is 1 + 8/16 =
    // 1.5.
    for (char c : p->whole) value = value * p->base + Digit_Value(c);
    long double scale = 1.0L;
    for (char c : p->fraction) {
      scale /= p->base;
      value += Digit_Value(c) * scale;
    }
    const long double exponent = p->negative_exponent ? -static_cast<long double>(p->exponent)
                                                      : static_cast<long double>(p->exponent);
    value *= std::pow(static_cast<long double>(p->base), exponent);
  }
  // Refuses an overflow to infinity, and the NaN that infinity times a vanished power would give.
  if (!std::isfinite(value)) return std::nullopt;
  return p->negative ? -value : value;
}

// The literal times 10^decimals, with halves rounded away from zero; a result outside int64 gives
// nothing.
std::optional<std::int64_t> Read_Scaled(std::string_view text, int decimals) {
  auto p = Parse(text, true);
  if (!p) return std::nullopt;
  if (p->base != 10) {
    // A based integer scales exactly; a based fraction is exact in binary.
    if (!p->has_point && !p->negative_exponent && decimals >= 0) {
      // Parses the same text again and multiplies in integers: 16#FF# with 2 decimals is 25500.
      const auto integer = Read_Integer(text);
      if (!integer) return std::nullopt;
      std::int64_t value = *integer;
      for (int i = 0; i < decimals; ++i)
        if (__builtin_mul_overflow(value, 10, &value)) return std::nullopt;
      return value;
    }
    const auto real = Read_Real(text);
    if (!real) return std::nullopt;
    const long double value = std::round(*real * std::pow(10.0L, decimals));
    constexpr long double Limit = 9223372036854775808.0L;  // 2^63, exact
    // The upper bound is excluded because 2^63 itself does not fit. Written as a negation, the
    // test also refuses a NaN.
    if (!(value >= -Limit && value < Limit)) return std::nullopt;
    return static_cast<std::int64_t>(value);
  }
  // Decimal literals are scaled on their digits alone, so no binary rounding enters: "12.345" with
  // 2 decimals has digits 12345 and power 2 - 3 = -1, keeps 4 digits and rounds 1234 up to 1235.
  std::string digits = p->whole + p->fraction;
  const long long power = decimals - static_cast<long long>(p->fraction.size()) +
                          (p->negative_exponent ? -p->exponent : p->exponent);
  const std::size_t first = digits.find_first_not_of('0');
  // Zero has no leading digit to count from and stays zero whatever its exponent.
  if (first == std::string::npos) return 0;
  digits.erase(0, first);
  // Digits kept before the point of the scaled value; the first dropped one rounds.
  const long long kept = static_cast<long long>(digits.size()) + power;
  // The first digit is nonzero, so 20 kept digits mean at least 10^19, beyond int64; this also
  // bounds the loop below.
  if (kept > 19) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (long long i = 0; i < kept; ++i) {
    // Places past the last digit are filled with zeros: "5" with 2 decimals keeps 3 digits and
    // gives 500.
    const std::uint64_t digit = i < static_cast<long long>(digits.size())
                                    ? static_cast<std::uint64_t>(digits[static_cast<std::size_t>(i)] - '0')
                                    : 0;
    if (__builtin_mul_overflow(magnitude, 10u, &magnitude) || __builtin_add_overflow(magnitude, digit, &magnitude))
      return std::nullopt;
  }
  // With kept at 0 the leading digit itself rounds, so "0.5" with no decimals gives 1; a negative
  // kept, as for "0.05", leaves 0.
  if (kept >= 0 && kept < static_cast<long long>(digits.size()) && digits[static_cast<std::size_t>(kept)] >= '5')
    ++magnitude;
  constexpr auto Most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // Checked after rounding, which may itself have carried the magnitude to 2^63.
  if (p->negative && magnitude == Most + 1) return std::numeric_limits<std::int64_t>::min();
  if (magnitude > Most) return std::nullopt;
  const auto value = static_cast<std::int64_t>(magnitude);
  return p->negative ? -value : value;
}

}  // namespace vx::numbers
