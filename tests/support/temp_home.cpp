/*
 * Gives a test its own mkdtemp directory by switching three process-wide settings to it: the
 * working directory, HOME and the start directory of vx::files. The destructor puts the old values
 * back before it deletes the tree.
 */
#include "tests/support/temp_home.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "core/files.hpp"

namespace vx::test {

Temp_Home::Temp_Home() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vx-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  old_cwd_ = std::filesystem::current_path();
  if (const char* home = std::getenv("HOME")) old_home_ = home;
  std::filesystem::current_path(path_);
  ::setenv("HOME", path_.c_str(), 1);
  vx::files::Set_Start_Directory(path_);
}

Temp_Home::~Temp_Home() {
  // The error_code overloads keep a failed step from throwing out of the destructor, so the
  // remaining steps still run.
  std::error_code ignored;
  std::filesystem::current_path(old_cwd_, ignored);
  if (old_home_) ::setenv("HOME", old_home_->c_str(), 1);
  else ::unsetenv("HOME");
  vx::files::Set_Start_Directory(old_cwd_);
  std::filesystem::remove_all(path_, ignored);
}

void Write_File(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string Read_File(const std::filesystem::path& path) { return vx::files::Read_All(path); }

}  // namespace vx::test
