/*
 * Converts texts between Latin-1 bytes, UTF-16 and UTF-8, and formats integers, durations and
 * floating-point values as text. The functions keep no state between calls. Those named Append
 * extend the caller's string, and To_Utf8 and Latin1_To_Utf8 are thin wrappers that reserve room
 * and delegate to them. Decoding is strict and throws on bad input, while encoding to UTF-8
 * replaces what it can't represent. The number images share Append_Zero_Padded or std::to_chars,
 * with the sign column handled separately.
 */
#include "core/text.hpp"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/errors.hpp"

namespace vx::text {

std::u16string Widen(std::string_view latin1) {
  std::u16string wide(latin1.size(), u'\0');
  // The cast matters where char is signed: without it byte 0xE9 would widen to 0xFFE9 instead of
  // 0x00E9.
  for (std::size_t i = 0; i < latin1.size(); ++i) wide[i] = static_cast<unsigned char>(latin1[i]);
  return wide;
}

std::string Narrow(std::u16string_view wide) {
  // Starting from blanks means the loop only stores what fits. Length is kept per code unit, so a
  // surrogate pair becomes two blanks.
  std::string narrow(wide.size(), ' ');
  for (std::size_t i = 0; i < wide.size(); ++i)
    if (wide[i] <= 0xFF) narrow[i] = static_cast<char>(wide[i]);
  return narrow;
}

std::u16string From_Utf8(std::string_view utf8) {
  std::u16string wide;
  // No UTF-8 sequence yields more UTF-16 units than it has bytes, so this room suffices for the
  // whole text.
  wide.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int32_t>(utf8.size());
  std::int32_t i = 0;
  while (i < length) {
    // Records are mostly ASCII: copy runs of it without decoding.
    std::int32_t run = i;
    while (run < length && bytes[run] < 0x80) ++run;
    if (run > i) {
      const std::size_t at = wide.size();
      wide.resize(at + static_cast<std::size_t>(run - i));
      char16_t* to = wide.data() + at;
      for (; i < run; ++i) *to++ = bytes[i];
      // Going back to the loop test matters when the run ended the text: there is then nothing
      // left to decode.
      continue;
    }
    UChar32 c;
    // Moves i past the sequence and makes c negative when it is ill-formed, which covers overlong
    // forms, encoded surrogates and a sequence cut off by the end.
    U8_NEXT(bytes, i, length, c);
    if (c < 0) throw errors::Data_Error("invalid UTF-8 sequence");
    if (U_IS_BMP(c)) {
      wide.push_back(static_cast<char16_t>(c));
    } else {
      // Beyond U+FFFF a character takes two units: U+1F600 becomes D83D DE00.
      wide.push_back(U16_LEAD(c));
      wide.push_back(U16_TRAIL(c));
    }
  }
  return wide;
}

std::size_t Utf8_Sequence_Length(std::string_view utf8, std::size_t at) {
  if (at >= utf8.size()) return 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  // ICU reads at most four bytes from At; the length bound keeps the index in range.
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(utf8.size(), at + 4));
  auto i = static_cast<std::int32_t>(at);
  UChar32 c;
  U8_NEXT(bytes, i, length, c);
  // U8_NEXT has advanced i, so the difference is the byte count: 2 for C3 A9. A sequence cut short
  // by the end of the text gives 0.
  return c < 0 ? 0 : static_cast<std::size_t>(i) - at;
}

void Append_Utf8(std::string& out, std::u16string_view wide) {
  const auto length = static_cast<std::int32_t>(wide.size());
  std::int32_t i = 0;
  while (i < length) {
    // Records are mostly ASCII: copy runs of it in one step.
    std::int32_t run = i;
    while (run < length && wide[static_cast<std::size_t>(run)] < 0x80) ++run;
    if (run > i) {
      const std::size_t at = out.size();
      out.resize(at + static_cast<std::size_t>(run - i));
      char* to = out.data() + at;
      for (; i < run; ++i) *to++ = static_cast<char>(wide[static_cast<std::size_t>(i)]);
      continue;
    }
    UChar32 c;
    // A lead followed by its trail comes back joined as one code point, so the surrogate test
    // below catches only unpaired units.
    U16_NEXT(wide.data(), i, length, c);
    if (U_IS_SURROGATE(c)) c = 0xFFFD;
    Append_Code_Point_Utf8(out, static_cast<char32_t>(c));
  }
}

void Append_Code_Point_Utf8(std::string& out, char32_t c) {
  std::uint8_t buffer[4];
  std::int32_t n = 0;
  // Writes one to four bytes and advances n by as many.
  U8_APPEND_UNSAFE(buffer, n, c);
  out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

std::string To_Utf8(std::u16string_view wide) {
  std::string utf8;
  // Exact for ASCII; other units need two or three bytes, and the string then grows as it is
  // appended to.
  utf8.reserve(wide.size());
  Append_Utf8(utf8, wide);
  return utf8;
}

void Append_Latin1_As_Utf8(std::string& out, std::string_view latin1) {
  for (char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      // Codes 0x80 to 0xFF always take two bytes: 0xE9 gives 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

std::string Latin1_To_Utf8(std::string_view latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  Append_Latin1_As_Utf8(utf8, latin1);
  return utf8;
}

std::string Utf8_To_Latin1(std::string_view utf8) {
  const std::u16string wide = From_Utf8(utf8);
  std::string latin1(wide.size(), ' ');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // A character beyond U+FFFF arrives as two surrogates, both above 0xFF, so it is refused here
    // too.
    if (wide[i] > 0xFF) throw errors::Data_Error("character outside Latin-1");
    latin1[i] = static_cast<char>(wide[i]);
  }
  return latin1;
}

// Plain range tests keep this independent of the locale and leave the bytes of multi-byte UTF-8
// characters intact.
std::string To_Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

std::string To_Lower(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

namespace {
template <typename View>
View Trim(View text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}
}  // namespace

std::string_view Trim_Blanks(std::string_view text) { return Trim(text); }
std::u16string_view Trim_Blanks(std::u16string_view text) { return Trim(text); }

std::string Duration_Image(std::int64_t nanoseconds) {
  // Work on the magnitude as unsigned so the most negative value has an image too.
  const bool negative = nanoseconds < 0;
  // Adding 1 before negating avoids signed overflow: for the minimum, -(value + 1) is 2^63 - 1,
  // and the final + 1 is done unsigned.
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(nanoseconds + 1)) + 1 : static_cast<std::uint64_t>(nanoseconds);
  std::string image(1, negative ? '-' : ' ');
  Append_Zero_Padded(image, magnitude / 1'000'000'000u, 1);
  image += '.';
  // The remainder needs its leading zeros: 1500000 gives " 0.001500000", where unpadded digits
  // would read as a larger fraction.
  Append_Zero_Padded(image, magnitude % 1'000'000'000u, 9);
  return image;
}

std::string Integer_Image(std::int64_t value) {
  char buffer[24];
  buffer[0] = ' ';
  auto [end, ec] = std::to_chars(buffer + 1, buffer + sizeof buffer, value);
  (void)ec;
  // to_chars wrote its own "-" at buffer + 1, so a negative image starts there and skips the
  // blank.
  if (value < 0) return std::string(buffer + 1, end);
  return std::string(buffer, end);
}

void Append_Zero_Padded(std::string& out, std::uint64_t value, int width) {
  std::array<char, 24> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  (void)ec;
  const auto count = static_cast<int>(end - buffer.data());
  // Width is a minimum: 7 at width 3 gives "007", but 1234 is written whole.
  if (count < width) out.append(static_cast<std::size_t>(width - count), '0');
  out.append(buffer.data(), end);
}

std::string Scientific_Image(double value, int precision) {
  // NaN fails both comparisons and so falls through to " NaN".
  if (!std::isfinite(value)) return value > 0 ? " Inf" : value < 0 ? "-Inf" : " NaN";
  std::array<char, 48> buffer{};
  // The magnitude is formatted alone because the sign column is added separately below.
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                       std::chars_format::scientific, precision);
  // A negative zero is "0 or more": it takes the blank.
  std::string image(1, value < 0 ? '-' : ' ');
  // If the digits don't fit the buffer, nothing is appended and the image is just its sign column.
  image.append(buffer.data(), ec == std::errc() ? end : buffer.data());
  for (char& c : image)
    if (c == 'e') c = 'E';
  return image;
}

}  // namespace vx::text
