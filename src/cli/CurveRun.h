#pragma once
// The modes of kelvaran-report that write a curve instead of a report:
// --average (several exports into one) and --export-curve (one export,
// smoothed). Both write a REW text export.

#include <optional>
#include <string>
#include <vector>

#include "measure/compute/Average.h"
#include "measure/compute/Smoothing.h"

namespace kelvaran {

struct CurveOptions {
  std::optional<AverageMethod> average;  // --average
  std::string exportCurve;               // --export-curve OUT.txt
  std::string output;                    // -o OUT.txt, for --average
  LevelAlignment alignment;              // --align-band, --align-at
  std::optional<SmoothingChoice> smoothing;  // --smooth, with --smooth-domain
  bool Wanted() const { return average.has_value() || !exportCurve.empty(); }
  // Where the curve goes; "-" is standard output.
  const std::string& Destination() const { return average ? output : exportCurve; }
};

// Reads the inputs (files, folders as the report takes them), computes and
// writes the curve. Messages go to standard error. Returns the exit status:
// 0 written, 3 an input could not be read or the curve could not be made,
// 4 the curve could not be written, or would have replaced an input or a
// read-only file (that one only without `force`).
int RunCurveMode(const CurveOptions& options, const std::vector<std::string>& paths, bool recursive, bool lenient,
                 std::optional<char> decimalSeparator, bool force);

}  // namespace kelvaran
