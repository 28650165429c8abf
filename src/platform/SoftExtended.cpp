#include "platform/SoftExtended.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/UInt128.h"

namespace kelvaran {

namespace {

constexpr int Bias = 16383;
constexpr int MaxBiased = 0x7FFF;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;

enum class Class { Zero, Finite, Infinite, NaN };

Class ClassOf(SoftExtended x) {
  const int biased = x.SignExponent() & 0x7FFF;
  if (biased == MaxBiased) return (x.Significand() << 1) == 0 ? Class::Infinite : Class::NaN;
  return x.Significand() == 0 ? Class::Zero : Class::Finite;
}

bool Negative(SoftExtended x) { return (x.SignExponent() & 0x8000u) != 0; }

SoftExtended Zero(bool negative) { return SoftExtended::FromBits(0, negative ? 0x8000u : 0u); }
SoftExtended Infinity(bool negative) {
  return SoftExtended::FromBits(IntegerBit, static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | MaxBiased));
}
// The x87's "real indefinite", what an invalid operation gives.
SoftExtended DefaultNaN() { return SoftExtended::FromBits(IntegerBit | QuietBit, 0xFFFFu); }
// What log2l gives for a negative argument: glibc returns a positive NaN.
SoftExtended PositiveNaN() { return SoftExtended::FromBits(IntegerBit | QuietBit, 0x7FFFu); }
SoftExtended Quieted(SoftExtended x) { return SoftExtended::FromBits(x.Significand() | QuietBit, x.SignExponent()); }

// One NaN operand at least: the x87 gives the quiet one over a signaling one,
// else the larger significand (the positive one on a tie), quieted.
SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) {
  const bool aNaN = ClassOf(a) == Class::NaN;
  const bool bNaN = ClassOf(b) == Class::NaN;
  if (!bNaN) return Quieted(a);
  if (!aNaN) return Quieted(b);
  const bool aQuiet = (a.Significand() & QuietBit) != 0;
  const bool bQuiet = (b.Significand() & QuietBit) != 0;
  if (aQuiet != bQuiet) return aQuiet ? a : b;
  const std::uint64_t aPayload = a.Significand() & ~IntegerBit;
  const std::uint64_t bPayload = b.Significand() & ~IntegerBit;
  if (aPayload != bPayload) return Quieted(bPayload > aPayload ? b : a);
  return Quieted(Negative(a) ? b : a);
}

// A finite non-zero value as significand * 2^exponent, the significand's
// top bit set.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Unpacked Unpack(SoftExtended x) {
  const int biased = x.SignExponent() & 0x7FFF;
  // Denormals share the smallest normal's scale but lack the integer bit.
  int exponent = (biased == 0 ? 1 : biased) - Bias - 63;
  std::uint64_t significand = x.Significand();
  const int shift = std::countl_zero(significand);
  significand <<= shift;
  exponent -= shift;
  return {Negative(x), exponent, significand};
}

// Not std::bit_cast: emscripten 3.1.6's library lacks it.
std::uint64_t BitsOfDouble(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}
double DoubleOfBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The top 128 bits of a 256-bit product, truncated.
// a b = aH bH 2^128 + (aH bL + aL bH) 2^64 + aL bL.
UInt128 MultiplyHigh(UInt128 a, UInt128 b) {
  const UInt128 low = MultiplyWide(a.Low(), b.Low());
  const UInt128 middle1 = MultiplyWide(a.High(), b.Low());
  const UInt128 middle2 = MultiplyWide(a.Low(), b.High());
  const UInt128 carry = (UInt128{low.High()} + middle1.Low() + middle2.Low()) >> 64;
  return MultiplyWide(a.High(), b.High()) + middle1.High() + middle2.High() + carry;
}

// (significand + sticky * tiny) * 2^exponent, significand non-zero, rounded
// once to nearest even in extended precision: denormal when below the normal
// range (the x87 denormalises before rounding), infinity beyond it.
SoftExtended RoundPack(bool negative, int exponent, UInt128 significand, bool sticky) {
  const int shiftUp = LeadingZeros(significand);
  significand <<= shiftUp;
  exponent -= shiftUp;
  int biased = exponent + 127 + Bias;  // of the leading bit
  std::uint64_t kept;
  bool roundBit;
  bool below;
  if (biased >= 1) {
    kept = significand.High();
    const std::uint64_t low = significand.Low();
    roundBit = (low >> 63) != 0;
    below = (low << 1) != 0 || sticky;
  } else {
    // A denormal's last place is 2^(1 - Bias - 63): 64 + (1 - biased) bits drop.
    const int drop = 65 - biased;
    if (drop > 128) {
      kept = 0;
      roundBit = false;
      below = true;
    } else {
      kept = drop >= 128 ? 0 : (significand >> drop).Low();
      roundBit = ((significand >> (drop - 1)).Low() & 1u) != 0;
      below = (significand & ((UInt128{1} << (drop - 1)) - 1)) != 0 || sticky;
    }
    biased = 0;
  }
  if (roundBit && (below || (kept & 1u) != 0)) {
    ++kept;
    if (kept == 0) {  // 2^64: one binade up
      kept = IntegerBit;
      ++biased;
    } else if (biased == 0 && (kept & IntegerBit) != 0) {
      biased = 1;  // the largest denormal rounded up to the smallest normal
    }
  }
  if (biased >= MaxBiased) return Infinity(negative);
  return SoftExtended::FromBits(kept, static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | static_cast<unsigned>(biased)));
}

// |log2(x)| for x = significand * 2^exponent in [1/2, 2), x != 1, as
// value * 2^scale (value about 2^125, a few units low in its last place).
struct WideLog {
  UInt128 value;
  int scale;
  bool negative;
};

// 2/ln 2 in fixed point with 126 fraction bits, rounded.
constexpr UInt128 TwoOverLn2{0xB8AA3B295C17F0BBu, 0xBE87FED0691D3E89u};

WideLog Log2NearOne(std::uint64_t significand, int exponent) {
  // ln x = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), s = (x - 1)/(x + 1),
  // |s| <= 1/3; log2 x = (2/ln 2) * s * (1 + u/3 + u^2/5 + ...), u = s^2.
  // x - 1 and x + 1 are exact in units of 2^-64.
  const UInt128 x = UInt128{significand} << (exponent + 64);
  const UInt128 one{1, 0};
  const bool negative = x < one;
  const UInt128 numerator = negative ? one - x : x - one;
  const UInt128 denominator = x + one;
  // s's binary digits by long division; the first 1 is at 2^-lead, lead >= 2.
  UInt128 remainder = numerator;
  int lead = 0;
  do {
    remainder <<= 1;
    ++lead;
  } while (remainder < denominator);
  remainder -= denominator;
  UInt128 s = 1;
  for (int i = 1; i < 128; ++i) {
    remainder <<= 1;
    s <<= 1;
    if (remainder >= denominator) {
      remainder -= denominator;
      s |= 1;
    }
  }
  // |s| = s * 2^(-lead - 127); u with 128 fraction bits = high(s*s) * 2^(2 - 2 lead).
  const int uShift = 2 * lead - 2;
  const UInt128 u = uShift >= 128 ? UInt128{} : MultiplyHigh(s, s) >> uShift;
  // The series' tail u/3 + u^2/5 + ..., 128 fraction bits: under 0.04.
  UInt128 tail = 0;
  UInt128 power = u;
  for (std::uint64_t k = 1; power != 0; ++k) {
    tail += DivideWide(power, 2 * k + 1).quotient;
    power = MultiplyHigh(power, u);
  }
  // s * (1 + tail) = product * 2^(-lead - 126), halved to stay in 128 bits.
  const UInt128 product = (s >> 1) + (MultiplyHigh(s, tail) >> 1);
  // times 2/ln 2 (126 fraction bits): high(product * c) * 2^(-lead - 124).
  return {MultiplyHigh(product, TwoOverLn2), -lead - 124, negative};
}

}  // namespace

SoftExtended SoftExtended::FromInt64(std::int64_t v) {
  if (v == 0) return {};
  const bool negative = v < 0;
  // Two's complement magnitude: INT64_MIN's is 2^63.
  const std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
  return RoundPack(negative, 0, magnitude, false);
}

SoftExtended SoftExtended::FromUint64(std::uint64_t v) {
  if (v == 0) return {};
  return RoundPack(false, 0, v, false);
}

SoftExtended SoftExtended::FromDouble(double v) {
  const auto bits = BitsOfDouble(v);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    if (fraction == 0) return Infinity(negative);
    // Loading a signaling NaN quiets it.
    return FromBits(IntegerBit | QuietBit | (fraction << 11), static_cast<std::uint16_t>(bits >> 48) | 0x7FFFu);
  }
  if (biased == 0) return fraction == 0 ? Zero(negative) : RoundPack(negative, -1074, fraction, false);
  return RoundPack(negative, biased - 1023 - 52, fraction | (std::uint64_t{1} << 52), false);
}

double SoftExtended::ToDouble(SoftExtended x) {
  const bool negative = Negative(x);
  const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
  constexpr std::uint64_t FractionMask = (std::uint64_t{1} << 52) - 1;
  switch (ClassOf(x)) {
    case Class::Zero:
      return DoubleOfBits(sign);
    case Class::Infinite:
      return DoubleOfBits(sign | (std::uint64_t{0x7FF} << 52));
    case Class::NaN:
      return DoubleOfBits(sign | (std::uint64_t{0x7FF} << 52) | (std::uint64_t{1} << 51) |
                                   ((x.Significand() >> 11) & FractionMask));
    case Class::Finite:
      break;
  }
  const Unpacked u = Unpack(x);
  int biased = u.exponent + 63 + 1023;
  if (biased >= 0x7FF) return DoubleOfBits(sign | (std::uint64_t{0x7FF} << 52));
  // 11 bits drop from a normal double; more from a subnormal one, whose last
  // place is 2^-1074.
  const int drop = biased >= 1 ? 11 : 12 - biased;
  if (biased < 1) biased = 0;
  std::uint64_t kept = drop >= 64 ? 0 : u.significand >> drop;
  const bool roundBit = drop <= 64 && ((u.significand >> (drop - 1)) & 1u) != 0;
  const bool below = drop - 1 >= 64 ? u.significand != 0 : (u.significand & ((std::uint64_t{1} << (drop - 1)) - 1)) != 0;
  if (roundBit && (below || (kept & 1u) != 0)) ++kept;
  // A carry out of the fraction moves into the exponent field by itself.
  std::uint64_t bits;
  if (biased == 0) {
    bits = kept;
  } else {
    bits = (static_cast<std::uint64_t>(biased - 1) << 52) + kept;  // kept holds the implicit bit
  }
  if ((bits >> 52) >= 0x7FF) bits = std::uint64_t{0x7FF} << 52;
  return DoubleOfBits(sign | bits);
}

SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b, bool subtract) {
  const Class aClass = ClassOf(a);
  const Class bClass = ClassOf(b);
  if (aClass == Class::NaN || bClass == Class::NaN) return PropagateNaN(a, b);
  const bool aNegative = Negative(a);
  const bool bNegative = Negative(b) != subtract;
  if (aClass == Class::Infinite) {
    if (bClass == Class::Infinite && aNegative != bNegative) return DefaultNaN();
    return Infinity(aNegative);
  }
  if (bClass == Class::Infinite) return Infinity(bNegative);
  if (aClass == Class::Zero && bClass == Class::Zero) return Zero(aNegative && bNegative);
  if (aClass == Class::Zero) return FromBits(b.Significand(), static_cast<std::uint16_t>((b.SignExponent() & 0x7FFFu) | (bNegative ? 0x8000u : 0u)));
  if (bClass == Class::Zero) return a;

  Unpacked big = Unpack(a);
  Unpacked small = Unpack(b);
  small.negative = bNegative;
  if (small.exponent > big.exponent || (small.exponent == big.exponent && small.significand > big.significand)) {
    std::swap(big, small);
  }
  // 62 spare bits below: alignment is exact up to a shift of 62, and beyond
  // it the dropped bits are far under the rounding place.
  const int shift = big.exponent - small.exponent;
  const UInt128 x = UInt128{big.significand} << 62;
  UInt128 y = UInt128{small.significand} << 62;
  bool sticky = false;
  if (shift >= 127) {
    y = 0;
    sticky = true;
  } else if (shift > 0) {
    sticky = (y & ((UInt128{1} << shift) - 1)) != 0;
    y >>= shift;
  }
  UInt128 sum;
  if (big.negative == small.negative) {
    sum = x + y;
  } else {
    // x - (y + d), 0 < d < 1: (x - y - 1) with sticky bits standing for 1 - d.
    sum = x - y - UInt128{sticky ? 1u : 0u};
    if (sum == 0 && !sticky) return Zero(false);  // exact cancellation is +0
  }
  return RoundPack(big.negative, big.exponent - 62, sum, sticky);
}

SoftExtended SoftExtended::Multiply(SoftExtended a, SoftExtended b) {
  const Class aClass = ClassOf(a);
  const Class bClass = ClassOf(b);
  if (aClass == Class::NaN || bClass == Class::NaN) return PropagateNaN(a, b);
  const bool negative = Negative(a) != Negative(b);
  if (aClass == Class::Infinite || bClass == Class::Infinite) {
    if (aClass == Class::Zero || bClass == Class::Zero) return DefaultNaN();
    return Infinity(negative);
  }
  if (aClass == Class::Zero || bClass == Class::Zero) return Zero(negative);
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  return RoundPack(negative, x.exponent + y.exponent, MultiplyWide(x.significand, y.significand), false);
}

SoftExtended SoftExtended::Divide(SoftExtended a, SoftExtended b) {
  const Class aClass = ClassOf(a);
  const Class bClass = ClassOf(b);
  if (aClass == Class::NaN || bClass == Class::NaN) return PropagateNaN(a, b);
  const bool negative = Negative(a) != Negative(b);
  if (aClass == Class::Infinite) return bClass == Class::Infinite ? DefaultNaN() : Infinity(negative);
  if (bClass == Class::Infinite) return Zero(negative);
  if (bClass == Class::Zero) return aClass == Class::Zero ? DefaultNaN() : Infinity(negative);
  if (aClass == Class::Zero) return Zero(negative);
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  // a/b = (x/y) 2^(ex - ey), x/y in (1/2, 2): 127 or 128 quotient bits from
  // two 128-by-64 divisions, the last remainder as sticky.
  // Both quotients are under 2^64: x 2^63 < y 2^64, and the remainder < y.
  const NarrowDivision high = DivideNarrow(UInt128{x.significand} << 63, y.significand);
  const NarrowDivision low = DivideNarrow({high.remainder, 0}, y.significand);
  const bool sticky = low.remainder != 0;
  return RoundPack(negative, x.exponent - y.exponent - 127, {high.quotient, low.quotient}, sticky);
}

int SoftExtended::Compare(SoftExtended a, SoftExtended b) {
  if (ClassOf(a) == Class::NaN || ClassOf(b) == Class::NaN) return 2;
  // Canonical encodings order by (exponent, significand); zeros are equal.
  const auto magnitude = [](SoftExtended x) {
    return x.Significand() == 0 ? UInt128{} : UInt128{x.SignExponent() & 0x7FFFu, x.Significand()};
  };
  const UInt128 aMagnitude = magnitude(a);
  const UInt128 bMagnitude = magnitude(b);
  const bool aNegative = Negative(a) && aMagnitude != 0;
  const bool bNegative = Negative(b) && bMagnitude != 0;
  if (aNegative != bNegative) return aNegative ? -1 : 1;
  if (aMagnitude == bMagnitude) return 0;
  const bool aSmaller = aMagnitude < bMagnitude;
  return aSmaller != aNegative ? -1 : 1;
}

SoftExtended ScaleB(SoftExtended x, int n) {
  switch (ClassOf(x)) {
    case Class::NaN:
      return Quieted(x);
    case Class::Zero:
    case Class::Infinite:
      return x;
    case Class::Finite:
      break;
  }
  const Unpacked u = Unpack(x);
  // Beyond +-70000 every finite value is already out of range either way.
  const int scale = n > 70000 ? 70000 : (n < -70000 ? -70000 : n);
  return RoundPack(u.negative, u.exponent + scale, u.significand, false);
}

SoftExtended Log2(SoftExtended x) {
  switch (ClassOf(x)) {
    case Class::NaN:
      return Quieted(x);
    case Class::Zero:
      return Infinity(true);
    case Class::Infinite:
      return Negative(x) ? PositiveNaN() : x;
    case Class::Finite:
      break;
  }
  if (Negative(x)) return PositiveNaN();
  const Unpacked u = Unpack(x);
  const int power = u.exponent + 63;  // x = m 2^power, m in [1, 2)
  if (u.significand == IntegerBit) return SoftExtended::FromInt64(power);  // exact, log2(1) = +0
  // Near 1 the series runs on x itself, so that a tiny result keeps its
  // relative precision.
  if (power == 0 || power == -1) {
    const WideLog w = Log2NearOne(u.significand, u.exponent);
    return RoundPack(w.negative, w.scale, w.value, true);
  }
  // log2 x = power + log2 m, in fixed point with 112 fraction bits; |power|
  // >= 1 leaves 113 bits at least.
  const WideLog m = Log2NearOne(u.significand, -63);
  const int shift = m.scale + 112;
  const UInt128 fraction = shift >= 0 ? m.value << shift : m.value >> -shift;  // 0 from 128 places on
  const UInt128 whole = UInt128{static_cast<std::uint64_t>(power > 0 ? power : -power)} << 112;
  return RoundPack(power < 0, -112, power > 0 ? whole + fraction : whole - fraction, true);
}

}  // namespace kelvaran
