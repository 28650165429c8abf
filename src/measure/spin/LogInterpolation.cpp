#include "measure/spin/LogInterpolation.h"

#include <algorithm>
#include <cmath>

namespace kelvaran {

std::vector<double> InterpolateLogFrequency(std::span<const double> freqHz, std::span<const double> db,
                                            std::span<const double> grid) {
  std::vector<double> out;
  out.reserve(grid.size());
  for (double f : grid) {
    const auto above = std::lower_bound(freqHz.begin(), freqHz.end(), f);
    if (above == freqHz.begin()) {
      out.push_back(db.front());
    } else if (above == freqHz.end()) {
      out.push_back(db.back());
    } else {
      const auto i = static_cast<std::size_t>(above - freqHz.begin());
      // L = L0 + (L1 - L0) * (log f - log f0) / (log f1 - log f0)
      const double t = std::log(f / freqHz[i - 1]) / std::log(freqHz[i] / freqHz[i - 1]);
      out.push_back(db[i - 1] + (db[i] - db[i - 1]) * t);
    }
  }
  return out;
}

bool SameGrid(std::span<const double> a, std::span<const double> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::fabs(a[i] - b[i]) > 1e-6 * std::fabs(b[i])) return false;
  }
  return true;
}

}  // namespace kelvaran
