#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Wide texts are UTF-16 (std::u16string); 8-bit texts are Latin-1 bytes in a
// std::string. These are the only conversions between the two and UTF-8.
namespace vx::text {

// Each byte becomes the character of the same code.
std::u16string Widen(std::string_view latin1);

// Every character above 255 becomes a blank.
std::string Narrow(std::u16string_view wide);

// Strict UTF-8 decoding; invalid bytes raise vx::errors::Data_Error.
std::u16string From_Utf8(std::string_view utf8);

// Length of the strict UTF-8 sequence that starts at At; 0 when the bytes
// there are not one (a file name need not be UTF-8).
std::size_t Utf8_Sequence_Length(std::string_view utf8, std::size_t at);

// Lone surrogates are written as U+FFFD so the output is always valid UTF-8.
std::string To_Utf8(std::u16string_view wide);
// The same appended to Out, which allocates nothing once Out has the room
// (the console composes every frame this way).
void Append_Utf8(std::string& out, std::u16string_view wide);
// One code point appended as UTF-8, unchecked: the caller holds a decoded one.
void Append_Code_Point_Utf8(std::string& out, char32_t c);

// Latin-1 bytes encoded as UTF-8, for the terminal and for text files.
std::string Latin1_To_Utf8(std::string_view latin1);
void Append_Latin1_As_Utf8(std::string& out, std::string_view latin1);

// UTF-8 decoded to Latin-1; a character above 255 raises Data_Error.
std::string Utf8_To_Latin1(std::string_view utf8);

// Case conversion of ASCII letters only; other characters pass unchanged.
std::string To_Upper(std::string_view text);
std::string To_Lower(std::string_view text);

// Calls Action with each line of Text, without its line feed. A last line
// without a line feed is a line too; an empty text has none.
template <typename Action>
void For_Each_Line(std::string_view text, Action&& action) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    action(text.substr(start, end - start));
    start = end + 1;
  }
}

// Blanks (code 32 only) removed at either end.
std::string_view Trim_Blanks(std::string_view text);
std::u16string_view Trim_Blanks(std::u16string_view text);

// Unicode classes of one UTF-16 code unit (ICU).
bool Is_Letter(char16_t c);
bool Is_Digit(char16_t c);
bool Is_Alnum(char16_t c);
bool Is_Space(char16_t c);
char16_t To_Lower(char16_t c);
char16_t To_Upper(char16_t c);

// Terminal columns one printable code point takes: 2 for an East Asian wide
// or fullwidth character, 0 for a combining mark or a format character that
// joins its neighbours, 1 otherwise. Control characters are the caller's.
int Terminal_Columns(char32_t c);

// How the sentence coder sees one code unit, by its general category:
// letters (Lu, Ll, Lt, Lm, Lo and Nl) build words; every other graphic
// character except a decimal digit is a word of its own; digits and the
// non-graphic (Cc, Zl, Zp, Co, Cs, U+FFFE, U+FFFF) are skipped.
enum class Word_Class : std::uint8_t { Letter, Special, Other };
Word_Class Word_Class_Of(char16_t c);

// Image of a signed 64-bit count of nanoseconds with nine decimals and a
// blank before a non-negative value: " 9223372036.854775807".
std::string Duration_Image(std::int64_t nanoseconds);

// Integer image: a blank before a value of 0 or more, "-" otherwise.
std::string Integer_Image(std::int64_t value);

// The decimal digits of Value appended to Out, after as many zeros as make
// them Width digits: the fixed-width numeric fields of dates and amounts.
void Append_Zero_Padded(std::string& out, std::uint64_t value, int width);

// Scientific image: a blank, or "-" when the sign bit is set, one digit, a
// point, Precision digits, "E", the exponent's sign and at least two digits:
// " 1.50000E+00" for 1.5 at precision 5. " Inf", "-Inf" and " NaN" otherwise.
std::string Scientific_Image(double value, int precision);

}  // namespace vx::text
