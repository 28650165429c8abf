#include "measure/read/DecimalSeparator.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#include <cstring>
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

// The environment's numeric locale as a locale object of its own: unlike
// setlocale, this is safe while other threads read numbers, and leaves the
// process's locale alone.
char SystemDecimalSeparator() {
  char separator = '.';
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (numeric == static_cast<locale_t>(0)) return separator;
  const char* point = nl_langinfo_l(RADIXCHAR, numeric);
  if (point && std::strlen(point) == 1) separator = point[0];
  freelocale(numeric);
  return separator;
}

#endif

}  // namespace kelvaran
