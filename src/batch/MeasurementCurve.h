#pragma once
// One REW export as frequencies and levels, through the same analysis as
// every other file (lenient variants included), stopping once the points are
// read: a set of 72 files needs no reference curves.

#include <optional>
#include <string>
#include <vector>

namespace kelvaran {

struct MeasurementCurve {
  std::vector<double> freqHz;
  std::vector<double> db;
  std::optional<std::string> error;  // why there are no points; no full stop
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

}  // namespace kelvaran
