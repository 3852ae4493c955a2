#pragma once

#include <array>
#include <cstddef>

#include "core/errors.hpp"

namespace vx::enum_array {

// A fixed array indexed by the N literals of an enumeration, as the option
// and parameter tables are.
template <typename E, typename T, std::size_t N>
class Enum_Array {
 public:
  T& operator[](E index) { return items_[Checked(index)]; }
  const T& operator[](E index) const { return items_[Checked(index)]; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool operator==(const Enum_Array&) const = default;

 private:
  static std::size_t Checked(E index) {
    const auto position = static_cast<std::size_t>(index);
    if (position >= N) throw errors::Range_Error("enumeration index out of range");
    return position;
  }
  std::array<T, N> items_{};
};

}  // namespace vx::enum_array
