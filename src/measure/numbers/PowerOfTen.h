#pragma once
// Powers of ten in extended precision (64-bit mantissa), each the correctly
// rounded value of the exact power.

#include <cstdint>

#include "platform/Extended.h"

namespace kelvaran {

// The largest k for which 10^k is finite in extended precision; 10^4933
// rounds to infinity.
inline constexpr std::int64_t MaxFinitePowerOfTen = 4932;

// 10^k for k >= 0, rounded to nearest, ties to even; infinity beyond
// MaxFinitePowerOfTen.
Extended PowerOfTen(std::int64_t k);
// The same in the software type, whatever Extended is (its cost is measured
// beside the native one).
SoftExtended SoftPowerOfTen(std::int64_t k);

}  // namespace kelvaran
