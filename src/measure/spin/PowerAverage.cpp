#include "measure/spin/PowerAverage.h"

#include <cmath>

namespace kelvaran {

std::vector<double> PowerAverage(std::span<const WeightedCurve> curves) {
  std::vector<double> power;
  double weights = 0.0;
  for (const WeightedCurve& c : curves) {
    if (!c.db || c.db->empty()) continue;
    if (power.empty()) power.assign(c.db->size(), 0.0);
    for (std::size_t i = 0; i < power.size(); ++i) power[i] += c.weight * std::pow(10.0, (*c.db)[i] / 10.0);
    weights += c.weight;
  }
  for (double& p : power) p = 10.0 * std::log10(p / weights);
  return power;
}

}  // namespace kelvaran
