#include "measure/numbers/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "measure/numbers/PowerOfTen.h"

namespace kelvaran {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The mantissa's digits, accumulated as acc := acc * 10 + digit in extended
// precision. Digits go into an integer while it stays below 2^64 / 10: every
// such value, and each step towards it, is exact in extended precision too,
// so the result is that of accumulating in extended precision throughout.
template <typename Extended>
class DigitAccumulator {
 public:
  // Adds the run of digits at s[i...]; returns the index after it and counts
  // the run's digits into `count`.
  std::size_t AddRun(std::string_view s, std::size_t i, std::int64_t& count) {
    const std::size_t begin = i;
    for (; i < s.size() && IsDigit(s[i]) && !Saturated(); ++i) Add(static_cast<unsigned>(s[i] - '0'));
    // Infinity times ten plus a digit stays infinite: the rest only counts.
    while (i < s.size() && IsDigit(s[i])) ++i;
    count += static_cast<std::int64_t>(i - begin);
    return i;
  }

  Extended Value() const { return exact_ ? Extended(whole_) : acc_; }

 private:
  static constexpr std::uint64_t ExactLimit = 1844674407370955161ULL;  // floor((2^64 - 1) / 10)

  void Add(unsigned digit) {
    if (exact_ && whole_ < ExactLimit) {
      whole_ = whole_ * 10 + digit;
      return;
    }
    if (exact_) {
      acc_ = Extended(whole_);
      exact_ = false;
    }
    acc_ = acc_ * Extended(10) + Extended(digit);
  }
  bool Saturated() const { return !exact_ && IsInf(acc_); }

  std::uint64_t whole_ = 0;
  bool exact_ = true;
  Extended acc_ = 0;
};

// Exponent digits beyond this change nothing: every non-zero value is then
// out of extended range either way. Capped, exponent - fraction digits stays
// inside 64 bits for any text memory can hold (fewer than 2^62 digits).
constexpr std::int64_t ExponentCap = 100'000'000'000'000'000;  // 10^17

Extended ScaledPowerOfTen(Extended, std::int64_t k) { return PowerOfTen(k); }
#if KELVARAN_NATIVE_EXTENDED
SoftExtended ScaledPowerOfTen(SoftExtended, std::int64_t k) { return SoftPowerOfTen(k); }
#endif

template <typename Extended>
std::optional<Extended> ReadNumber(std::string_view s, char sep) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  DigitAccumulator<Extended> digits;
  std::int64_t wholeDigits = 0;
  std::int64_t fractionDigits = 0;
  i = digits.AddRun(s, i, wholeDigits);
  bool mantissaSeen = wholeDigits > 0;
  if (i < n && s[i] == sep) {
    mantissaSeen = true;
    i = digits.AddRun(s, i + 1, fractionDigits);
  }
  if (!mantissaSeen) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      negativeExponent = s[i] == '-';
      ++i;
    }
    for (; i < n && IsDigit(s[i]); ++i) {
      if (exponent < ExponentCap) exponent = std::min(exponent * 10 + (s[i] - '0'), ExponentCap);
    }
    if (negativeExponent) exponent = -exponent;
  }
  while (i < n && s[i] == ' ') ++i;
  if (i != n) return std::nullopt;

  // value = acc * 10^(exponent - fractionDigits), the power correctly rounded
  // in extended precision and applied as one multiplication or division.
  const Extended acc = digits.Value();
  Extended value = acc;
  const std::int64_t scale = exponent - fractionDigits;
  if (acc != 0 && IsFinite(acc)) {
    if (scale > 0) value = acc * ScaledPowerOfTen(acc, scale);
    if (scale < 0) value = acc / ScaledPowerOfTen(acc, -scale);
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<Extended> TextToNumber(std::string_view s, char sep) { return ReadNumber<Extended>(s, sep); }

std::optional<SoftExtended> TextToSoftNumber(std::string_view s, char sep) { return ReadNumber<SoftExtended>(s, sep); }

std::string FormatReportNumber(double value, char sep) {
  if (value == 0.0 || !std::isfinite(value)) {
    // Infinities and NaN cannot reach the report (faults stop them first);
    // keep the output defined anyway.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    return "0";
  }
  // 18 significant digits, correctly rounded: d.ddddddddddddddddde[+-]x
  // to_chars, not printf: the digits must not depend on the process's locale.
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 17);
  *written.ptr = '\0';
  char digits[6];
  digits[0] = buf[0];
  for (int k = 1; k < 6; ++k) digits[k] = buf[k + 1];  // skip the point
  int exponent = std::atoi(std::strchr(buf, 'e') + 1);

  int kept[5];
  for (int k = 0; k < 5; ++k) kept[k] = digits[k] - '0';
  if (digits[5] >= '5') {
    int k = 4;
    while (k >= 0 && kept[k] == 9) kept[k--] = 0;
    if (k >= 0) {
      ++kept[k];
    } else {
      kept[0] = 1;  // 99999.5 -> 100000: one digit, one decade up
      exponent += 1;
    }
  }
  int count = 5;
  while (count > 1 && kept[count - 1] == 0) --count;

  std::string out;
  if (value < 0) out += '-';
  if (exponent >= -4 && exponent <= 4) {
    if (exponent >= 0) {
      for (int k = 0; k <= exponent; ++k) out += static_cast<char>('0' + (k < count ? kept[k] : 0));
      if (count > exponent + 1) {
        out += sep;
        for (int k = exponent + 1; k < count; ++k) out += static_cast<char>('0' + kept[k]);
      }
    } else {
      out += '0';
      out += sep;
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      for (int k = 0; k < count; ++k) out += static_cast<char>('0' + kept[k]);
    }
  } else {
    out += static_cast<char>('0' + kept[0]);
    if (count > 1) {
      out += sep;
      for (int k = 1; k < count; ++k) out += static_cast<char>('0' + kept[k]);
    }
    out += 'E';
    if (exponent < 0) out += '-';
    out += std::to_string(exponent < 0 ? -exponent : exponent);
  }
  return out;
}

}  // namespace kelvaran
