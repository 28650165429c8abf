#pragma once
// What kelvaran-report --spin found in one set, as plain values: the one
// input of the spin output formats.

#include <optional>
#include <string>

#include "measure/spin/SpinAnalysis.h"
#include "platform/Errors.h"

namespace kelvaran {

struct SpinReport {
  std::string path;
  EarlyReflectionsConvention convention = EarlyReflectionsConvention::Standard;
  std::optional<std::string> error;  // a sentence, or nothing when the set gave its curves
  FaultKind errorKind = FaultKind::Import;  // set with error
  // The text shows its field metrics, when the analysis was asked for them.
  std::optional<SpinAnalysis> analysis;
  char decimalSeparator = '.';  // text only; the machine-read formats use '.'
};

// The report of a set that gave its curves.
SpinReport SpinReportOf(std::string path, SpinAnalysis analysis, char decimalSeparator);

}  // namespace kelvaran
