#pragma once
// A REW house-curve file, read as REW reads it: plain text, and only the
// lines that begin with a number count.

#include <string>
#include <string_view>

#include "measure/compute/Target.h"
#include "platform/Errors.h"

namespace kelvaran {

// A file that is no house curve; the message names the line.
class HouseCurveError : public TargetError {
 public:
  using TargetError::TargetError;
};

// A line whose first non-blank character starts a number ([+-]digits or
// [+-].digit) holds a frequency and a level in dB, separated by spaces, tabs
// or a comma followed by at least one space; anything after the level is
// ignored. Every other line is a comment. Frequencies must be above 0 and
// strictly increasing, and there must be at least two points. Lines end in
// LF, CR LF or CR; a UTF-8 byte-order mark is skipped. The Target is a Table
// named `name`.
Target ParseHouseCurve(std::string_view text, const std::string& name);

}  // namespace kelvaran
