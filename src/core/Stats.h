#pragma once
// Flatness and smoothness statistics over the frequency window, and the
// 20-line report.

#include <cstdint>
#include <string>

#include "Measurement.h"

namespace kelvaran {

// Runs only when Status is 0 or 3. Selects the window, computes every result,
// sets Status 0 and writes the report; returns true when it did so (the plot
// should repaint). Fewer than 10 points in the window, or none at or above the
// low limit, ends in Status 2 with the error log appended. Throws an Error
// on an arithmetic fault.
bool CalculateStats(Measurement& m);

// Replaces StatsLines by the report; only when Status is 0.
void ShowStats(Measurement& m);

// Sorts entries 0..count-1 ascending; other entries stay untouched.
void SortAscending(PointArray& values, std::int32_t count);

// Sorts, then returns entry count div 2: the upper middle value for an even count.
double MedianOf(PointArray& values, std::int32_t count);

// Index of the given percentile (0.9, 0.99) in a sorted window of n values:
// (n - 1) * fraction rounded half to even, clamped to 0..n-1.
std::int32_t PercentileIndex(std::int32_t n, double fraction);

// The text after the last path separator ('/' here; '\' and ':' on Windows).
std::string ReportFileName(const std::string& path);

}  // namespace kelvaran
