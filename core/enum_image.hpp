#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/errors.hpp"
#include "core/text.hpp"

// Images of enumerations are their literal names in capitals; reading a
// value back ignores letter case and surrounding blanks, and a text that
// names no literal is a range error.
namespace vx::enum_image {

// The entry of a table indexed by the enumeration's positions; a value
// outside them (made by a cast) is the project's range error.
template <typename E, typename T, std::size_t N>
const T& At(const std::array<T, N>& table, E value) {
  const auto position = static_cast<std::size_t>(value);
  if (position >= N) throw errors::Range_Error("no table entry for position " + std::to_string(position));
  return table[position];
}

template <typename E, std::size_t N>
std::string_view Image(const std::array<std::string_view, N>& names, E value) {
  return At(names, value);
}

template <typename E, std::size_t N>
E Value(const std::array<std::string_view, N>& names, std::string_view text) {
  const std::string wanted = text::To_Upper(text::Trim_Blanks(text));
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == wanted) return static_cast<E>(i);
  throw errors::Range_Error("no literal named \"" + std::string(text) + "\"");
}

}  // namespace vx::enum_image
