#pragma once
// One REW export as frequencies and levels, through the same import as every
// other file (lenient variants included). The one place the directivity
// reading touches the measurement record.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvaran {

class MeasurementSession;

struct MeasurementCurve {
  std::vector<double> freqHz;
  std::vector<double> db;
  std::optional<std::string> error;  // why there are no points; no full stop
};

// Reads one export after another with one session, so that a set of 72
// files does not allocate and free a measurement record for each.
class MeasurementCurveReader {
 public:
  MeasurementCurveReader(bool lenient, std::optional<char> decimalSeparator);
  ~MeasurementCurveReader();
  MeasurementCurveReader(const MeasurementCurveReader&) = delete;
  MeasurementCurveReader& operator=(const MeasurementCurveReader&) = delete;

  MeasurementCurve Read(const std::string& path, std::string bytes);

 private:
  std::unique_ptr<MeasurementSession> session_;
};

}  // namespace kelvaran
