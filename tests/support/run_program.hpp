#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vx::test {

struct Program_Result {
  std::string Out;
  std::string Err;
  int Status = -1;  // exit status, or -1 when killed by a signal
};

// Runs a program in the current directory with the given arguments and
// standard input closed, and collects its two outputs and exit status.
// Environment entries mapped to nullopt are removed, the others set.
Program_Result Run_Program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::optional<std::string>>& environment = {});

}  // namespace vx::test
