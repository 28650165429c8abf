#pragma once
// One plane of a near-field scanner's text export ("SPL Horizontal.txt"):
// a quoted title line, a line of quoted curve names ("On-Axis", "10°",
// "-10°", ...) separated by two tabs, a quoted units line, then rows of
// tab-separated frequency/value pairs, one pair per curve. Numbers of 1000
// and more carry a thousands comma ("1,034.91"); the degree sign is UTF-8
// or Windows-1252.

#include <string>
#include <string_view>
#include <vector>

#include "measure/read/Curve.h"
#include "platform/Errors.h"

namespace kelvaran {

struct ScannerCurve {
  int angle;  // "On-Axis" is 0
  Curve curve;  // levels only: the export has no phase
};

// A file that does not have this layout; the message names the line.
class ScannerFormatError : public Error {
 public:
  explicit ScannerFormatError(const std::string& message) : Error(message, FaultKind::ScannerFormat) {}
};

// The curves in the order of the names line. Throws ScannerFormatError.
std::vector<ScannerCurve> ReadScannerExport(std::string_view bytes);

}  // namespace kelvaran
