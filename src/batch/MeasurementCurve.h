#pragma once
// One REW export as a plain curve, through the same analysis as every other
// file (lenient variants included), stopping once the points are read: a
// directivity set of 72 files needs no reference curves, and smoothing,
// targets and averages want the points alone.

#include <optional>
#include <string>
#include <vector>

#include "measure/Analysis.h"
#include "measure/compute/Response.h"
#include "platform/Errors.h"

namespace kelvaran {

struct MeasurementCurve {
  std::vector<double> freqHz;
  std::vector<double> db;
  std::optional<std::string> error;  // why there are no points; no full stop
  FaultKind errorKind = FaultKind::Import;  // set with error
};

// Reads one export after another with the same options.
class MeasurementCurveReader {
 public:
  MeasurementCurveReader(bool lenient, std::optional<char> decimalSeparator);

  MeasurementCurve Read(const std::string& path, std::string bytes) const;

 private:
  bool lenient_;
  char separator_;
};

// The points of an analysis as a curve; phase only when the file has that
// column (the lenient reader fills a missing one with 0). Not checked.
Response ResponseOf(const Analysis& a);

struct CurveReading {
  std::optional<Response> curve;  // phase only when the file has that column
  std::string error;              // "PATH: what is wrong", when there is no curve
  std::string hint;               // what to do about it, when the file shows it
};

// Reads the file as the report does (strictly, or with the lenient reader),
// with this decimal separator or the user's. The points are the whole file,
// whatever the statistics window; they must pass CurveProblem.
CurveReading ReadMeasurementCurve(const std::string& path, bool lenient, std::optional<char> decimalSeparator);

}  // namespace kelvaran
