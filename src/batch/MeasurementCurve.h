#pragma once
// One REW export as a plain curve, for smoothing, targets and averages: the
// single place that reaches into the measurement session for its points.

#include <optional>
#include <string>

#include "measure/compute/Curve.h"

namespace kelvaran {

struct CurveReading {
  std::optional<Curve> curve;  // phase only when the file has that column
  std::string error;           // "PATH: what is wrong", when there is no curve
  std::string hint;            // what to do about it, when the file shows it
};

// Reads the file as the report does (strictly, or with the lenient reader),
// with this decimal separator or the user's. The points are the whole file,
// whatever the statistics window; they must pass CurveProblem.
CurveReading ReadMeasurementCurve(const std::string& path, bool lenient, std::optional<char> decimalSeparator);

}  // namespace kelvaran
