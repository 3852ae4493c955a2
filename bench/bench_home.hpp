/*
 * Points HOME and the start-up directory at a fresh temporary directory and puts both back on
 * destruction. Both are process-wide, so objects whose lives overlap must end in reverse order of
 * creation.
 */
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "core/files.hpp"

namespace vx::bench {

// A home and start-up directory of its own for the life of the object,
// removed at the end.
class Bench_Home {
 public:
  explicit Bench_Home(std::string_view name = "vx-bench") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    // Stays empty when HOME was unset, so that the destructor unsets it again rather than leaving
    // an empty value.
    if (const char* home = std::getenv("HOME")) old_home_ = home;
    ::setenv("HOME", directory_.c_str(), 1);
    old_start_ = files::Start_Directory();
    files::Set_Start_Directory(directory_);
  }
  Bench_Home(const Bench_Home&) = delete;
  Bench_Home& operator=(const Bench_Home&) = delete;
  ~Bench_Home() {
    files::Set_Start_Directory(old_start_);
    if (old_home_)
      ::setenv("HOME", old_home_->c_str(), 1);
    else
      ::unsetenv("HOME");
    // With an error code, a removal that fails does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  const std::filesystem::path& Path() const { return directory_; }

 private:
  std::filesystem::path directory_;
  std::optional<std::string> old_home_;
  std::filesystem::path old_start_;
};

}  // namespace vx::bench
