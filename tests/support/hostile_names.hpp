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
      {"~x&y|z>w<v*", u"x&y"},
      {"-n", u"-"},
      {"$(touch PWNED)", u"(touch"},
      {"caf\xe9 \xff.txt", u"caf"},  // not UTF-8: its Latin-1 reading names another file
  };
  return names;
}

// The three ways a word can be open when TAB is typed: what opens it before
// the typed part, and what the user types after the completion to close it.
struct Quoting {
  const char* Name;
  std::u16string Open;
  std::u16string Close;
};

inline const std::vector<Quoting>& Quotings() {
  static const std::vector<Quoting> quotings = {
      {"outside quotes", u"", u""},
      {"inside '...'", u"'", u"'"},
      {"inside \"...\"", u"\"", u"\""},
  };
  return quotings;
}

}  // namespace vx::test
