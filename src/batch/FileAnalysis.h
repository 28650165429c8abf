#pragma once
// One file through the analysis pipeline, into a FileReport: every format
// prints from the same per-file report, with the windows decided once for
// the whole request.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/FileReport.h"
#include "formats/FormatWriter.h"
#include "batch/TargetChoice.h"
#include "platform/Errors.h"

namespace kelvaran {

struct ReportOptions {
  OutputFormat format = OutputFormat::Text;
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
  bool metrics = false;  // text: the field metrics after the report
  int bandTable = 0;     // 1, 3 or 6: each band's table; 0: none
  bool keepAnalysis = false;  // the report holds the analysis (plots, comparison)
  std::optional<TargetChoice> target;  // --target: each window compared with it
};

// "-" reads standard input. Never throws: whatever goes wrong ends up in the
// report's error fields.
FileReport AnalyseFile(const std::string& path, const ReportOptions& options);
// The same from the file's bytes, already read.
FileReport AnalyseBytes(const std::string& path, std::string_view bytes, const ReportOptions& options);
// A file whose bytes could not be had (unreadable, too large), as
// AnalyseFile reports it.
FileReport UnreadFileReport(const std::string& path, const Fault& fault, const ReportOptions& options);

// AnalyseBytes in its two steps, for a caller that prints one file in
// several formats: the bytes are read and analysed once (the format plays no
// part in that), then described for each format.
std::shared_ptr<const Analysis> AnalyseForReport(const std::string& path, std::string_view bytes,
                                                 const ReportOptions& options);
FileReport DescribeAnalysis(std::shared_ptr<const Analysis> analysis, const ReportOptions& options);

// One window's report of an analysis that is ready, compared with the
// target when one is given.
BandReport ReportWindow(const Analysis& analysis, const WindowReport& window, int bandTable,
                        const TargetChoice* target = nullptr);

}  // namespace kelvaran
