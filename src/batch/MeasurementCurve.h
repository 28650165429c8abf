#pragma once
// One REW export as a plain curve, through the same analysis as every other
// file (lenient variants included), stopping once the points are read: a
// directivity set of 72 files needs no reference curves, and smoothing,
// targets and averages want the points alone.

#include <optional>
#include <string>

#include "measure/Analysis.h"
#include "measure/read/Curve.h"
#include "platform/Errors.h"

namespace kelvaran {

// A curve read from a file, or why there is none. Its phase is there only
// when the file has that column (the lenient reader says when it filled a
// missing one with 0).
struct CurveReading {
  std::optional<Curve> curve;
  std::string error;  // when there is no curve; no full stop
  FaultKind errorKind = FaultKind::Import;  // set with error
  std::string hint;   // what to do about it, when the file shows it
};

// Reads one export after another with the same options, for a directivity
// set: the points as read (the set sorts and cleans them itself), and an
// error that carries its hint (". Hint: ...").
class MeasurementCurveReader {
 public:
  MeasurementCurveReader(bool lenient, std::optional<char> decimalSeparator);

  CurveReading Read(const std::string& path, std::string bytes) const;

 private:
  bool lenient_;
  char separator_;
};

// Reads the file as the report does (strictly, or with the lenient reader),
// with this decimal separator or the user's. The points are the whole file,
// whatever the statistics window, and have passed CurveProblem; the error
// is "PATH: what is wrong".
CurveReading ReadMeasurementCurve(const std::string& path, bool lenient, std::optional<char> decimalSeparator);

}  // namespace kelvaran
