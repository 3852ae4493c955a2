/*
 * Shifts Latin-1 letters between cases by 0x20, the distance between a capital and its small
 * letter, and capitalises words with one flag carried from each character to the next.
 */
#include "console/mixed_case.hpp"

namespace dovevero {

char Latin1_Upper(char c) {
  // Where char is signed, é (0xE9) would be negative and miss the ranges.
  const auto u = static_cast<unsigned char>(c);
  // ß and ÿ have no capital in Latin-1; ÷ is no letter.
  if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) return static_cast<char>(u - 0x20);
  return c;
}

char Latin1_Lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return static_cast<char>(u + 0x20);
  return c;
}

std::string Mixed_Case(std::string_view s) {
  std::string result(s);
  bool capital = true;
  for (char& c : result) {
    const char read = c;
    c = capital ? Latin1_Upper(read) : Latin1_Lower(read);
    capital = read == '.' || read == '_';
  }
  return result;
}

}  // namespace dovevero
