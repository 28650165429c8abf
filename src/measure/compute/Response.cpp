/*
 * Vets a response before it is computed with, and reads values between its points. CurveProblem
 * reports the first fault it meets, in words. InterpolateAt checks nothing itself: its binary
 * search and logarithms rely on the positive, rising frequencies that CurveProblem demands.
 */
#include "measure/compute/Response.h"

#include <algorithm>
#include <cmath>

#include "measure/compute/CurveText.h"

namespace kelvaran {

std::optional<std::string> CurveProblem(const Response& curve) {
  const std::size_t n = curve.freq.size();
  if (n == 0) return "it holds no points";
  if (curve.db.size() != n || (curve.phase && curve.phase->size() != n))
    return "its columns have different lengths";
  for (std::size_t i = 0; i < n; ++i) {
    const double f = curve.freq[i];
    const std::string where = "point " + std::to_string(i + 1);
    if (!std::isfinite(f) || f <= 0.0) return "the frequency of " + where + " is not above 0 Hz";
    if (i > 0 && !(f > curve.freq[i - 1]))
      return "the frequencies do not rise at " + where + " (" + HzText(f) + " Hz)";
    // The negated comparison refuses NaN as well; exactly 1000 dB passes.
    if (!(std::fabs(curve.db[i]) <= MaxLevelDb))
      return "the level of " + where + " is not a number within " + ShortNumber(MaxLevelDb) + " dB of 0";
    if (curve.phase && !std::isfinite((*curve.phase)[i])) return "the phase of " + where + " is not a finite number";
  }
  return std::nullopt;
}

double InterpolateAt(std::span<const double> freq, std::span<const double> value, double f, Interpolation mode) {
  if (f <= freq.front()) return value.front();
  if (f >= freq.back()) return value.back();
  // The returns above keep hi between 1 and the last index. With 0 dB at 100 Hz and 10 dB at 400
  // Hz, 200 Hz gives t = 0.5 and 5 dB in log frequency, but t = 1/3 and 3.3 dB in linear.
  const auto hi = static_cast<std::size_t>(std::upper_bound(freq.begin(), freq.end(), f) - freq.begin());
  const std::size_t lo = hi - 1;
  // v = v0 + (v1 - v0) * t, t = (x - x0) / (x1 - x0), x = log f or f
  const double t = mode == Interpolation::LogFrequency ? std::log(f / freq[lo]) / std::log(freq[hi] / freq[lo])
                                                       : (f - freq[lo]) / (freq[hi] - freq[lo]);
  return value[lo] + (value[hi] - value[lo]) * t;
}

}  // namespace kelvaran
