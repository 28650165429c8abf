#pragma once
// A band's comparison with the --target curve, as the formats carry it.

#include <optional>
#include <string>
#include <vector>

#include "measure/compute/Target.h"

namespace kelvaran {

struct TargetFigures {
  std::string name;       // as given: "flat", "tilt:-1", a file name
  std::string alignment;  // AlignmentName
  std::optional<std::string> smoothing;  // SmoothingName, when --smooth came first
  std::optional<TargetDeviation> deviation;  // set exactly when error is not
  std::optional<std::string> error;  // full stop included
};

// The block the text format writes after a report, one line each, without
// line ends: the figures at the report's five significant digits, or why
// there are none. The window shows the same lines below its report.
std::vector<std::string> TargetBlockLines(const TargetFigures& t, char sep);

}  // namespace kelvaran
