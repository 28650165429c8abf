#pragma once
// What kelvaran-report --spin found in one set, as plain values: the one
// input of the spin output formats.

#include <optional>
#include <string>

#include "measure/compute/FieldMetrics.h"
#include "measure/spin/SpinAnalysis.h"
#include "platform/Errors.h"

namespace kelvaran {

struct SpinReport {
  std::string path;
  EarlyReflectionsConvention convention = EarlyReflectionsConvention::Standard;
  std::optional<std::string> error;  // a sentence, or nothing when the set gave its curves
  FaultKind errorKind = FaultKind::Import;  // set with error
  std::optional<SpinAnalysis> analysis;
  // For the text format: the field metrics of two curves.
  FieldMetrics onAxisMetrics;
  FieldMetrics listeningWindowMetrics;
  char decimalSeparator = '.';  // text only; the machine-read formats use '.'
};

// The report of a set that gave its curves; the field metrics only when
// asked, since the text format alone shows them.
SpinReport SpinReportOf(std::string path, SpinAnalysis analysis, bool withFieldMetrics, char decimalSeparator);

}  // namespace kelvaran
