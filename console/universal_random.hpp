#pragma once

#include <array>

#include "core/errors.hpp"

// The universal random generator of Marsaglia and Zaman: a lagged Fibonacci
// sequence on 97 values combined with an arithmetic sequence. Every value is
// a multiple of 2^-24, so any binary floating type of 24 bits or more gives
// the same sequence. An instance belongs to one thread.
namespace dovevero::universal_random {

template <typename Real = long double>
class Universal_Random {
 public:
  Universal_Random() { Reset(12, 34, 56, 78); }

  // I, J, K in 2 .. 178 and L in 0 .. 168 (Range_Error otherwise); rebuilds
  // the whole state.
  void Reset(int i, int j, int k, int l) {
    if (i < 2 || i > 178 || j < 2 || j > 178 || k < 2 || k > 178 || l < 0 || l > 168)
      throw vx::errors::Range_Error("generator seeds out of range");
    for (Real& u : u_) {
      Real s = 0;
      Real t = 0.5;
      for (int n = 0; n < 24; ++n) {
        const int m = (((i * j) % 179) * k) % 179;
        i = j;
        j = k;
        k = m;
        l = (53 * l + 1) % 169;
        if ((l * m) % 64 >= 32) s += t;
        t *= 0.5;
      }
      u = s;
    }
    c_ = Real(362436) / Real(16777216);
    i97_ = 97;
    j97_ = 33;
  }

  // The next value, 0.0 <= value < 1.0.
  Real Random() {
    Real uni = u_[i97_ - 1] - u_[j97_ - 1];
    if (uni < 0) uni += 1;
    u_[i97_ - 1] = uni;
    if (--i97_ == 0) i97_ = 97;
    if (--j97_ == 0) j97_ = 97;
    c_ -= Cd;
    if (c_ < 0) c_ += Cm;
    uni -= c_;
    if (uni < 0) uni += 1;
    return uni;
  }

 private:
  static constexpr Real Cd = Real(7654321) / Real(16777216);
  static constexpr Real Cm = Real(16777213) / Real(16777216);
  std::array<Real, 97> u_{};
  Real c_ = 0;
  int i97_ = 97;
  int j97_ = 33;
};

}  // namespace dovevero::universal_random
