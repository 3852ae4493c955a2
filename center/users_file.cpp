#include "center/users_file.hpp"

#include <openssl/evp.h>

#include <array>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"

namespace vx::center::users_file {

namespace {

constexpr int Record_Lines = 8;

std::u16string Wide_Field(const strings::Wide_Text_Access& text) { return text ? *text : std::u16string(); }

}  // namespace

std::string Digest(std::u16string_view password) {
  const std::string bytes = text::Narrow(password);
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

std::filesystem::path Users_Path(const std::string& home) { return home + "/users.txt"; }

Users_Read Read_Users(const std::filesystem::path& path) {
  Users_Read read;
  std::vector<std::u16string> lines;
  try {
    const std::string bytes = files::Read_All(path);
    text::For_Each_Line(bytes, [&](std::string_view line) {
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.push_back(text::From_Utf8(line));
    });
  } catch (const std::exception&) {
    read.Whole = false;
    return read;
  }
  const std::size_t complete = lines.size() / Record_Lines;
  read.Whole = lines.size() % Record_Lines == 0;
  for (std::size_t r = 0; r < complete; ++r) {
    Player_Kind_Type kind = Player_Kind_Type::HUMAN_PLAYER;
    std::uint32_t count = 4;
    try {
      kind = shared::Player_Type().Read();
      count = shared::Max_Players().Read();
    } catch (const std::exception&) {
      // A damaged variable file leaves the variable as it was.
    }
    auto user = std::make_shared<player::User_Record>(kind, static_cast<std::int32_t>(count));
    const std::u16string* field = &lines[r * Record_Lines];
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

void Write_Users(const std::filesystem::path& path, const std::vector<player::User_Access>& users) {
  files::Write_Atomic(path, Format_Users(users), 0600);
}

}  // namespace vx::center::users_file
