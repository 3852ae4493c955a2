#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/player.hpp"

// The login's users file, "users.txt" in the home directory: 8 UTF-8 lines
// per user (login name, password digest, full name, address, city code,
// city, e-mail address, web address), no header, no separator.
namespace vx::center::users_file {

// The login name's field: what the login dialog takes, and the most a name
// from the environment may hold (in bytes), so that every box shows it.
inline constexpr std::size_t Logname_Limit = 24;

// The SHA-1 digest of Password's UTF-8 bytes, as 40 lower-case
// hexadecimal digits.
std::string Digest(std::u16string_view password);

// The digest older files hold for Password, made from one byte per
// character, when it differs from Digest: only for a password of Latin-1
// characters, not all of them ASCII. A login that matches it rewrites the
// record with Digest.
std::optional<std::string> Latin1_Digest(std::u16string_view password);

// Home, the directory separator, then "users.txt".
std::filesystem::path Users_Path(const std::string& home);

struct Users_Read {
  std::vector<player::User_Access> Users;
  // Each user's record as the file holds it, its line ends included, so
  // that a rewrite gives back the records it does not change byte for byte.
  std::vector<std::string> Records;
  // False when the file could not be read, or held a damaged record (a line
  // that is not UTF-8, a record cut short at the end), which Users lacks:
  // such a file is never rewritten.
  bool Whole = true;
  // Why the file could not be read at all, as the system says it; empty
  // when it was read.
  std::string Error;
};

// Reads an existing users file line by line, eight lines a record. Each
// record's Kind and Count come from the persistent player variables, read
// again before each record.
Users_Read Read_Users(const std::filesystem::path& path);

// The file's bytes for Users.
std::string Format_Users(const std::vector<player::User_Access>& users);

// Replaces the file at Path, or at the end of the symbolic links it names,
// with the records of File as they were read, then Added, readable by its
// owner only.
void Write_Users(const std::filesystem::path& path, const Users_Read& file,
                 const std::vector<player::User_Access>& added);
void Write_Users(const std::filesystem::path& path, const std::vector<player::User_Access>& users);

// Rewrites the record Index of File (an index in File.Users) with the
// digest Digest, the other records byte for byte; never a File read in part.
void Replace_Digest(const std::filesystem::path& path, const Users_Read& file, std::size_t index,
                    const std::string& digest);

}  // namespace vx::center::users_file
