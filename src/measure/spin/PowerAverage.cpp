/*
 * Converts levels to power and back, and averages curves as power.
 */
#include "measure/spin/PowerAverage.h"

#include <cmath>

namespace kelvaran {

std::vector<double> ToPower(std::span<const double> db) {
  std::vector<double> p(db.size());
  for (std::size_t i = 0; i < db.size(); ++i) p[i] = std::pow(10.0, db[i] / 10.0);
  return p;
}

std::vector<double> ToDb(std::span<const double> power) {
  std::vector<double> db(power.size());
  for (std::size_t i = 0; i < power.size(); ++i) db[i] = 10.0 * std::log10(power[i]);
  return db;
}

std::vector<double> PowerMean(std::span<const WeightedCurve> curves) {
  std::vector<double> sum;
  double weights = 0.0;
  for (const WeightedCurve& c : curves) {
    if (!c.power || c.power->empty()) continue;
    // The first curve present sets the length, so the later ones need at least as many points.
    if (sum.empty()) sum.assign(c.power->size(), 0.0);
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += c.weight * (*c.power)[i];
    weights += c.weight;
  }
  // Only the weights of curves present were summed: weights 1 and 3 on powers 2 and 4 give 14 / 4
  // = 3.5. With no curve the loop does not run, so nothing is divided by zero.
  for (double& p : sum) p /= weights;
  return sum;
}

}  // namespace kelvaran
