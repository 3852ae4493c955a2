/*
 * Checks the fixed-capacity set of shared wide texts: its limits, its release of items, and its
 * copying. A set has a capacity, fixed when it is made, and a separate count, Last, which may
 * exceed that capacity. Copies share the texts, so a text lives until its last holder lets go, and
 * assignment needs equal capacities.
 */
#include "core/strings.hpp"

#include <gtest/gtest.h>

#include "core/errors.hpp"

namespace {

using vx::errors::Range_Error;
using vx::strings::New_Wide_Text;
using vx::strings::Wide_String_Set;

TEST(Strings, CapacityLimits) {
  EXPECT_NO_THROW(Wide_String_Set(0));
  EXPECT_NO_THROW(static_cast<void>(Wide_String_Set(vx::strings::Max_Lines)));
  EXPECT_THROW(Wide_String_Set(132073), Range_Error);
  EXPECT_THROW(Wide_String_Set(-1), Range_Error);

  Wide_String_Set set(2);
  EXPECT_EQ(set.Last(), 0);
  EXPECT_EQ(set.Items.First(), 1);
  EXPECT_EQ(set.Items.Last(), 2);
  EXPECT_FALSE(set.Items[1]);
  EXPECT_THROW(set.Items[3], Range_Error);
  set.Set_Last(132072);  // the count's own limit, not the capacity
  EXPECT_THROW(set.Set_Last(132073), Range_Error);
  // The refused call leaves the earlier count in place.
  EXPECT_EQ(set.Last(), 132072);
}

TEST(Strings, SetFreeReleasesEveryItem) {
  Wide_String_Set set(3);
  auto beyond = New_Wide_Text(u"beyond Last");
  std::weak_ptr<const std::u16string> watch = beyond;
  set.Items[1] = New_Wide_Text(u"one");
  // Moving the pointer in makes the set the text's only owner, so watch expires only if Set_Free
  // clears item 3 as well, although Last is 1.
  set.Items[3] = std::move(beyond);
  set.Set_Last(1);
  set.Set_Free();
  EXPECT_EQ(set.Last(), 0);
  for (const auto& item : set.Items) EXPECT_FALSE(item);
  EXPECT_TRUE(watch.expired());
  set.Set_Free();
  EXPECT_EQ(set.Last(), 0);

  Wide_String_Set empty(0);
  // A count of 5 with no items at all: Set_Free has to go by the capacity, because going by Last
  // would index outside the array.
  empty.Set_Last(5);
  empty.Set_Free();
  EXPECT_EQ(empty.Last(), 0);
}

TEST(Strings, CopySharesTextsAndNeedsEqualCapacity) {
  Wide_String_Set ten(10);
  ten.Items[1] = New_Wide_Text(u"shared");
  ten.Set_Last(1);
  Wide_String_Set twenty(20);
  EXPECT_THROW(twenty = ten, Range_Error);
  EXPECT_EQ(twenty.Last(), 0);

  Wide_String_Set other(10);
  other = ten;
  EXPECT_EQ(other, ten);
  EXPECT_EQ(other.Items[1].get(), ten.Items[1].get());
  // Freeing one holder leaves the other's text alive.
  ten.Set_Free();
  ASSERT_TRUE(other.Items[1]);
  EXPECT_EQ(*other.Items[1], u"shared");

  Wide_String_Set same_text(10);
  same_text.Items[1] = New_Wide_Text(u"shared");
  same_text.Set_Last(1);
  EXPECT_FALSE(same_text == other);  // equal contents, other heap text
  EXPECT_FALSE(Wide_String_Set(10) == Wide_String_Set(11));
  // The item array checks its own bounds on assignment: 1 to 5 does not fit 1 to 10.
  EXPECT_THROW(other.Items = vx::strings::Wide_String_Array(1, 5), Range_Error);
}

}  // namespace
