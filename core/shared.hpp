#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "core/vx.hpp"

// Sixteen variables that outlive the program, each in its own file
// "vx.shared.<name>" in the start-up directory, holding the value's raw
// little-endian bytes and nothing else.
namespace vx::shared {

// One persistent variable. Read reloads the value from its file when the
// file exists; Write assigns and rewrites the file at once. A mutex makes
// each reload, assignment and write whole for the other threads.
template <typename T>
class Persistent {
 public:
  Persistent(std::string_view file_name, T initial) : file_name_(file_name), initial_(initial), value_(initial) {}
  Persistent(const Persistent&) = delete;
  Persistent& operator=(const Persistent&) = delete;

  // The value after a reload. End_Error for a file shorter than the value,
  // Data_Error for bytes no value has; either way the value in memory stays.
  T Read();
  // The value in memory changes first; Io_Error if the file cannot be
  // written, the old file then stays whole.
  void Write(const T& value);
  // Rewrites the file with the value in memory.
  void Write();

  const std::string& File_Name() const { return file_name_; }
  std::filesystem::path Path() const;

  // Back to the initial value, for tests that start afresh.
  void Reset();

 private:
  void Store_Locked();

  const std::string file_name_;
  const T initial_;
  T value_;
  std::mutex mutex_;
};

Persistent<Version_Record>& Version();
Persistent<bool>& New_Action();
Persistent<bool>& New_Description();
Persistent<bool>& New_Version();
Persistent<Natural_Type>& Max_Players();
Persistent<Player_Kind_Type>& Player_Type();
Persistent<Date_Record>& Shared_Date();
Persistent<Date_Record>& Start_Date();
Persistent<std::int32_t>& Sh_Sample_Max();
Persistent<std::int32_t>& Sh_Line_Width();
Persistent<std::int32_t>& Sh_Max_Words();
Persistent<std::int32_t>& Sh_Hiddens();
Persistent<std::int32_t>& Sh_Epochs_Max();
Persistent<float>& Sh_Converged();
Persistent<bool>& Sh_Reused();
Persistent<std::int32_t>& Sh_Samples_Max();

// Makes New the value of Version and writes it once: a reader never sees
// half of an old version and half of a new one.
void Assign_Version(const Version_Record& version);

namespace testing {
// Every variable back to its initial value (files are left alone).
void Reset_All();
}  // namespace testing

}  // namespace vx::shared
