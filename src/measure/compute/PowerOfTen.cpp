#include "measure/compute/PowerOfTen.h"

#include <iterator>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kelvaran {

namespace {

#if !defined(__wasm__)
static_assert(std::numeric_limits<long double>::digits == 64, "extended precision has a 64-bit mantissa");
#endif

// 10^k exactly, as a big integer of 64-bit words (least significant first),
// rounded half to even to its top 64 bits: 10^k ~= mantissa * 2^shift.
// The library's powl is not correctly rounded for hundreds of these k.
class ExactPowers {
 public:
  ExactPowers() : values_(MaxFinitePowerOfTen + 1) {
    std::vector<std::uint64_t> power{1};
    for (std::int64_t k = 0; k <= MaxFinitePowerOfTen; ++k) {
      if (k > 0) MultiplyByTen(power);
      values_[static_cast<std::size_t>(k)] = Rounded(power);
    }
  }
  long double operator[](std::int64_t k) const { return values_[static_cast<std::size_t>(k)]; }

 private:
  static void MultiplyByTen(std::vector<std::uint64_t>& words) {
    unsigned __int128 carry = 0;
    for (auto& w : words) {
      const unsigned __int128 product = static_cast<unsigned __int128>(w) * 10 + carry;
      w = static_cast<std::uint64_t>(product);
      carry = product >> 64;
    }
    if (carry != 0) words.push_back(static_cast<std::uint64_t>(carry));
  }

  static long double Rounded(const std::vector<std::uint64_t>& words) {
    const std::size_t top = words.size() - 1;
    const int topBits = 64 - __builtin_clzll(words[top]);
    const std::int64_t bitCount = static_cast<std::int64_t>(top) * 64 + topBits;
    if (bitCount <= 64) return static_cast<long double>(words[0]);  // exact
    const std::int64_t shift = bitCount - 64;  // bits below the mantissa
    const std::size_t word = static_cast<std::size_t>(shift / 64);
    const int offset = static_cast<int>(shift % 64);
    std::uint64_t mantissa = words[word] >> offset;
    if (offset != 0) mantissa |= words[word + 1] << (64 - offset);
    // Round half to even: up when the dropped bits exceed half, or equal
    // half and the mantissa is odd.
    const std::int64_t halfBit = shift - 1;
    const std::size_t halfWord = static_cast<std::size_t>(halfBit / 64);
    const int halfOffset = static_cast<int>(halfBit % 64);
    const bool half = (words[halfWord] >> halfOffset) & 1u;
    bool belowHalf = (words[halfWord] & ((std::uint64_t{1} << halfOffset) - 1)) != 0;
    for (std::size_t i = 0; i < halfWord && !belowHalf; ++i) belowHalf = words[i] != 0;
    std::int64_t exponent = shift;
    if (half && (belowHalf || (mantissa & 1u))) {
      if (++mantissa == 0) {  // 2^64: one more bit
        mantissa = std::uint64_t{1} << 63;
        ++exponent;
      }
    }
    return std::ldexp(static_cast<long double>(mantissa), static_cast<int>(exponent));
  }

  std::vector<long double> values_;
};

}  // namespace

long double PowerOfTen(std::int64_t k) {
  // 10^k up to 10^27 fits the 64-bit mantissa exactly (5^27 < 2^64), so the
  // literals are exact; only a larger scale needs the table, which costs a
  // few milliseconds to build.
  static constexpr long double Exact[] = {
      1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
      1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
  if (k >= 0 && k < static_cast<std::int64_t>(std::size(Exact))) return Exact[k];
  if (k > MaxFinitePowerOfTen) return std::numeric_limits<long double>::infinity();
  static const ExactPowers powers;  // built on first use, about 80 kB
  return powers[k];
}

}  // namespace kelvaran
