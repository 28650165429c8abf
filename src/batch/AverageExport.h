#pragma once
// An average of several measurements as a REW text export: the one writer
// behind kelvaran-report --average and the comparison's Average Selected.

#include <optional>
#include <string>
#include <vector>

#include "measure/compute/Average.h"
#include "measure/compute/Smoothing.h"

namespace kelvaran {

struct AverageRequest {
  AverageMethod method = AverageMethod::Rms;
  LevelAlignment alignment;
  std::optional<SmoothingChoice> smoothing;  // already applied to the curves
  std::string madeBy;  // "kelvaran-report 1.2.3": named in the header
};

// The export's bytes: a header naming the inputs, the method, the alignment
// and the common range, then the points. What the user should know (inputs
// interpolated onto the first's points) goes to `notes` as well. Throws
// AverageError, as AverageCurves does.
std::string AverageExportText(const AverageRequest& request, const std::vector<std::string>& paths,
                              const std::vector<Curve>& curves, char separator, std::vector<std::string>& notes);

}  // namespace kelvaran
