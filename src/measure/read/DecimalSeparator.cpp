#include "measure/read/DecimalSeparator.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <clocale>
#include <cstring>
#include <string>
#endif

namespace kelvaran {

#ifdef _WIN32

// Windows keeps the user's choice in the regional settings, not in the
// environment; the C runtime's locale would not see it.
char SystemDecimalSeparator() {
  wchar_t separator[8] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  // The length counts the closing NUL: one character, and a byte-sized one.
  if (length == 2 && separator[0] > 0x20 && separator[0] < 0x7f) return static_cast<char>(separator[0]);
  return '.';
}

#else

char SystemDecimalSeparator() {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  char separator = '.';
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const char* point = std::localeconv()->decimal_point;
    if (point && std::strlen(point) == 1) separator = point[0];
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  return separator;
}

#endif

}  // namespace kelvaran
