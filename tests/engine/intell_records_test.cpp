/*
 * Checks the value rules of the engine's records: what they hold when new, what counts as equal,
 * and when assignment or copying is refused. Object_Info_Record compares field values, whereas
 * AI_Domain_Record compares its references by identity.
 */
#include "engine/intell_records.hpp"

#include <gtest/gtest.h>

#include <type_traits>

#include "core/errors.hpp"
#include "engine/intell.hpp"

namespace {

using vx::intell::AI_Domain_Record;
using vx::intell::Object_Info_Record;

TEST(Object_Info_Record, EveryFieldTakesPartInEquality) {
  Object_Info_Record a;
  Object_Info_Record b;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Name, std::u16string(16, u' '));
  b.Mark_3 = 1;
  EXPECT_NE(a, b);
  // Resetting b to a first means the next inequality can come from High alone.
  b = a;
  b.High = 1.0f;
  EXPECT_NE(a, b);
}

TEST(AI_Domain_Record, StartsNullAndComparesByIdentity) {
  AI_Domain_Record a;
  EXPECT_EQ(a.N(), 8192);
  EXPECT_EQ(a.Reference(1), nullptr);
  EXPECT_EQ(a.Reference(8192), nullptr);
  // Slots run from 1 to N, so 0 and 8193 are the nearest indexes outside.
  EXPECT_THROW(a.Reference(0), vx::errors::Range_Error);
  EXPECT_THROW(a.Reference(8193), vx::errors::Range_Error);
  AI_Domain_Record b;
  EXPECT_EQ(a, b);
  const auto note = vx::intell::New_Object(vx::Class_Tag_Type::NOTE);
  b.Set_Reference(5, note);
  EXPECT_NE(a, b);
  a.Set_Reference(5, vx::intell::New_Object(vx::Class_Tag_Type::NOTE));
  EXPECT_NE(a, b) << "equal objects are not the same object";
  a.Set_Reference(5, note);
  EXPECT_EQ(a, b);
  // The references match again at this point, so the difference comes from Proof.
  a.Proof.Peace_Proved = true;
  EXPECT_NE(a, b);
}

TEST(AI_Domain_Record, AssignmentKeepsItsSize) {
  AI_Domain_Record small(4);
  AI_Domain_Record other(4);
  other.Count = 3;
  other.Set_Reference(4, vx::intell::New_Object(vx::Class_Tag_Type::CAR));
  small = other;
  EXPECT_EQ(small, other);
  AI_Domain_Record big;
  EXPECT_THROW(big = other, vx::errors::Range_Error);
  // The refused assignment, 4 slots into 8192, must leave the target as new.
  EXPECT_EQ(big, AI_Domain_Record());
  EXPECT_THROW(AI_Domain_Record(-1), vx::errors::Range_Error);
}

TEST(Intell_Record, IsNotCopyable) {
  static_assert(!std::is_copy_constructible_v<vx::intell::Intell_Record>);
  vx::intell::Intell_Record record;
  vx::task::Seize lock(record.Output_Lock);
}

}  // namespace
