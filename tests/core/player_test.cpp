/*
 * Builds user and player records from a kind and a count and checks when one may be assigned to
 * another. Kind and count together fix a record's shape, and assignment between unlike shapes
 * throws. Between equal shapes it shares the texts and the Slots array, and equality goes by that
 * sharing, not by contents.
 */
#include "core/player.hpp"

#include <gtest/gtest.h>

#include "core/errors.hpp"

namespace {

using namespace vx::player;
using vx::Player_Kind_Type;

TEST(Player, NewUserRecord) {
  const User_Record user(Player_Kind_Type::MACHINE_PLAYER, 4);
  EXPECT_EQ(user.Kind, Player_Kind_Type::MACHINE_PLAYER);
  EXPECT_EQ(user.Count, 4);
  EXPECT_FALSE(user.Logname);
  EXPECT_FALSE(user.Identity.Full_Name);
  EXPECT_FALSE(user.Identity.Extra_2);
  EXPECT_FALSE(user.User_Text);
  for (const auto* set : {&user.Aliases, &user.Second_Set}) {
    EXPECT_EQ(set->N, 2048);
    EXPECT_EQ(set->Last, 0);
  }
  ASSERT_TRUE(user.Slots);
  // The array runs from 1 to the count given to the constructor, here 4, with each slot empty.
  EXPECT_EQ(user.Slots->First(), 1);
  EXPECT_EQ(user.Slots->Last(), 4);
  for (const auto& slot : *user.Slots) EXPECT_FALSE(slot);
}

TEST(Player, UserCopyNeedsTheSameShape) {
  User_Record human(Player_Kind_Type::HUMAN_PLAYER, 4);
  human.Logname = vx::strings::New_Text("ada");
  User_Record machine(Player_Kind_Type::MACHINE_PLAYER, 4);
  // Both counts are 4, so the kind alone causes the refusal; the target's Logname stays empty
  // although the source holds "ada".
  EXPECT_THROW(machine = human, vx::errors::Range_Error);
  EXPECT_FALSE(machine.Logname);
  User_Record other_count(Player_Kind_Type::HUMAN_PLAYER, 5);
  // Here the kinds agree and the counts, 5 and 4, do not.
  EXPECT_THROW(other_count = human, vx::errors::Range_Error);

  User_Record same(Player_Kind_Type::HUMAN_PLAYER, 4);
  EXPECT_FALSE(same == human);  // each has its own Slots array
  same = human;
  EXPECT_EQ(same, human);
  EXPECT_EQ(same.Logname.get(), human.Logname.get());
  same.Identity.City = vx::strings::New_Wide_Text(u"Paris");
  // Giving the copy a City of its own leaves the source as it was, so the two no longer match.
  EXPECT_FALSE(same == human);
}

TEST(Player, UserSetAndPlayerRecord) {
  const User_Set users(4);
  EXPECT_EQ(users.Last, 0);
  EXPECT_EQ(users.Items.Length(), 4);
  for (const auto& item : users.Items) EXPECT_FALSE(item);
  User_Set two(2);
  EXPECT_THROW(two = users, vx::errors::Range_Error);

  const Player_Record player(Player_Kind_Type::HUMAN_PLAYER, 2);
  EXPECT_EQ(player.List_A.Length(), 2);
  EXPECT_EQ(player.List_B.Length(), 2);
  EXPECT_NO_THROW(Player_Record(Player_Kind_Type::NULL_PLAYER, 256));
  // 256 is the largest count accepted; the limit is checked even for the null kind.
  EXPECT_THROW(Player_Record(Player_Kind_Type::NULL_PLAYER, 257), vx::errors::Range_Error);
  Player_Record machine(Player_Kind_Type::MACHINE_PLAYER, 2);
  EXPECT_THROW(machine = player, vx::errors::Range_Error);
}

}  // namespace
