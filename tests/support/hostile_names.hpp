#pragma once

#include <string>
#include <vector>

namespace vx::test {

// File names that any download or archive can hold, each with a part a user
// would type before TAB: completing it must name that file and nothing else,
// whatever the shell would make of the name written bare.
struct Hostile_Name {
  std::string Name;   // as the file system holds it
  std::u16string Typed;
};

inline const std::vector<Hostile_Name>& Hostile_Names() {
  static const std::vector<Hostile_Name> names = {
      {"x;touch PWNED", u"x;"},
      {"it's \"q\".txt", u"it"},
      {"a b", u"a"},
      {"$(id)", u"id"},
      {"`touch PWNED`", u"touch"},
      {"line\nfeed", u"line"},
      {"tab\there", u"tab"},
      {"esc\x1b]2;T\x07", u"esc"},
      {"~x&y|z>w<v*", u"~x"},
      {"-n", u"-"},
  };
  return names;
}

}  // namespace vx::test
