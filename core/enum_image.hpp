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

template <typename E, std::size_t N>
std::string_view Image(const std::array<std::string_view, N>& names, E value) {
  return names.at(static_cast<std::size_t>(value));
}

template <typename E, std::size_t N>
E Value(const std::array<std::string_view, N>& names, std::string_view text) {
  const std::string wanted = text::To_Upper(text::Trim_Blanks(text));
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == wanted) return static_cast<E>(i);
  throw errors::Range_Error("no literal named \"" + std::string(text) + "\"");
}

}  // namespace vx::enum_image
