/*
 * Enforces the limits of the fixed-capacity line list and defines how it is assigned, emptied and
 * compared.
 */
#include "core/strings.hpp"

#include <string>

#include "core/errors.hpp"

namespace vx::strings {

namespace {
std::int32_t Checked_Count(std::int32_t count, const char* what) {
  if (count < 0 || count > Max_Lines)
    throw errors::Range_Error(std::string(what) + " " + std::to_string(count) + " outside 0 .. " +
                              std::to_string(Max_Lines));
  return count;
}
}  // namespace

// N is declared before Items and so is checked first: a bad capacity throws before the array is
// built.
Wide_String_Set::Wide_String_Set(std::int32_t n) : N(Checked_Count(n, "capacity")), Items(1, n) {}

Wide_String_Set& Wide_String_Set::operator=(const Wide_String_Set& other) {
  if (other.N != N) throw errors::Range_Error("sets of different capacities");
  Items = other.Items;
  last_ = other.last_;
  return *this;
}

void Wide_String_Set::Set_Last(std::int32_t last) { last_ = Checked_Count(last, "line count"); }

void Wide_String_Set::Set_Free() {
  for (Wide_Text_Access& item : Items) item.reset();
  last_ = 0;
}

bool Wide_String_Set::operator==(const Wide_String_Set& other) const {
  // Items are compared up to N, so texts left beyond Last also make two sets unequal.
  return N == other.N && Items == other.Items && last_ == other.last_;
}

}  // namespace vx::strings
