/*
 * Checks that these records behave as plain values: two fresh ones are equal, one changed array
 * element makes them differ, and copy construction and assignment both carry over the array, the
 * numbers and the nested records.
 */
#include "core/aiinfo.hpp"

#include <gtest/gtest.h>

namespace {

using vx::aiinfo::AIInfo_Record;

TEST(AIInfo, NewRecordsAreEqualUntilOneFieldChanges) {
  AIInfo_Record a;
  const AIInfo_Record b;
  EXPECT_EQ(a, b);
  // Both bounds are inclusive, so valid indexes run from 1 to 17.
  EXPECT_EQ(a.Class_Infos.First(), 1);
  EXPECT_EQ(a.Class_Infos.Last(), 17);
  for (const auto& info : a.Class_Infos) EXPECT_EQ(info.Class, vx::Class_Tag_Type::NULL_TAG);
  a.Class_Infos[9].Low = 0.5f;
  EXPECT_FALSE(a == b);
}

TEST(AIInfo, CopyTakesEveryField) {
  AIInfo_Record a;
  a.Class_Infos[1] = {};
  a.Class_Infos[1].Class = vx::Class_Tag_Type::UNIVERSE;
  a.Class_Infos[17].High = 3.0f;
  a.Number_1 = 1;
  a.Number_2 = 2;
  a.NN_First.NN_Value = 0.25f;
  a.NN_Second.NN_Count = 7;
  a.NN_Second.NN_Flag = true;
  a.AI_Flag = true;
  const AIInfo_Record copy = a;
  EXPECT_EQ(copy, a);
  AIInfo_Record assigned;
  assigned = a;
  EXPECT_EQ(assigned, a);
  EXPECT_EQ(assigned.Class_Infos[17].High, 3.0f);
  EXPECT_EQ(assigned.NN_Second.NN_Count, 7);
}

}  // namespace
