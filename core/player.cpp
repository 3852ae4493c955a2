/*
 * Constructs and assigns records whose shape is fixed at construction. Each assignment compares
 * the shapes before copying anything, so a Range_Error leaves the target as it was.
 */
#include "core/player.hpp"

#include "core/errors.hpp"

namespace vx::player {

User_Record& User_Record::operator=(const User_Record& other) {
  if (other.Kind != Kind || other.Count != Count)
    throw errors::Range_Error("user records of different kinds or counts");
  Auth_Record::operator=(other);
  Identity = other.Identity;
  User_Text = other.User_Text;
  User_Link = other.User_Link;
  Aliases = other.Aliases;
  Second_Set = other.Second_Set;
  Slots = other.Slots;
  return *this;
}

namespace {
// Both bounds are accepted, so a capacity of 0 passes. Returning n lets the check sit in a member
// initializer.
std::int32_t Checked(std::int32_t n, std::int32_t high) {
  if (n < 0 || n > high) throw errors::Range_Error("capacity outside 0 .. " + std::to_string(high));
  return n;
}
}  // namespace

// No int32 exceeds INT32_MAX, so only negative capacities are refused here.
User_Set::User_Set(std::int32_t n) : N(Checked(n, INT32_MAX)), Items(1, n) {}

User_Set& User_Set::operator=(const User_Set& other) {
  if (other.N != N) throw errors::Range_Error("user sets of different capacities");
  Items = other.Items;
  Last = other.Last;
  return *this;
}

// Unlike User_Set, this has a real upper limit: Max_Player_List passes, one more throws.
Player_Record::Player_Record(Player_Kind_Type kind, std::int32_t n)
    : Kind(kind), N(Checked(n, Max_Player_List)), List_A(1, n), List_B(1, n) {}

Player_Record& Player_Record::operator=(const Player_Record& other) {
  if (other.Kind != Kind || other.N != N) throw errors::Range_Error("player records of different shapes");
  List_A = other.List_A;
  List_B = other.List_B;
  return *this;
}

}  // namespace vx::player
