#pragma once
// One REW export as frequencies and levels, through the same import as every
// other file (lenient variants included). The one place the directivity
// reading touches the measurement record.

#include <optional>
#include <string>
#include <vector>

namespace kelvaran {

struct MeasurementCurve {
  std::vector<double> freqHz;
  std::vector<double> db;
  std::optional<std::string> error;  // why there are no points; no full stop
};

MeasurementCurve ReadMeasurementCurve(const std::string& path, std::string bytes, bool lenient,
                                      std::optional<char> decimalSeparator);

}  // namespace kelvaran
