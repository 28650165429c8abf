#pragma once
// The 20-line report: one formatter of the window's results.

#include <string>

#include "measure/read/Measurement.h"
#include "measure/compute/WindowResults.h"

namespace kelvaran {

inline constexpr int ReportLineCount = 20;

// The report lines for the file named by `path` (its name only is shown);
// every real number in the report's five-digit format with `decimalSeparator`.
TextList ReportLines(const std::string& path, const WindowResults& results, char decimalSeparator);

// The text after the last path separator ('/' here; '\' and ':' on Windows).
std::string ReportFileName(const std::string& path);

}  // namespace kelvaran
