#pragma once
// Averages of sound pressure, not of decibels.

#include <span>
#include <vector>

namespace kelvaran {

struct WeightedCurve {
  double weight;
  const std::vector<double>* db;  // null or empty: not present, left out
};

// L = 10 log10( sum w_i 10^(L_i / 10) / sum w_i ) point by point, over the
// curves present; empty when none is.
std::vector<double> PowerAverage(std::span<const WeightedCurve> curves);

}  // namespace kelvaran
