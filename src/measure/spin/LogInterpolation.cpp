/*
 * Resamples a curve onto other frequencies, one InterpolateAt call per grid point, and tells
 * whether two grids match closely enough to need no resampling.
 */
#include "measure/spin/LogInterpolation.h"

#include <cmath>

#include "measure/read/Curve.h"

namespace kelvaran {

std::vector<double> InterpolateLogFrequency(std::span<const double> freqHz, std::span<const double> db,
                                            std::span<const double> grid) {
  std::vector<double> out;
  out.reserve(grid.size());
  for (double f : grid) out.push_back(InterpolateAt(freqHz, db, f, Interpolation::LogFrequency));
  return out;
}

bool SameGrid(std::span<const double> a, std::span<const double> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The tolerance scales with the frequency in `b`: 0.001 Hz at 1000 Hz, 0.00002 Hz at 20 Hz.
    if (std::fabs(a[i] - b[i]) > 1e-6 * std::fabs(b[i])) return false;
  }
  return true;
}

}  // namespace kelvaran
