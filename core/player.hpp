#pragma once

#include <cstdint>
#include <memory>

#include "core/arrays.hpp"
#include "core/attrib.hpp"
#include "core/strings.hpp"
#include "core/vx.hpp"

// The people (and, by kind, machines) that use the system. Texts are shared
// by copies and compared by identity.
namespace vx::player {

class Auth_Record {
 public:
  virtual ~Auth_Record() = default;
  strings::Text_Access Logname;
  // 40 lowercase hexadecimal digits of the password's SHA-1 digest.
  strings::Text_Access Password_Digest;
  bool operator==(const Auth_Record&) const = default;
};

// What the registration dialog collects.
class Identity_Record : public Auth_Record {
 public:
  strings::Wide_Text_Access Full_Name;
  strings::Wide_Text_Access Address;
  strings::Wide_Text_Access City_Code;
  strings::Wide_Text_Access City;
  strings::Wide_Text_Access Extra_1;
  strings::Wide_Text_Access Email_Address;
  strings::Wide_Text_Access Extra_2;
  bool operator==(const Identity_Record&) const = default;
};

// What User_Link, Slots and the player lists designate: nothing stores one.
using Player_Reference = std::shared_ptr<Auth_Record>;
using Reference_Array = arrays::Array<Player_Reference>;

inline constexpr std::int32_t Alias_Capacity = 2048;

// Large (two sets of 2048 attributes): holders keep it on the heap.
class User_Record : public Auth_Record {
 public:
  User_Record(Player_Kind_Type kind, std::int32_t count) : Kind(kind), Count(count) {}
  User_Record(const User_Record&) = default;
  // Only between records of the same Kind and Count (Range_Error otherwise,
  // and the target is unchanged).
  User_Record& operator=(const User_Record& other);

  const Player_Kind_Type Kind;
  // Sizes nothing.
  const std::int32_t Count;
  Identity_Record Identity;
  strings::Text_Access User_Text;
  Player_Reference User_Link;
  // The command mode's shell aliases, one attribute each.
  attrib::Attribut_Set Aliases{Alias_Capacity};
  attrib::Attribut_Set Second_Set{Alias_Capacity};
  std::shared_ptr<Reference_Array> Slots = std::make_shared<Reference_Array>(1, 4);

  bool operator==(const User_Record&) const = default;
};

using User_Access = std::shared_ptr<User_Record>;

class User_Set {
 public:
  // Range_Error for a negative capacity.
  explicit User_Set(std::int32_t n);
  virtual ~User_Set() = default;
  User_Set(const User_Set&) = default;
  // Only between sets of the same capacity (Range_Error otherwise).
  User_Set& operator=(const User_Set& other);

  const std::int32_t N;
  std::int32_t Last = 0;
  arrays::Array<User_Access> Items;

  bool operator==(const User_Set&) const = default;
};

inline constexpr std::int32_t Max_Player_List = 256;

// Groups references by player kind; every kind has lists of the same shape.
class Player_Record {
 public:
  // Range_Error for N outside 0 .. 256.
  Player_Record(Player_Kind_Type kind, std::int32_t n);
  virtual ~Player_Record() = default;
  Player_Record(const Player_Record&) = default;
  // Only between records of the same Kind and N (Range_Error otherwise).
  Player_Record& operator=(const Player_Record& other);

  const Player_Kind_Type Kind;
  const std::int32_t N;
  Reference_Array List_A;
  Reference_Array List_B;

  bool operator==(const Player_Record&) const = default;
};

}  // namespace vx::player
