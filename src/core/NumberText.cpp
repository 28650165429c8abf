#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace kelvaran {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 10^k in extended precision; exact up to 10^27, correctly rounded by powl beyond.
long double PowerOfTen(long exponent) {
  static const long double table[] = {
      1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
      1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
      1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
  if (exponent < static_cast<long>(std::size(table))) return table[exponent];
  return std::pow(10.0L, static_cast<long double>(exponent));
}

// Beyond this every non-zero value is out of extended range either way; the
// cap only keeps the exponent's own accumulation from overflowing.
constexpr long ExponentCap = 100000;

}  // namespace

std::optional<long double> TextToNumber(std::string_view s, char sep) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // Digits go into an integer while it stays below 2^64 / 10: every such
  // value, and each step towards it, is exact in extended precision too, so
  // the result is that of accumulating in extended precision throughout.
  constexpr std::uint64_t ExactLimit = 1844674407370955161ULL;  // floor((2^64 - 1) / 10)
  std::uint64_t whole = 0;
  bool exact = true;
  long double acc = 0.0L;
  auto addDigit = [&](char c) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (exact && whole < ExactLimit) {
      whole = whole * 10 + digit;
      return;
    }
    if (exact) {
      acc = static_cast<long double>(whole);
      exact = false;
    }
    acc = acc * 10.0L + static_cast<long double>(digit);
  };
  long fractionDigits = 0;
  bool mantissaSeen = false;
  while (i < n && IsDigit(s[i])) {
    addDigit(s[i]);
    mantissaSeen = true;
    ++i;
  }
  if (i < n && s[i] == sep) {
    mantissaSeen = true;
    ++i;
    while (i < n && IsDigit(s[i])) {
      addDigit(s[i]);
      if (fractionDigits < ExponentCap) ++fractionDigits;
      ++i;
    }
  }
  if (exact) acc = static_cast<long double>(whole);
  if (!mantissaSeen) return std::nullopt;
  long exponent = 0;
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      negativeExponent = s[i] == '-';
      ++i;
    }
    while (i < n && IsDigit(s[i])) {
      if (exponent < ExponentCap) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (negativeExponent) exponent = -exponent;
  }
  while (i < n && s[i] == ' ') ++i;
  if (i != n) return std::nullopt;

  long double value = acc;
  const long scale = exponent - fractionDigits;
  if (acc != 0.0L && std::isfinite(acc)) {
    if (scale > 0) value = acc * PowerOfTen(scale);
    if (scale < 0) value = acc / PowerOfTen(-scale);
  }
  return negative ? -value : value;
}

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
