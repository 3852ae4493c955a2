#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The record of the remote users file: a 64-byte name, blank-padded, and a
// 40-byte credential, 104 bytes on disk with no header and no tag.
namespace vx::engine::users_manager {

inline constexpr std::size_t Name_Length = 64;
inline constexpr std::size_t Credential_Length = 40;
inline constexpr std::size_t Record_Size = Name_Length + Credential_Length;

class User_Type {
 public:
  User_Type();
  virtual ~User_Type() = default;

  const std::string& Name() const { return name_; }
  const std::string& Credential() const { return credential_; }

  bool operator==(const User_Type&) const = default;

  // The 104 bytes of the record on disk.
  std::string Bytes() const;
  // A record from its 104 bytes; Length_Error for any other size.
  static User_Type From_Bytes(std::string_view bytes);

 private:
  friend void Set_Name(User_Type& user, std::string_view name);
  friend void Set_Credential(User_Type& user, std::string_view credential);
  std::string name_;
  std::string credential_;
};

// Overwrites the first characters of the name field; the rest keeps its
// contents. Length_Error beyond 64 characters.
void Set_Name(User_Type& user, std::string_view name);
// Exactly 40 characters (Length_Error otherwise).
void Set_Credential(User_Type& user, std::string_view credential);
bool Has_Credential(const User_Type& user, std::string_view credential);

}  // namespace vx::engine::users_manager
