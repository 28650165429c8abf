#pragma once
// An unsigned 128-bit integer as two 64-bit halves, for the wide intermediate
// values of the software extended type and the exact powers of ten. MSVC's cl
// has no unsigned __int128, so the products and quotients have a portable
// form on 32-bit digits (namespace uint128_portable), which the tests check
// against unsigned __int128. Where the compiler has that type they use it for
// speed, unless KELVARAN_PORTABLE_UINT128 is defined.

#include <bit>
#include <compare>
#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(KELVARAN_PORTABLE_UINT128)
#define KELVARAN_NATIVE_UINT128 1
#else
#define KELVARAN_NATIVE_UINT128 0
#endif

namespace kelvaran {

class UInt128 {
 public:
  constexpr UInt128() = default;
  constexpr UInt128(std::uint64_t low) : low_(low) {}  // implicit, as the built-in type widens
  constexpr UInt128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  constexpr std::uint64_t High() const { return high_; }
  constexpr std::uint64_t Low() const { return low_; }

  // Modulo 2^128, as unsigned arithmetic.
  friend constexpr UInt128 operator+(UInt128 a, UInt128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_ ? 1u : 0u), low};
  }
  friend constexpr UInt128 operator-(UInt128 a, UInt128 b) {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1u : 0u), a.low_ - b.low_};
  }
  // Shifts by 128 or more give 0 (the built-in type leaves them undefined).
  friend constexpr UInt128 operator<<(UInt128 a, int n) {
    if (n <= 0) return a;
    if (n >= 128) return {};
    if (n >= 64) return {a.low_ << (n - 64), 0};
    return {(a.high_ << n) | (a.low_ >> (64 - n)), a.low_ << n};
  }
  friend constexpr UInt128 operator>>(UInt128 a, int n) {
    if (n <= 0) return a;
    if (n >= 128) return {};
    if (n >= 64) return {0, a.high_ >> (n - 64)};
    return {a.high_ >> n, (a.low_ >> n) | (a.high_ << (64 - n))};
  }
  friend constexpr UInt128 operator&(UInt128 a, UInt128 b) { return {a.high_ & b.high_, a.low_ & b.low_}; }
  friend constexpr UInt128 operator|(UInt128 a, UInt128 b) { return {a.high_ | b.high_, a.low_ | b.low_}; }
  constexpr UInt128& operator+=(UInt128 b) { return *this = *this + b; }
  constexpr UInt128& operator-=(UInt128 b) { return *this = *this - b; }
  constexpr UInt128& operator<<=(int n) { return *this = *this << n; }
  constexpr UInt128& operator>>=(int n) { return *this = *this >> n; }
  constexpr UInt128& operator|=(UInt128 b) { return *this = *this | b; }

  // The high half first: members compare as the numbers do.
  friend constexpr bool operator==(const UInt128&, const UInt128&) = default;
  friend constexpr std::strong_ordering operator<=>(const UInt128&, const UInt128&) = default;

 private:
  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

constexpr int LeadingZeros(UInt128 v) {
  return v.High() != 0 ? std::countl_zero(v.High()) : 64 + std::countl_zero(v.Low());
}

struct NarrowDivision {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

struct WideDivision {
  UInt128 quotient;
  std::uint64_t remainder;
};

namespace uint128_portable {

// a * b exactly from four 32-bit products: a = a1 2^32 + a0, b likewise,
// a b = a1 b1 2^64 + (a1 b0 + a0 b1) 2^32 + a0 b0.
constexpr UInt128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t Mask = 0xFFFFFFFFu;
  const std::uint64_t a0 = a & Mask, a1 = a >> 32;
  const std::uint64_t b0 = b & Mask, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // At most (2^32 - 1) (2^32 + 1) = 2^64 - 1: no overflow.
  const std::uint64_t middle = (p00 >> 32) + (p01 & Mask) + p10;
  return {p11 + (middle >> 32) + (p01 >> 32), (middle << 32) | (p00 & Mask)};
}

// n / d with n.High() < d (so the quotient fits 64 bits): Knuth's algorithm D
// on 32-bit digits, two quotient digits each estimated from the divisor's top
// digit (normalised so its top bit is set) and corrected at most twice.
constexpr NarrowDivision DivideNarrow(UInt128 n, std::uint64_t d) {
  constexpr std::uint64_t Base = std::uint64_t{1} << 32;
  constexpr std::uint64_t Mask = Base - 1;
  const int s = std::countl_zero(d);
  d <<= s;
  const UInt128 shifted = n << s;  // n < d 2^64, so nothing is lost
  const std::uint64_t un64 = shifted.High();
  const std::uint64_t un1 = shifted.Low() >> 32, un0 = shifted.Low() & Mask;
  const std::uint64_t vn1 = d >> 32, vn0 = d & Mask;

  std::uint64_t q1 = un64 / vn1;
  std::uint64_t rhat = un64 - q1 * vn1;
  while (q1 >= Base || q1 * vn0 > ((rhat << 32) | un1)) {
    --q1;
    rhat += vn1;
    if (rhat >= Base) break;
  }
  // The partial remainder is under d, so modulo 2^64 is exact.
  const std::uint64_t un21 = (un64 << 32) + un1 - q1 * d;
  std::uint64_t q0 = un21 / vn1;
  rhat = un21 - q0 * vn1;
  while (q0 >= Base || q0 * vn0 > ((rhat << 32) | un0)) {
    --q0;
    rhat += vn1;
    if (rhat >= Base) break;
  }
  return {(q1 << 32) | q0, ((un21 << 32) + un0 - q0 * d) >> s};
}

}  // namespace uint128_portable

#if KELVARAN_NATIVE_UINT128
namespace uint128_native {
using Built = unsigned __int128;
constexpr Built ToBuilt(UInt128 v) { return (Built{v.High()} << 64) | v.Low(); }
constexpr UInt128 FromBuilt(Built v) { return {static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)}; }
}  // namespace uint128_native
#endif

constexpr UInt128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
#if KELVARAN_NATIVE_UINT128
  return uint128_native::FromBuilt(uint128_native::Built{a} * b);
#else
  return uint128_portable::MultiplyWide(a, b);
#endif
}

// n / d and n % d, n.High() < d.
constexpr NarrowDivision DivideNarrow(UInt128 n, std::uint64_t d) {
#if KELVARAN_NATIVE_UINT128
  const auto built = uint128_native::ToBuilt(n);
  return {static_cast<std::uint64_t>(built / d), static_cast<std::uint64_t>(built % d)};
#else
  return uint128_portable::DivideNarrow(n, d);
#endif
}

// n / d and n % d, d != 0: the high half first, its remainder carried into
// the narrow division of the low half.
constexpr WideDivision DivideWide(UInt128 n, std::uint64_t d) {
  const NarrowDivision low = DivideNarrow({n.High() % d, n.Low()}, d);
  return {{n.High() / d, low.quotient}, low.remainder};
}

}  // namespace kelvaran
