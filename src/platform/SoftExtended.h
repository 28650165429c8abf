#pragma once
// The x87 80-bit extended format in software: 64-bit significand with an
// explicit integer bit, 15-bit exponent, round to nearest even, and the x87's
// results for the operations the core uses (its NaNs included), so that the
// figures are the same where long double is something else.

#include <cstdint>

namespace kelvaran {

class SoftExtended {
 public:
  constexpr SoftExtended() = default;  // +0
  // Every integer of up to 64 bits and every double is exact.
  SoftExtended(int v) : SoftExtended(FromInt64(v)) {}
  SoftExtended(long v) : SoftExtended(FromInt64(v)) {}
  SoftExtended(long long v) : SoftExtended(FromInt64(v)) {}
  SoftExtended(unsigned v) : SoftExtended(FromUint64(v)) {}
  SoftExtended(unsigned long v) : SoftExtended(FromUint64(v)) {}
  SoftExtended(unsigned long long v) : SoftExtended(FromUint64(v)) {}
  SoftExtended(double v) : SoftExtended(FromDouble(v)) {}

  // One rounding to nearest even: subnormal doubles, infinity beyond the
  // largest double, NaN keeps its sign and top payload bits.
  explicit operator double() const { return ToDouble(*this); }

  // The register's bits: significand (integer bit 63) and sign-exponent word.
  static constexpr SoftExtended FromBits(std::uint64_t significand, std::uint16_t signExponent) {
    SoftExtended x;
    x.significand_ = significand;
    x.signExponent_ = signExponent;
    return x;
  }
  constexpr std::uint64_t Significand() const { return significand_; }
  constexpr std::uint16_t SignExponent() const { return signExponent_; }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b, false); }
  friend SoftExtended operator-(SoftExtended a, SoftExtended b) { return Add(a, b, true); }
  friend SoftExtended operator*(SoftExtended a, SoftExtended b) { return Multiply(a, b); }
  friend SoftExtended operator/(SoftExtended a, SoftExtended b) { return Divide(a, b); }
  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }
  // Sign flip only, NaN included, as fchs.
  constexpr SoftExtended operator-() const { return FromBits(significand_, signExponent_ ^ 0x8000u); }
  constexpr SoftExtended operator+() const { return *this; }

  // NaN is unordered: every comparison with it is false but !=.
  friend bool operator==(SoftExtended a, SoftExtended b) { return Compare(a, b) == 0; }
  friend bool operator!=(SoftExtended a, SoftExtended b) { return Compare(a, b) != 0; }
  friend bool operator<(SoftExtended a, SoftExtended b) { return Compare(a, b) == -1; }
  friend bool operator>(SoftExtended a, SoftExtended b) { return Compare(a, b) == 1; }
  friend bool operator<=(SoftExtended a, SoftExtended b) {
    const int c = Compare(a, b);
    return c == -1 || c == 0;
  }
  friend bool operator>=(SoftExtended a, SoftExtended b) {
    const int c = Compare(a, b);
    return c == 1 || c == 0;
  }

  static SoftExtended FromInt64(std::int64_t v);
  static SoftExtended FromUint64(std::uint64_t v);
  static SoftExtended FromDouble(double v);
  static double ToDouble(SoftExtended x);
  static SoftExtended Add(SoftExtended a, SoftExtended b, bool subtract);
  static SoftExtended Multiply(SoftExtended a, SoftExtended b);
  static SoftExtended Divide(SoftExtended a, SoftExtended b);
  // -1, 0, 1, or 2 when unordered.
  static int Compare(SoftExtended a, SoftExtended b);

 private:
  std::uint64_t significand_ = 0;
  std::uint16_t signExponent_ = 0;
};

constexpr bool IsNan(SoftExtended x) {
  return (x.SignExponent() & 0x7FFFu) == 0x7FFFu && (x.Significand() << 1) != 0;
}
constexpr bool IsInf(SoftExtended x) {
  return (x.SignExponent() & 0x7FFFu) == 0x7FFFu && (x.Significand() << 1) == 0;
}
constexpr bool IsFinite(SoftExtended x) { return (x.SignExponent() & 0x7FFFu) != 0x7FFFu; }
constexpr bool SignBit(SoftExtended x) { return (x.SignExponent() & 0x8000u) != 0; }
constexpr SoftExtended Abs(SoftExtended x) { return SoftExtended::FromBits(x.Significand(), x.SignExponent() & 0x7FFFu); }

// x * 2^n with one rounding (subnormal and overflowing results included), as ldexpl.
SoftExtended ScaleB(SoftExtended x, int n);

// log2(x) correctly rounded to extended (computed to about 120 bits);
// log2(±0) = -inf, log2(x < 0) = +NaN, log2(1) = +0, as glibc's log2l.
SoftExtended Log2(SoftExtended x);

}  // namespace kelvaran
