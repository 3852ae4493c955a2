#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vx::test {

// The environment of a child program: this process's, with the entries
// mapped to nullopt removed and the others set. Built before fork, since the
// child of a process with threads may only call async-signal-safe functions.
class Child_Environment {
 public:
  explicit Child_Environment(const std::map<std::string, std::optional<std::string>>& changes);
  Child_Environment(const Child_Environment&) = delete;
  Child_Environment& operator=(const Child_Environment&) = delete;

  // For execve: "NAME=value" entries, then a null pointer.
  char* const* Entries() const { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

}  // namespace vx::test
