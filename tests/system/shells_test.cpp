/*
 * Checks how a set of shells is built, compared and assigned. New_Shells makes one dialup per kind
 * and points Current at the chosen one; copying the set shares those dialups, and equality follows
 * that sharing instead of the contents.
 */
#include "system/shells.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "core/errors.hpp"

namespace vx::shells {
namespace {

using result::Result_Kind_Type;

TEST(Shells, New_Shells_Holds_One_Dialup_Of_Each_Kind) {
  const Shells_Record shells = New_Shells(2);
  EXPECT_EQ(shells.Kind, 2);
  ASSERT_TRUE(shells.Current);
  EXPECT_EQ(shells.Current, shells.Dialups[2]);
  // Indexed by dialup kind: 2 holds a file result, 4 a search result and the others spawn results.
  // The casts after the loop rely on this order.
  const Result_Kind_Type expected[] = {Result_Kind_Type::SPAWN, Result_Kind_Type::SPAWN, Result_Kind_Type::FILE,
                                       Result_Kind_Type::SPAWN, Result_Kind_Type::SEARCH};
  for (Dialup_Kind k = 0; k <= Last_Kind; ++k) {
    const auto& dialup = shells.Dialups[k];
    ASSERT_TRUE(dialup);
    EXPECT_EQ(dialup->Kind, k);
    EXPECT_EQ(dialup->First_Number + dialup->Second_Number + dialup->Third_Number + dialup->Fourth_Number, 0);
    EXPECT_FALSE(dialup->Dialup_Text);
    ASSERT_TRUE(dialup->File_Result);
    ASSERT_TRUE(dialup->Dialup_Result);
    EXPECT_EQ(dialup->Dialup_Result->Kind, expected[k]);
    EXPECT_FALSE(dialup->Dialup_Result->Lines);
    // Compares with each earlier kind, so no two slots share a dialup.
    for (Dialup_Kind other = 0; other < k; ++other) EXPECT_NE(shells.Dialups[other], dialup);
  }
  const auto& search = static_cast<const result::Search_Result_Record&>(*shells.Dialups[4]->Dialup_Result);
  ASSERT_TRUE(search.First_Text);
  EXPECT_EQ(*search.First_Text, "");
  for (Dialup_Kind k : {0, 1, 3}) {
    const auto& spawn = static_cast<const result::Spawn_Result_Record&>(*shells.Dialups[k]->Dialup_Result);
    EXPECT_TRUE(spawn.Program.empty());
    EXPECT_FALSE(spawn.Success);
  }
  // Kinds run from 0 to 4, so 5 is the first one refused.
  EXPECT_THROW(New_Shells(5), errors::Range_Error);
}

TEST(Shells, Equality_Is_By_Identity_Of_The_Dialups) {
  const Shells_Record first = New_Shells(1);
  EXPECT_FALSE(first == New_Shells(1));
  Shells_Record copy = first;
  EXPECT_EQ(copy, first);
  EXPECT_EQ(copy.Dialups[3], first.Dialups[3]);
  // Calling this on the copy must leave it equal to the original.
  copy.Search_In();
  EXPECT_EQ(copy, first);
}

TEST(Shells, A_Dialup_Keeps_Its_Kind) {
  Dialup_Record spawn(0);
  const Dialup_Record other_spawn(0);
  // Assignment between equal kinds shares the result object, which makes the two equal; two fresh
  // records of one kind are not.
  spawn = other_spawn;
  EXPECT_EQ(spawn, other_spawn);
  EXPECT_EQ(spawn.Dialup_Result, other_spawn.Dialup_Result);
  const Dialup_Record file(2);
  EXPECT_THROW(spawn = file, errors::Range_Error);
  EXPECT_FALSE(Dialup_Record(3) == Dialup_Record(3));
}

}  // namespace
}  // namespace vx::shells
