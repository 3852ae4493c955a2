#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classes/classe.hpp"
#include "core/aiinfo.hpp"
#include "language/axiome.hpp"
#include "language/cyborg.hpp"

// What the engine knows about objects and domains beyond the objects
// themselves, and the level of the server's record chain between the
// language records and the engine.
namespace vx::intell {

// A class record with a name and four numbers that nothing gives a meaning
// yet; they travel with copies and take part in equality.
class Object_Info_Record : public aiinfo::Class_Info_Record {
 public:
  std::u16string Name = std::u16string(classe::Name_Length, u' ');
  std::int64_t Value = 0;
  std::uint32_t Mark_1 = 0;
  std::uint32_t Mark_2 = 0;
  std::uint32_t Mark_3 = 0;
  bool operator==(const Object_Info_Record&) const = default;
};

// N references to organizer objects (null at creation), a count and a
// proof. The references take memory only once one is set: a server holds
// thousands of domains that are never used.
class AI_Domain_Record : public aiinfo::AIInfo_Record {
 public:
  static constexpr std::int32_t Default_N = 8192;

  // Range_Error for a negative N.
  explicit AI_Domain_Record(std::int32_t n = Default_N);
  AI_Domain_Record(const AI_Domain_Record&) = default;
  // Only between records of the same N (Range_Error otherwise, nothing changes).
  AI_Domain_Record& operator=(const AI_Domain_Record& other);

  std::int32_t N() const { return n_; }
  // References 1 .. N; Range_Error outside.
  const classe::Object_Access& Reference(std::int32_t index) const;
  void Set_Reference(std::int32_t index, classe::Object_Access object);

  std::int32_t Count = 0;
  axiome::main_work::Preuve_Record Proof;

  // Same N, same parent part, the same objects (identity), count and proof.
  bool operator==(const AI_Domain_Record& other) const;

 private:
  void Check(std::int32_t index) const;
  std::int32_t n_;
  std::vector<classe::Object_Access> references_;  // empty: all null
};

// Adds nothing to the language records; the engine record extends it.
class Intell_Record : public cyborg::Cyborg_Record {};

}  // namespace vx::intell
