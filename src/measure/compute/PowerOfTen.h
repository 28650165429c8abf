#pragma once
// Powers of ten in extended precision (64-bit mantissa), each the correctly
// rounded value of the exact power.

#include <cstdint>
#include <limits>

namespace kelvaran {

// Every figure depends on it: MSVC, whose long double is a double, is refused.
// WebAssembly's is a quad, accepted until the web build gets the software
// extended type: the powers are the same, the last digits of some figures not.
#if !defined(__wasm__)
static_assert(std::numeric_limits<long double>::digits == 64,
              "Kelvaran needs the 80-bit extended long double (GCC or mingw-w64 on x86)");
#endif

// The largest k for which 10^k is finite in extended precision; 10^4933
// rounds to infinity.
inline constexpr std::int64_t MaxFinitePowerOfTen = 4932;

// 10^k for k >= 0, rounded to nearest, ties to even; infinity beyond
// MaxFinitePowerOfTen.
long double PowerOfTen(std::int64_t k);

}  // namespace kelvaran
