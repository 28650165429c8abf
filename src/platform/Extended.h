#pragma once
// The extended precision every figure is computed in: the x87 80-bit format
// (64-bit significand, round to nearest even). Where long double is that
// format it is used as is; elsewhere (MSVC's and ARM's long double is a
// double, WebAssembly's a software quad) and with KELVARAN_SOFT_EXTENDED,
// SoftExtended reproduces it bit for bit, so the report is the same.
//
// The core writes Extended, Log2, Abs, IsNan, IsInf, IsFinite, SignBit and
// ScaleB, and static_cast<double> for the one rounding to double.

#include <cfloat>
#include <cmath>

#include "platform/SoftExtended.h"

#if !defined(KELVARAN_SOFT_EXTENDED) && (defined(__x86_64__) || defined(__i386__)) && !defined(_MSC_VER) && \
    LDBL_MANT_DIG == 64
#define KELVARAN_NATIVE_EXTENDED 1
#else
#define KELVARAN_NATIVE_EXTENDED 0
#endif

namespace kelvaran {

#if KELVARAN_NATIVE_EXTENDED
using Extended = long double;

inline Extended Log2(Extended x) { return std::log2(x); }  // glibc: the x87's fyl2x
inline Extended Abs(Extended x) { return std::fabs(x); }
inline bool IsNan(Extended x) { return std::isnan(x); }
inline bool IsInf(Extended x) { return std::isinf(x); }
inline bool IsFinite(Extended x) { return std::isfinite(x); }
inline bool SignBit(Extended x) { return std::signbit(x); }
inline Extended ScaleB(Extended x, int n) { return std::ldexp(x, n); }
#else
using Extended = SoftExtended;
#endif

}  // namespace kelvaran
