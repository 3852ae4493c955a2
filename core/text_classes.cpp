// The character classes and widths, which ICU answers. They are kept apart
// from the conversions: a program that only converts texts, as the
// lexicon's own process does, then starts without loading ICU.
#include "core/text.hpp"

#include <unicode/uchar.h>

namespace vx::text {

bool Is_Letter(char16_t c) { return u_isalpha(c) != 0; }
bool Is_Digit(char16_t c) { return u_isdigit(c) != 0; }
bool Is_Alnum(char16_t c) { return u_isalnum(c) != 0; }
bool Is_Space(char16_t c) { return u_isspace(c) != 0; }
char16_t To_Lower(char16_t c) { return static_cast<char16_t>(u_tolower(c)); }
char16_t To_Upper(char16_t c) { return static_cast<char16_t>(u_toupper(c)); }

int Terminal_Columns(char32_t c) {
  const auto code = static_cast<UChar32>(c);
  // The soft hyphen shows as a hyphen; the Jamo vowels and finals join the
  // syllable before them.
  if (code == 0xAD) return 1;
  if (code >= 0x1160 && code <= 0x11FF) return 0;
  switch (static_cast<UCharCategory>(u_charType(code))) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_FORMAT_CHAR:
      return 0;
    default:
      break;
  }
  const auto width = static_cast<UEastAsianWidth>(u_getIntPropertyValue(code, UCHAR_EAST_ASIAN_WIDTH));
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

Word_Class Word_Class_Of(char16_t c) {
  if (c == 0xFFFE || c == 0xFFFF) return Word_Class::Other;
  switch (static_cast<UCharCategory>(u_charType(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_LETTER_NUMBER:
      return Word_Class::Letter;
    case U_DECIMAL_DIGIT_NUMBER:
    case U_CONTROL_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
      return Word_Class::Other;
    default:
      return Word_Class::Special;
  }
}

}  // namespace vx::text
