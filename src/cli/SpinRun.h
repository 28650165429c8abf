#pragma once
// kelvaran-report --spin: each PATH a directivity set, its curves and
// preference score in the chosen format.

#include <optional>
#include <string>

#include "measure/spin/SpinCurves.h"

namespace kelvaran {

struct CommandLine;

struct SpinOptions {
  bool wanted = false;  // --spin
  EarlyReflectionsConvention convention = EarlyReflectionsConvention::Standard;
  std::optional<std::string> anglePattern;  // --angle-pattern
  std::string outputDir;                    // --output-dir: a file per set
};

// Writes the sets' reports; returns the exit status: 0, 3 (a set gave no
// curves) or 4 (the output could not be written).
int RunSpin(const CommandLine& line);

}  // namespace kelvaran
