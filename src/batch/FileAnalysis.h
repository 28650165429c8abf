#pragma once
// One file through the analysis pipeline, into a FileReport: every format
// prints from the same per-file report, with the windows decided once for
// the whole request. The analysis computes every figure (the extras too);
// the description only copies them into plain values.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/FileReport.h"
#include "batch/TargetChoice.h"
#include "platform/Errors.h"

namespace kelvaran {

// What the analysis and the description take; how the reports are printed
// is the writers' own (batch/PrintOptions.h).
struct ReportOptions {
  // --band: Band windows; --low/--high: one Limits window; neither: the
  // window's own 40-10000 Hz.
  std::vector<WindowRequest> windows{WindowRequest{}};
  std::optional<char> decimalSeparator;
  bool lenient = false;
  // How a hint names the way to the lenient reader, in the words of the
  // program that shows it.
  std::string lenientAdvice = "--lenient";
  // ... and the way to read a directivity set; empty where there is none.
  std::string setAdvice;
  bool fieldMetrics = true;  // the analysis computes them, for every format
  int bandTable = 0;     // 1, 3 or 6: each band's table; 0: none
  bool keepAnalysis = false;  // the report holds the analysis (plots, comparison)
  std::optional<TargetChoice> target;  // --target: each window compared with it
};

// The analysis as plain values, the same whatever is printed from it.
FileReport Describe(const Analysis& analysis);
// One window of a ready analysis, as Describe gives it.
BandReport ReportWindow(const WindowReport& window);

// The report's two steps: the bytes analysed (with the extras the options
// ask for), then described once, holding the analysis with keepAnalysis.
std::shared_ptr<const Analysis> AnalyseForReport(const std::string& path, std::string_view bytes,
                                                 const ReportOptions& options);
FileReport DescribeAnalysis(std::shared_ptr<const Analysis> analysis, const ReportOptions& options);

// The steps a file goes through, for a caller that counts them (a test).
struct ReportSteps {
  std::function<std::shared_ptr<const Analysis>(const std::string&, std::string_view, const ReportOptions&)> analyse =
      AnalyseForReport;
  std::function<FileReport(std::shared_ptr<const Analysis>, const ReportOptions&)> describe = DescribeAnalysis;
};

// "-" reads standard input. Never throws: whatever goes wrong ends up in the
// report's error fields.
FileReport AnalyseFile(const std::string& path, const ReportOptions& options, const ReportSteps& steps = {});
// The same from the file's bytes, already read.
FileReport AnalyseBytes(const std::string& path, std::string_view bytes, const ReportOptions& options,
                        const ReportSteps& steps = {});
// A file whose bytes could not be had (unreadable, too large), as
// AnalyseFile reports it.
FileReport UnreadFileReport(const std::string& path, const Fault& fault, const ReportOptions& options);

}  // namespace kelvaran
