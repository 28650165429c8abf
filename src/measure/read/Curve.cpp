/*
 * Tests whether a curve can be used and reads levels between its points. CurveProblem goes point
 * by point and returns the first fault it meets. InterpolateAt repeats none of those checks: its
 * search needs ascending frequencies and its logarithm needs them above 0 Hz.
 */
#include "measure/read/Curve.h"

#include <algorithm>
#include <cmath>

#include "measure/numbers/CurveText.h"

namespace kelvaran {

std::optional<std::string> CurveProblem(const Curve& curve) {
  const std::size_t n = curve.Freq.size();
  if (n == 0) return "it holds no points";
  if (curve.Spl.size() != n || (curve.Phase && curve.Phase->size() != n)) return "its columns have different lengths";
  // The point is named only once something is wrong with it: every file read is checked.
  const auto where = [](std::size_t i) { return "point " + std::to_string(i + 1); };
  for (std::size_t i = 0; i < n; ++i) {
    const double f = curve.Freq[i];
    if (!std::isfinite(f) || f <= 0.0) return "the frequency of " + where(i) + " is not above 0 Hz";
    if (i > 0 && !(f > curve.Freq[i - 1]))
      return "the frequencies do not rise at " + where(i) + " (" + HzText(f) + " Hz)";
    // Negating the comparison also refuses NaN, for which any comparison is false.
    if (!(std::fabs(curve.Spl[i]) <= MaxLevelDb))
      return "the level of " + where(i) + " is not a number within " + ShortNumber(MaxLevelDb) + " dB of 0";
    if (curve.Phase && !std::isfinite((*curve.Phase)[i])) return "the phase of " + where(i) + " is not a finite number";
  }
  return std::nullopt;
}

double InterpolateAt(std::span<const double> freq, std::span<const double> value, double f, Interpolation mode) {
  if (f <= freq.front()) return value.front();
  if (f >= freq.back()) return value.back();
  // The two returns above leave f strictly inside the range, so both neighbours exist. With points
  // at 100, 200 and 400 Hz, f = 200 gives hi = 2, lo = 1 and t = 0.
  const auto hi = static_cast<std::size_t>(std::upper_bound(freq.begin(), freq.end(), f) - freq.begin());
  const std::size_t lo = hi - 1;
  // v = v0 + (v1 - v0) * t, t = (x - x0) / (x1 - x0), x = log f or f
  const double t = mode == Interpolation::LogFrequency ? std::log(f / freq[lo]) / std::log(freq[hi] / freq[lo])
                                                       : (f - freq[lo]) / (freq[hi] - freq[lo]);
  return value[lo] + (value[hi] - value[lo]) * t;
}

}  // namespace kelvaran
