#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vx::test {

// A fresh temporary directory that is the working directory, the start-up
// directory and HOME for the life of the object; all are restored after.
class Temp_Home {
 public:
  Temp_Home();
  Temp_Home(const Temp_Home&) = delete;
  Temp_Home& operator=(const Temp_Home&) = delete;
  ~Temp_Home();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_cwd_;
  std::optional<std::string> old_home_;
};

// Writes a whole file (test fixtures only; the program writes through vx::files).
void Write_File(const std::filesystem::path& path, const std::string& bytes);
// Read as the program reads (vx::files::Read_All): a missing file is a Name_Error.
std::string Read_File(const std::filesystem::path& path);

}  // namespace vx::test
