#include "measure/numbers/PowerOfTen.h"

#include <iterator>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/UInt128.h"

namespace kelvaran {

namespace {

// 10^k exactly, as a big integer of 64-bit words (least significant first),
// rounded half to even to its top 64 bits: 10^k ~= mantissa * 2^shift.
// The library's powl is not correctly rounded for hundreds of these k.
template <typename Extended>
class ExactPowers {
 public:
  ExactPowers() : values_(MaxFinitePowerOfTen + 1) {
    std::vector<std::uint64_t> power{1};
    for (std::int64_t k = 0; k <= MaxFinitePowerOfTen; ++k) {
      if (k > 0) MultiplyByTen(power);
      values_[static_cast<std::size_t>(k)] = Rounded(power);
    }
  }
  Extended operator[](std::int64_t k) const { return values_[static_cast<std::size_t>(k)]; }

 private:
  static void MultiplyByTen(std::vector<std::uint64_t>& words) {
    // w 10 + carry < 2^64 10: the carry stays under 10.
    std::uint64_t carry = 0;
    for (auto& w : words) {
      const UInt128 product = MultiplyWide(w, 10) + carry;
      w = product.Low();
      carry = product.High();
    }
    if (carry != 0) words.push_back(carry);
  }

  static Extended Rounded(const std::vector<std::uint64_t>& words) {
    const std::size_t top = words.size() - 1;
    const int topBits = 64 - std::countl_zero(words[top]);
    const std::int64_t bitCount = static_cast<std::int64_t>(top) * 64 + topBits;
    if (bitCount <= 64) return Extended(words[0]);  // exact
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
    return ScaleB(Extended(mantissa), static_cast<int>(exponent));
  }

  std::vector<Extended> values_;
};

template <typename Extended>
Extended PowerOfTenIn(std::int64_t k) {
  // 10^k up to 10^27 fits the 64-bit mantissa exactly (5^27 < 2^64): 5^k
  // scaled by 2^k. Only a larger scale needs the table, which costs a few
  // milliseconds to build.
  static const auto Exact = [] {
    std::array<Extended, 28> powers;
    std::uint64_t five = 1;
    for (int i = 0; i < static_cast<int>(powers.size()); ++i, five *= 5) powers[i] = ScaleB(Extended(five), i);
    return powers;
  }();
  if (k >= 0 && k < static_cast<std::int64_t>(Exact.size())) return Exact[static_cast<std::size_t>(k)];
  if (k > MaxFinitePowerOfTen) return ScaleB(Extended(1), 20000);  // infinity
  static const ExactPowers<Extended> powers;  // built on first use, about 80 kB
  return powers[k];
}

}  // namespace

Extended PowerOfTen(std::int64_t k) { return PowerOfTenIn<Extended>(k); }

SoftExtended SoftPowerOfTen(std::int64_t k) {
#if KELVARAN_NATIVE_EXTENDED
  return PowerOfTenIn<SoftExtended>(k);
#else
  return PowerOfTen(k);
#endif
}

}  // namespace kelvaran
