#pragma once
// The 20-line report: one formatter of the window's results.

#include <string>

#include "measure/read/ParsedMeasurement.h"
#include "measure/compute/FieldMetrics.h"
#include "measure/compute/WindowResults.h"

namespace kelvaran {

inline constexpr int ReportLineCount = 20;

// The report lines for the file named by `path` (its name only is shown);
// every real number in the report's five-digit format with `decimalSeparator`.
TextList ReportLines(const std::string& path, const WindowResults& results, char decimalSeparator);

// The block kelvaran-report --metrics appends after the report: a heading and
// one line per figure, "n/a" for an empty one.
std::vector<std::string> FieldMetricsLines(const FieldMetrics& metrics, char decimalSeparator);

// The error log: its heading, a blank line, then what failed.
inline constexpr const char* ErrorLogHeading = "Error Log";
inline constexpr const char* EmptyFileLine = "Import failed-- Text file is empty or failed to load";
inline constexpr const char* TooFewPointsLine =
    "Import failed-- Unable to parse sufficient measurement data lines";
inline TextList ErrorLogLines(const char* failure) { return {ErrorLogHeading, " ", failure}; }

// The text after the last path separator ('/' here; '\' and ':' on Windows).
std::string ReportFileName(const std::string& path);

}  // namespace kelvaran
