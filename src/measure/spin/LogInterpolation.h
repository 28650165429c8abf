#pragma once
// A curve moved onto other frequencies.

#include <span>
#include <vector>

namespace kelvaran {

// The levels of (freqHz, db) at each of `grid`, linear in log10 f between
// the two neighbouring points (dB values, not pressures); beyond the
// curve's ends its end level. freqHz must be positive and ascending.
std::vector<double> InterpolateLogFrequency(std::span<const double> freqHz, std::span<const double> db,
                                            std::span<const double> grid);

// Whether two grids are the same to a part in a million, which is all that
// any export's digits carry.
bool SameGrid(std::span<const double> a, std::span<const double> b);

}  // namespace kelvaran
