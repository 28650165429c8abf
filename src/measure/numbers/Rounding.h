#pragma once
// Rounding as the program uses it everywhere: halfway cases go to the even
// integer, independent of the current floating-point rounding mode.

#include <cmath>

namespace kelvaran {

inline double RoundHalfEven(double x) {
  double f = std::floor(x);
  double diff = x - f;  // exact for every finite double
  if (diff > 0.5) return f + 1.0;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

}  // namespace kelvaran
