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

// Lone surrogates are written as U+FFFD so the output is always valid UTF-8.
std::string To_Utf8(std::u16string_view wide);

// Latin-1 bytes encoded as UTF-8, for the terminal and for text files.
std::string Latin1_To_Utf8(std::string_view latin1);

// UTF-8 decoded to Latin-1; a character above 255 raises Data_Error.
std::string Utf8_To_Latin1(std::string_view utf8);

// Case conversion of ASCII letters only; other characters pass unchanged.
std::string To_Upper(std::string_view text);
std::string To_Lower(std::string_view text);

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

// Image of a signed 64-bit count of nanoseconds with nine decimals and a
// blank before a non-negative value: " 9223372036.854775807".
std::string Duration_Image(std::int64_t nanoseconds);

// Integer image: a blank before a value of 0 or more, "-" otherwise.
std::string Integer_Image(std::int64_t value);

}  // namespace vx::text
