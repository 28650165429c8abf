#pragma once
// A frequency response as plain values: what smoothing, targets and averages
// take and give, whoever read it.

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvaran {

struct Response {
  std::vector<double> freq;                  // Hz, strictly ascending, > 0
  std::vector<double> db;                    // level, dB
  std::optional<std::vector<double>> phase;  // degrees, when the source has it
};

// Levels further from 0 dB are no measurement; keeping to them lets power
// sums of thousands of points stay far from overflow.
inline constexpr double MaxLevelDb = 1000.0;

// What makes a curve unusable, in words for the user ("the frequencies are not
// ascending at point 12 (100 Hz)"), or nothing. At least one point, equal
// lengths, finite values, levels within MaxLevelDb, frequencies > 0 and strictly ascending.
std::optional<std::string> CurveProblem(const Response& curve);

// How levels between two tabulated points are joined.
enum class Interpolation { LogFrequency, LinearFrequency };

// The value at f of the polyline through (freq, value), straight in log f or
// in f; outside the points the first and last values are held. freq is
// ascending and not empty.
double InterpolateAt(std::span<const double> freq, std::span<const double> value, double f,
                     Interpolation mode = Interpolation::LogFrequency);

}  // namespace kelvaran
