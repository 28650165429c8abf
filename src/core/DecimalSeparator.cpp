/*
 * Finds the user's decimal separator by switching LC_NUMERIC to the environment's locale and back,
 * keeping '.' when that fails or the separator isn't one byte.
 */
#include "DecimalSeparator.h"

#include <clocale>
#include <cstring>
#include <string>

namespace kelvaran {

char SystemDecimalSeparator() {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, since a later setlocale call may overwrite the returned string.
  const std::string saved = previous ? previous : "C";
  char separator = '.';
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const char* point = std::localeconv()->decimal_point;
    if (point && std::strlen(point) == 1) separator = point[0];
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  return separator;
}

}  // namespace kelvaran
