#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "core/errors.hpp"

// A scalar that refuses, where it is stored, any value outside First .. Last:
// amounts, counts and window geometry carry their bounds with them, so a bad
// value fails where it is made rather than where it is later used.
namespace vx::ranged {

// Bounds as a type: Bounds::First and Bounds::Last. A real's bounds cannot be
// template arguments on every compiler we build with, so they come this way.
template <typename T, typename Bounds>
class Bounded {
  static constexpr T First = Bounds::First;
  static constexpr T Last = Bounds::Last;

 public:
  using Value_Type = T;
  static constexpr T First_Value = First;
  static constexpr T Last_Value = Last;

  // Every field states its initial value.
  Bounded() = delete;
  // Implicit both ways, so fields read and assign like the plain scalar.
  constexpr Bounded(T value) : value_(Checked(value)) {}  // NOLINT(google-explicit-constructor)
  constexpr operator T() const { return value_; }        // NOLINT(google-explicit-constructor)

  // A value of a wider integer type, checked before it is narrowed.
  template <typename U>
  static constexpr Bounded Convert(U value) {
    if (!In_Range(value)) Refuse(value);
    return Bounded(static_cast<T>(value));
  }

  template <typename U>
  static constexpr bool In_Range(U value) {
    if constexpr (std::is_integral_v<T> && std::is_integral_v<U>)
      return !std::cmp_less(value, First) && !std::cmp_greater(value, Last);
    else
      return First <= value && value <= Last;  // a NaN is in no range
  }
  static constexpr T Checked(T value) {
    if (!In_Range(value)) Refuse(value);
    return value;
  }

  // Updates in place, checked like an assignment; integer steps are computed
  // wide so that no intermediate value overflows.
  template <typename U>
  constexpr Bounded& operator+=(U step) {
    return Update(Wide(value_) + Wide(step));
  }
  template <typename U>
  constexpr Bounded& operator-=(U step) {
    return Update(Wide(value_) - Wide(step));
  }
  constexpr Bounded& operator++() { return *this += 1; }
  constexpr Bounded& operator--() { return *this -= 1; }
  constexpr T operator++(int) {
    const T old = value_;
    ++*this;
    return old;
  }
  constexpr T operator--(int) {
    const T old = value_;
    --*this;
    return old;
  }

 private:
  template <typename U>
  static constexpr auto Wide(U value) {
    if constexpr (std::is_integral_v<T> && std::is_integral_v<U>)
      return static_cast<long long>(value);
    else
      return static_cast<long double>(value);
  }
  template <typename U>
  constexpr Bounded& Update(U value) {
    if (!In_Range(value)) Refuse(value);
    value_ = static_cast<T>(value);
    return *this;
  }
  template <typename U>
  [[noreturn]] static void Refuse(U value) {
    if constexpr (std::is_enum_v<U>)
      throw errors::Range_Error("value out of range");
    else
      throw errors::Range_Error("value " + std::to_string(value) + " out of range");
  }

  T value_;
};

template <typename T, T First_Bound, T Last_Bound>
struct Bounds_Of {
  static constexpr T First = First_Bound;
  static constexpr T Last = Last_Bound;
};

// The usual form for integer and enumeration scalars.
template <typename T, T First, T Last>
using Ranged = Bounded<T, Bounds_Of<T, First, Last>>;

}  // namespace vx::ranged
