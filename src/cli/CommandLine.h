#pragma once
// kelvaran-report's options: those of the option table (batch/OptionTable.h),
// read with CLI11, checked, and explained by --help.

#include <optional>
#include <string>
#include <vector>

#include "batch/FileAnalysis.h"
#include "batch/PrintOptions.h"
#include "cli/CurveRun.h"
#include "cli/PlotRun.h"
#include "cli/SpinRun.h"

namespace kelvaran {

struct CommandLine {
  ReportOptions analysis;
  PrintOptions print;  // --format, --metrics: the writers' alone
  std::vector<std::string> paths;
  bool recursive = false;
  bool quiet = false;
  int jobs = 1;
  bool force = false;  // --force: replace a read-only output file
  PlotOptions plot;
  SpinOptions spin;
  CurveOptions curves;  // --average, --export-curve: a curve instead of reports
};

struct ParsedCommandLine {
  std::optional<CommandLine> run;  // what to do, unless the text below says it all
  std::string out;  // --help or --version: for standard output, exit 0
  std::string err;  // a usage error: for standard error, exit 2
};

ParsedCommandLine ParseCommandLine(int argc, char** argv);

}  // namespace kelvaran
