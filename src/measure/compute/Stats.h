#pragma once
// The measurement record's statistics step: selects the window of the two
// limits, computes its results (WindowResults.h) and writes the report
// (ReportText.h) into the record's stats lines.

#include <cstdint>

#include "measure/read/Measurement.h"
#include "measure/compute/WindowResults.h"

namespace kelvaran {

// Runs only when Status is 0 or 3. Selects the window, computes every result,
// sets Status 0 and writes the report; returns true when it did so (the plot
// should repaint). Fewer than 10 points in the window, or none at or above the
// low limit, ends in Status 2 with the error log appended. Throws an
// ArithmeticFault on an overflowing sum; the record then keeps what was
// computed before it.
bool CalculateStats(Measurement& m);

// Replaces StatsLines by the report; only when Status is 0.
void ShowStats(Measurement& m);

// The record's results as a value (meaningful while Status is 0).
WindowResults ResultsOf(const Measurement& m);

// Sorts entries 0..count-1 ascending; other entries stay untouched.
void SortAscending(PointArray& values, std::int32_t count);

// Sorts, then returns entry count div 2: the upper middle value for an even count.
double MedianOf(PointArray& values, std::int32_t count);

}  // namespace kelvaran
