#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/vx.hpp"

// Keeps the version constants of the program's own source tree in step with
// the persistent version. The tree is the start-up directory; each library
// folder Lib holds Lib/Lib_version.hpp and Lib/Lib_version.cpp, and the
// library "core" also holds the four Current_ constants.
namespace vx::compil {

// The source root: the start-up directory.
std::string Current_Dir();

// The two searches of Find_Sources, one found path per line.
result::Spawn_Result_Record& Specs_Found();
result::Spawn_Result_Record& Bodies_Found();

// Relative to the source root.
std::string Spec_File(std::string_view lib);
std::string Body_File(std::string_view lib);

// The library a found file belongs to: its top-level folder under the
// source root (its base name without extension when it lies in the root).
std::string Library_Of(std::string_view path);

void Find_Sources();
void Set_Start_Date(std::chrono::system_clock::time_point date);

// Stamp the libraries of the files changed since the start date; True when
// at least one such file changed. A file whose top folder holds no version
// file of that library (tests, benchmarks) belongs to none and counts for
// nothing; Find_Sources does not walk the build folder.
bool Stamp_Specs();
bool Stamp_Bodies();

// Writes Value for Name (a whole identifier) into the first line that names
// it. A missing file changes nothing.
void Change_Value(std::string_view name, std::string_view value, std::string_view lib);
void Change_Body_Value(std::string_view name, std::string_view value, std::string_view lib);
void Change_File_Value(std::string_view file, std::string_view name, std::string_view value);

void Upgrade_Major();
void Upgrade_Minor();
void Upgrade_Revision();
void Upgrade_Release();

// -1: no new version wanted, nothing changed; -2: advanced; -6: the
// revision is at its limit.
std::int32_t Next_Version(Version_Record& version);

}  // namespace vx::compil
