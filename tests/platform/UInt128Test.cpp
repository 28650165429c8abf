// The 128-bit helper against unsigned __int128, with the products and
// quotients in their portable form (the one MSVC's cl builds): every
// operation over pairs of edge values (carries, 32-bit digit boundaries,
// divisors that need the quotient digit corrected) and random values of
// every length.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/UInt128.h"

#if defined(__SIZEOF_INT128__)

namespace kelvaran {
namespace {

using Built = unsigned __int128;

// The high half is widened before the shift, because shifting a 64-bit value by 64 is undefined.
Built ToBuilt(UInt128 v) { return (Built{v.High()} << 64) | v.Low(); }

// printf has no conversion for a 128-bit integer, so the halves are printed separately, each
// padded to 16 digits.
std::string Show(Built v) {
  char text[40];
  std::snprintf(text, sizeof text, "%016" PRIx64 ":%016" PRIx64, static_cast<std::uint64_t>(v >> 64),
                static_cast<std::uint64_t>(v));
  return text;
}

// Gives 17 chosen words and 400 random ones. The seed is fixed, so both tests, which each call
// this, work on the same 417 values.
std::vector<std::uint64_t> Words() {
  std::vector<std::uint64_t> words = {0,
                                      1,
                                      2,
                                      3,
                                      10,
                                      0x7FFFFFFFu,
                                      0x80000000u,
                                      0xFFFFFFFFu,
                                      0x100000000u,
                                      0x100000001u,
                                      0x80000000FFFFFFFFu,
                                      0x8000000000000000u,
                                      0x8000000000000001u,
                                      0xFFFFFFFF00000000u,
                                      0xFFFFFFFF00000001u,
                                      0xFFFFFFFFFFFFFFFEu,
                                      0xFFFFFFFFFFFFFFFFu};
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 400; ++i) words.push_back(random() >> (random() % 64));  // every length
  return words;
}

TEST(UInt128, ArithmeticShiftsAndOrderMatchTheBuiltInType) {
  const auto words = Words();
  std::mt19937_64 random(7);
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The other half comes from a different index, so the halves vary independently of each other.
    // As 7 shares no factor with the 417 words, each word also serves once as the second half.
    const UInt128 a{words[i], words[(i * 7 + 3) % words.size()]};
    const Built wideA = ToBuilt(a);
    // A step of 3 keeps the run short: 139 values of b for each a, about 58,000 pairs.
    for (std::size_t j = 0; j < words.size(); j += 3) {
      const UInt128 b{words[j], words[(j * 5 + 1) % words.size()]};
      const Built wideB = ToBuilt(b);
      // Stays below 128 because shifting the built-in type by its full width is undefined and
      // would give nothing to compare with.
      const int n = static_cast<int>(random() % 128);
      // One table serves numbers and comparisons alike: a bool result converts to 0 or 1 in the
      // 128-bit fields.
      const struct {
        const char* name;
        Built got;
        Built want;
      } cases[] = {
          {"a + b", ToBuilt(a + b), wideA + wideB},
          {"a - b", ToBuilt(a - b), wideA - wideB},
          {"a & b", ToBuilt(a & b), wideA & wideB},
          {"a | b", ToBuilt(a | b), wideA | wideB},
          {"a << n", ToBuilt(a << n), wideA << n},
          {"a >> n", ToBuilt(a >> n), wideA >> n},
          {"a < b", a < b, wideA < wideB},
          {"a <= b", a <= b, wideA <= wideB},
          {"a == b", a == b, wideA == wideB},
      };
      for (const auto& c : cases) {
        ASSERT_EQ(c.got, c.want) << c.name << ", a " << Show(wideA) << ", b " << Show(wideB) << ", n " << n << ": "
                                 << Show(c.got);
      }
    }
    // __builtin_clzll is undefined for 0, so a zero value is answered directly and the low half is
    // counted only when the high half is zero.
    const int zeros = wideA == 0 ? 128 : (wideA >> 64 != 0 ? __builtin_clzll(a.High()) : 64 + __builtin_clzll(a.Low()));
    ASSERT_EQ(LeadingZeros(a), zeros) << Show(wideA);
    // UInt128 goes further than the built-in type here: a shift by the full width has a defined
    // result, zero, in both directions.
    ASSERT_EQ(ToBuilt(a << 128), 0u);
    ASSERT_EQ(ToBuilt(a >> 128), 0u);
  }
}

TEST(UInt128, PortableProductsAndQuotientsMatchTheBuiltInType) {
  const auto words = Words();
  for (const std::uint64_t x : words) {
    for (const std::uint64_t y : words) {
      // Built{x} widens before the multiplication; x * y alone would lose the high half of the
      // reference value.
      ASSERT_EQ(ToBuilt(uint128_portable::MultiplyWide(x, y)), Built{x} * y) << std::hex << x << " * " << y;
      if (y == 0) continue;
      // Every numerator with a high half under the divisor: the extremes and
      // one between, over every low half.
      for (const std::uint64_t high : {std::uint64_t{0}, x % y, y - 1}) {
        const UInt128 n{high, x};
        const NarrowDivision d = uint128_portable::DivideNarrow(n, y);
        ASSERT_EQ(d.quotient, static_cast<std::uint64_t>(ToBuilt(n) / y)) << Show(ToBuilt(n)) << " / " << std::hex << y;
        ASSERT_EQ(d.remainder, static_cast<std::uint64_t>(ToBuilt(n) % y)) << Show(ToBuilt(n)) << " % " << std::hex << y;
      }
      // Here the high half may reach or exceed y, so the quotient can need more than 64 bits: x =
      // 3 and y = 2 already give one above 2^64. That is why DivideWide's quotient is compared at
      // full width.
      const UInt128 n{x, ~y};
      const WideDivision d = DivideWide(n, y);
      ASSERT_EQ(ToBuilt(d.quotient), ToBuilt(n) / y) << Show(ToBuilt(n)) << " / " << std::hex << y;
      ASSERT_EQ(d.remainder, static_cast<std::uint64_t>(ToBuilt(n) % y)) << Show(ToBuilt(n)) << " % " << std::hex << y;
    }
  }
}

}  // namespace
}  // namespace kelvaran

#else

// Without a built-in 128-bit type there is no reference, and the skip keeps that visible in the
// results.
TEST(UInt128, ArithmeticShiftsAndOrderMatchTheBuiltInType) { GTEST_SKIP() << "no unsigned __int128 to check against"; }

#endif
