#pragma once
// Averages of sound pressure, not of decibels: levels become squared
// pressures p = 10^(L/10), are averaged, and go back to dB.

#include <span>
#include <vector>

namespace kelvaran {

std::vector<double> ToPower(std::span<const double> db);     // p = 10^(L/10)
std::vector<double> ToDb(std::span<const double> power);     // L = 10 log10 p

struct WeightedCurve {
  double weight;
  const std::vector<double>* power;  // null or empty: not present, left out
};

// sum w_i p_i / sum w_i point by point, over the curves present; empty when
// none is.
std::vector<double> PowerMean(std::span<const WeightedCurve> curves);

}  // namespace kelvaran
