#pragma once
// Included ahead of every source of the web build. emscripten 3.1.6 ships
// libc++ 13, whose <charconv> has integers only; the figures and formats
// convert doubles with it. These overloads give its results from the C
// library, which emscripten always runs in the "C" locale and whose
// conversions are exact and correctly rounded, as to_chars and from_chars
// are. Other libraries have their own and leave this empty.

#ifdef __cplusplus
#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace kelvaran::charconv_compat {

inline std::to_chars_result Copy(char* first, char* last, const char* text, int length) {
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, std::errc()};
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool StartsWord(const char* p, const char* last, const char* word) {
  for (; *word; ++p, ++word)
    if (p >= last || Lower(*p) != *word) return false;
  return true;
}

// The end of the number from_chars would read at p (after any '-'); null
// when there is none.
inline const char* NumberEnd(const char* p, const char* last) {
  if (StartsWord(p, last, "infinity")) return p + 8;
  if (StartsWord(p, last, "inf")) return p + 3;
  if (StartsWord(p, last, "nan")) {
    const char* end = p + 3;
    if (end < last && *end == '(') {
      const char* q = end + 1;
      while (q < last && (IsDigit(*q) || *q == '_' || (Lower(*q) >= 'a' && Lower(*q) <= 'z'))) ++q;
      if (q < last && *q == ')') end = q + 1;
    }
    return end;
  }
  bool any = false;
  while (p < last && IsDigit(*p)) ++p, any = true;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && IsDigit(*p)) ++p, any = true;
  }
  if (!any) return nullptr;
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e < last && (*e == '+' || *e == '-')) ++e;
    if (e < last && IsDigit(*e)) {
      while (e < last && IsDigit(*e)) ++e;
      p = e;
    }
  }
  return p;
}

// The shortest digits that read back as value, as printf's %.*e gives them.
inline std::string ShortestScientific(double value) {
  char buf[40];
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, value);
    if (std::strtod(buf, nullptr) == value) return buf;
  }
  std::snprintf(buf, sizeof buf, "%.16e", value);
  return buf;
}

// The shortest round trip, fixed or scientific, whichever is shorter (fixed
// on a tie), as to_chars writes it without a format.
inline std::string Shortest(double value) {
  if (value == 0 || value != value || value - value != 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
  }
  const std::string sci = ShortestScientific(value);
  const bool negative = sci[0] == '-';
  const std::size_t e = sci.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  const int exponent = std::atoi(sci.c_str() + e + 1);
  const int n = static_cast<int>(digits.size());
  std::string fixed = negative ? "-" : "";
  if (exponent >= 0) {
    if (n <= exponent + 1) {
      fixed += digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
    } else {
      fixed += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    }
  } else {
    fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return sci.size() < fixed.size() ? sci : fixed;
}

}  // namespace kelvaran::charconv_compat

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  const char* end = kelvaran::charconv_compat::NumberEnd(p, last);
  if (!end) return {first, errc::invalid_argument};
  const string text(first, end);
  errno = 0;
  const double read = strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return {end, errc::result_out_of_range};
  value = read;
  return {end, errc()};
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  const string text = kelvaran::charconv_compat::Shortest(value);
  return kelvaran::charconv_compat::Copy(first, last, text.data(), static_cast<int>(text.size()));
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  char buf[400];
  const char* pattern = format == chars_format::fixed ? "%.*f" : format == chars_format::scientific ? "%.*e" : "%.*g";
  const int length = snprintf(buf, sizeof buf, pattern, precision, value);
  if (length >= static_cast<int>(sizeof buf)) return {last, errc::value_too_large};
  return kelvaran::charconv_compat::Copy(first, last, buf, length);
}

}  // namespace std

#endif
#endif
