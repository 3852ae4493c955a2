#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "core/errors.hpp"

// A scalar that refuses, where it is stored, any value outside First .. Last:
// the organizer's amounts and counts carry their bounds with them.
namespace vx::classe::ranged {

template <typename T, T First, T Last>
class Ranged {
 public:
  static constexpr T First_Value = First;
  static constexpr T Last_Value = Last;

  // Every field states its initial value.
  Ranged() = delete;
  // Implicit both ways, so fields read and assign like the plain scalar.
  constexpr Ranged(T value) : value_(Checked(value)) {}  // NOLINT(google-explicit-constructor)
  constexpr operator T() const { return value_; }        // NOLINT(google-explicit-constructor)

  // A value of a wider integer type, checked before it is narrowed.
  template <typename U>
  static constexpr Ranged Convert(U value) {
    if (!In_Range(value)) throw errors::Range_Error("value " + std::to_string(value) + " out of range");
    return Ranged(static_cast<T>(value));
  }

  template <typename U>
  static constexpr bool In_Range(U value) {
    if constexpr (std::is_integral_v<T> && std::is_integral_v<U>)
      return !std::cmp_less(value, First) && !std::cmp_greater(value, Last);
    else
      return First <= value && value <= Last;  // a NaN is in no range
  }
  static constexpr T Checked(T value) {
    if (!In_Range(value)) throw errors::Range_Error("value " + std::to_string(value) + " out of range");
    return value;
  }

 private:
  T value_;
};

}  // namespace vx::classe::ranged
