#pragma once
// A frequency response as a plain value: one entry per point, in file order,
// for frequency (Hz), level (dB) and, when the source has that column, phase
// (degrees). The file's points, a smoothed or averaged curve, an angle of a
// directivity set and a plotted line are all one of these.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvaran {

struct Curve {
  std::vector<double> Freq;
  std::vector<double> Spl;
  // None: the source has no phase (a lenient two-column read, a level-only
  // export), which a vector average refuses.
  std::optional<std::vector<double>> Phase;

  std::int32_t Size() const { return static_cast<std::int32_t>(Freq.size()); }
  bool HasPhase() const { return Phase.has_value(); }
  std::span<const double> Frequencies() const { return Freq; }
  std::span<const double> Levels() const { return Spl; }
};

// Levels further from 0 dB are no measurement; keeping to them lets power
// sums of thousands of points stay far from overflow.
inline constexpr double MaxLevelDb = 1000.0;

// What makes a curve unusable for smoothing, targets and averages, in words
// for the user ("the frequencies do not rise at point 12 (100 Hz)"), or
// nothing. At least one point, equal lengths, finite values, levels within
// MaxLevelDb, frequencies > 0 and strictly ascending. Run once where a curve
// is read (Analysis::PointsProblem); the consumers take its word.
std::optional<std::string> CurveProblem(const Curve& curve);

// How levels between two tabulated points are joined.
enum class Interpolation { LogFrequency, LinearFrequency };

// The value at f of the polyline through (freq, value), straight in log f or
// in f; outside the points the first and last values are held. freq is
// ascending and not empty.
double InterpolateAt(std::span<const double> freq, std::span<const double> value, double f,
                     Interpolation mode = Interpolation::LogFrequency);

}  // namespace kelvaran
