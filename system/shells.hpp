#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/result.hpp"

// The records behind the shell mode: five dial-ups, one of each kind, each
// carrying a result of the kind it selects, and the one currently shown.
namespace vx::shells {

// 0 to 4; kind 2 carries a FILE result, kind 4 a SEARCH result, the others SPAWN.
using Dialup_Kind = std::uint8_t;
inline constexpr Dialup_Kind Last_Kind = 4;

class Dialup_Record {
 public:
  // Range_Error for a kind above 4.
  explicit Dialup_Record(Dialup_Kind kind);
  Dialup_Record(const Dialup_Record&) = default;
  // Range_Error when the kinds differ: a dial-up never changes its kind.
  Dialup_Record& operator=(const Dialup_Record& other);
  virtual ~Dialup_Record() = default;

  // References are compared by identity.
  bool operator==(const Dialup_Record& other) const;

  const Dialup_Kind Kind;
  std::int32_t First_Number = 0;
  std::int32_t Second_Number = 0;
  std::shared_ptr<result::File_Result_Record> File_Result = std::make_shared<result::File_Result_Record>();
  std::shared_ptr<std::string> Dialup_Text;
  std::int32_t Third_Number = 0;
  std::int32_t Fourth_Number = 0;
  result::Wide_Result_Access Dialup_Result;
};

using Dialup_Array = std::array<std::shared_ptr<Dialup_Record>, Last_Kind + 1>;

class Shells_Record {
 public:
  virtual ~Shells_Record() = default;

  // Same kind, the very same dial-ups and the same current one.
  bool operator==(const Shells_Record&) const = default;

  virtual void Search_In() {}

  Dialup_Kind Kind = 0;
  Dialup_Array Dialups;
  std::shared_ptr<Dialup_Record> Current;
};

// Five new dial-ups, the current one being that of Kind. Range_Error for a
// kind above 4.
Shells_Record New_Shells(Dialup_Kind kind);

}  // namespace vx::shells
