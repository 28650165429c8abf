#include "batch/BandText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kelvaran {

bool ReadWholeHz(const std::string& text, std::int32_t& out) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

BandText ReadBandText(const std::string& text) {
  BandText read;
  // The dash that splits is the first one after the first character, so
  // that "-20-100" still reads; bands below 0 Hz hold nothing anyway.
  const auto dash = text.find('-', 1);
  if (dash == std::string::npos || !ReadWholeHz(text.substr(0, dash), read.band.Low) ||
      !ReadWholeHz(text.substr(dash + 1), read.band.High)) {
    read.fault = BandTextFault::NotLowHigh;
  } else if (read.band.Low > read.band.High) {
    read.fault = BandTextFault::Empty;
  }
  return read;
}

}  // namespace kelvaran
