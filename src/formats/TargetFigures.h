#pragma once
// A band's comparison with the --target curve (TargetFigures), as the text shows it.

#include <optional>
#include <string>
#include <vector>

#include "measure/Extras.h"

namespace kelvaran {

// The block the text format writes after a report, one line each, without
// line ends: the figures at the report's five significant digits, or why
// there are none. The window shows the same lines below its report.
std::vector<std::string> TargetBlockLines(const TargetFigures& t, char sep);

}  // namespace kelvaran
