/*
 * Keeps user accounts as text records of eight lines each and makes the SHA-1 digests of their
 * passwords. Read_Users gives, index for index, each user as fields and as the raw bytes of its
 * record. Write_Users joins those raw bytes with newly formatted users, so old records are not
 * formatted again; Replace_Digest swaps one raw record for a formatted one and writes through the
 * same path.
 */
#include "center/users_file.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"

namespace vx::center::users_file {

namespace {

constexpr int Record_Lines = 8;

// An absent text becomes an empty line, which keeps the record at eight lines.
std::u16string Wide_Field(const strings::Wide_Text_Access& text) { return text ? *text : std::u16string(); }

std::string Sha1_Image(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr) != 1)
    throw errors::Io_Error("SHA-1 digest failed", 0);
  static constexpr char Hex[] = "0123456789abcdef";
  std::string image;
  for (unsigned int i = 0; i < length; ++i) {
    image.push_back(Hex[digest[i] >> 4]);
    image.push_back(Hex[digest[i] & 15]);
  }
  return image;
}

}  // namespace

std::string Digest(std::u16string_view password) { return Sha1_Image(text::To_Utf8(password)); }

std::optional<std::string> Latin1_Digest(std::u16string_view password) {
  if (std::any_of(password.begin(), password.end(), [](char16_t c) { return c > 0xFF; })) return std::nullopt;
  // For ASCII alone, one byte per character and UTF-8 give the same bytes, so Digest already
  // covers it; an empty password ends here too. The character U+00E9 goes on, as E9 here against
  // C3 A9 in Digest.
  if (std::all_of(password.begin(), password.end(), [](char16_t c) { return c < 0x80; })) return std::nullopt;
  return Sha1_Image(text::Narrow(password));
}

std::filesystem::path Users_Path(const std::string& home) { return home + "/users.txt"; }

Users_Read Read_Users(const std::filesystem::path& path) {
  Users_Read read;
  std::string bytes;
  try {
    bytes = files::Read_All(path);
  } catch (const std::exception& error) {
    read.Whole = false;
    read.Error = error.what();
    return read;
  }
  // Each line with its line feed, when it has one.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    // Without a line feed, find gives npos and the minimum picks the last byte: "ab\ncd" gives end
    // 3, then 5. An empty file never enters the loop, so size() - 1 cannot wrap.
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size() - 1) + 1;
    lines.emplace_back(bytes.data() + start, end - start);
    start = end;
  }
  // An empty file counts as whole. With 17 lines the remainder is 1: two records are read and the
  // file is marked as not whole.
  read.Whole = lines.size() % Record_Lines == 0;
  for (std::size_t first = 0; first + Record_Lines <= lines.size(); first += Record_Lines) {
    std::array<std::u16string, Record_Lines> field;
    try {
      for (int i = 0; i < Record_Lines; ++i) {
        std::string_view line = lines[first + static_cast<std::size_t>(i)];
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        field[static_cast<std::size_t>(i)] = text::From_Utf8(line);
      }
    } catch (const errors::Data_Error&) {
      // One bad byte costs its own record, never the others.
      read.Whole = false;
      // The record is left out of both Users and Records, so their indexes still match.
      continue;
    }
    Player_Kind_Type kind = Player_Kind_Type::HUMAN_PLAYER;
    std::uint32_t count = 4;
    // If only the second read fails, kind keeps the value just read and count stays 4.
    try {
      kind = shared::Player_Type().Read();
      count = shared::Max_Players().Read();
    } catch (const std::exception&) {
      // A damaged variable file leaves the variable as it was.
    }
    auto user = std::make_shared<player::User_Record>(kind, static_cast<std::int32_t>(count));
    user->Logname = strings::New_Text(text::Narrow(field[0]));
    user->Password_Digest = strings::New_Text(text::Narrow(field[1]));
    user->Identity.Logname = user->Logname;
    user->Identity.Password_Digest = user->Password_Digest;
    user->Identity.Full_Name = strings::New_Wide_Text(field[2]);
    user->Identity.Address = strings::New_Wide_Text(field[3]);
    user->Identity.City_Code = strings::New_Wide_Text(field[4]);
    user->Identity.City = strings::New_Wide_Text(field[5]);
    user->Identity.Email_Address = strings::New_Wide_Text(field[6]);
    if (!field[7].empty()) user->Identity.Extra_2 = strings::New_Wide_Text(field[7]);
    read.Users.push_back(std::move(user));
    // The eight views lie end to end in bytes, so first start to last end spans the whole record.
    // The string copies it, since bytes ends with this call.
    const std::string_view& last = lines[first + Record_Lines - 1];
    read.Records.emplace_back(lines[first].data(), static_cast<std::size_t>(last.data() + last.size() - lines[first].data()));
  }
  return read;
}

std::string Format_Users(const std::vector<player::User_Access>& users) {
  std::string bytes;
  for (const player::User_Access& user : users) {
    const auto line = [&](std::u16string_view text) {
      text::Append_Utf8(bytes, text);
      bytes.push_back('\n');
    };
    line(text::Widen(user->Logname ? *user->Logname : std::string()));
    line(text::Widen(user->Password_Digest ? *user->Password_Digest : std::string()));
    const player::Identity_Record& id = user->Identity;
    line(Wide_Field(id.Full_Name));
    line(Wide_Field(id.Address));
    line(Wide_Field(id.City_Code));
    line(Wide_Field(id.City));
    line(Wide_Field(id.Email_Address));
    line(Wide_Field(id.Extra_2));
  }
  return bytes;
}

void Write_Users(const std::filesystem::path& path, const Users_Read& file,
                 const std::vector<player::User_Access>& added) {
  std::string bytes;
  for (const std::string& record : file.Records) {
    bytes += record;
    // A file that ended without its last line feed gets it back here,
    // or the next record would join that line.
    if (!record.empty() && record.back() != '\n') bytes.push_back('\n');
  }
  bytes += Format_Users(added);
  files::Write_Atomic(path, bytes, 0600);
}

// With no earlier records to carry over, the file ends up holding these users alone.
void Write_Users(const std::filesystem::path& path, const std::vector<player::User_Access>& users) {
  Write_Users(path, Users_Read{}, users);
}

void Replace_Digest(const std::filesystem::path& path, const Users_Read& file, std::size_t index,
                    const std::string& digest) {
  // Writing back a file read in part would lose the records that Records lacks, so the call
  // returns without writing.
  if (!file.Whole || index >= file.Users.size() || index >= file.Records.size()) return;
  // Works on copies, so File and the user it points to stay as they were.
  auto user = std::make_shared<player::User_Record>(*file.Users[index]);
  user->Password_Digest = strings::New_Text(digest);
  user->Identity.Password_Digest = user->Password_Digest;
  Users_Read changed = file;
  // Format_Users ends each line with a bare line feed, also where the old record had CR LF.
  changed.Records[index] = Format_Users({user});
  Write_Users(path, changed, {});
}

}  // namespace vx::center::users_file
