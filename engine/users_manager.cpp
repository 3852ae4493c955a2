#include "engine/users_manager.hpp"

#include "core/errors.hpp"

namespace vx::engine::users_manager {

User_Type::User_Type() : name_(Name_Length, ' '), credential_(Credential_Length, ' ') {}

std::string User_Type::Bytes() const { return name_ + credential_; }

User_Type User_Type::From_Bytes(std::string_view bytes) {
  if (bytes.size() != Record_Size) throw errors::Length_Error("a users record is 104 bytes");
  User_Type user;
  user.name_.assign(bytes.substr(0, Name_Length));
  user.credential_.assign(bytes.substr(Name_Length));
  return user;
}

void Set_Name(User_Type& user, std::string_view name) {
  if (name.size() > Name_Length) throw errors::Length_Error("a user name has at most 64 characters");
  user.name_.replace(0, name.size(), name);
}

void Set_Credential(User_Type& user, std::string_view credential) {
  if (credential.size() != Credential_Length) throw errors::Length_Error("a credential has 40 characters");
  user.credential_.assign(credential);
}

bool Has_Credential(const User_Type& user, std::string_view credential) {
  // Every byte is looked at whatever the first difference, so the time of an
  // answer tells a peer nothing about how much of its guess was right.
  const std::string& stored = user.Credential();
  if (stored.size() != credential.size()) return false;
  unsigned char differences = 0;
  for (std::size_t i = 0; i < stored.size(); ++i)
    differences |= static_cast<unsigned char>(stored[i] ^ credential[i]);
  // Keeps the compiler from turning the loop back into an early exit.
  asm volatile("" : "+r"(differences));
  return differences == 0;
}

}  // namespace vx::engine::users_manager
