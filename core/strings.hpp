#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/arrays.hpp"

namespace vx::strings {

// Heap texts held by reference, or absent. Records share them when copied
// and compare them by identity; "freeing" one resets only that holder's
// reference, so a copy that shares the text keeps it alive.
using Text_Access = std::shared_ptr<const std::string>;  // 8-bit (Latin-1)
using Wide_Text_Access = std::shared_ptr<const std::u16string>;

// A wide text made into a new heap text.
inline Wide_Text_Access New_Wide_Text(std::u16string text) {
  return std::make_shared<const std::u16string>(std::move(text));
}
inline Text_Access New_Text(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

// Highest capacity and line count of a set.
inline constexpr std::int32_t Max_Lines = 132072;

using Wide_String_Array = arrays::Array<Wide_Text_Access>;

// A fixed-capacity list of wide lines: items 1 .. Last are the lines, in
// order. The line buffers of the center build on it.
class Wide_String_Set {
 public:
  // Range_Error for a capacity outside 0 .. Max_Lines.
  explicit Wide_String_Set(std::int32_t n);
  virtual ~Wide_String_Set() = default;
  Wide_String_Set(const Wide_String_Set&) = default;
  // Only between sets of the same capacity (Range_Error otherwise, and the
  // target is unchanged); the two then share their texts.
  Wide_String_Set& operator=(const Wide_String_Set& other);

  const std::int32_t N;
  Wide_String_Array Items;

  std::int32_t Last() const { return last_; }
  // Range_Error outside 0 .. Max_Lines.
  void Set_Last(std::int32_t last);

  // Drops the reference of every item, 1 to N (not only up to Last), and
  // sets Last to 0; the set can be filled again.
  virtual void Set_Free();

  // Same capacity, the very same texts item by item, same Last.
  bool operator==(const Wide_String_Set& other) const;

 private:
  std::int32_t last_ = 0;
};

}  // namespace vx::strings
