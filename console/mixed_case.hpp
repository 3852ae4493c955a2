#pragma once

#include <string>
#include <string_view>

namespace dovevero {

// Capitals after the start and after each "." or "_", small letters
// elsewhere, for the letters of Latin-1: "abc_def.ghi" gives "Abc_Def.Ghi".
std::string Mixed_Case(std::string_view s);

// Case conversion of one Latin-1 letter; other characters pass unchanged.
char Latin1_Upper(char c);
char Latin1_Lower(char c);

}  // namespace dovevero
