#pragma once
// One measurement of the comparison window, without the window: what
// kelvaran-report --lenient --band LO-HI says of it for the common window, with the analysis it came from (points and reference
// curve) for the plot and for other windows. Qt-free, so that loading can
// run on any thread; the file is read once.

#include <cstdint>
#include <optional>
#include <string>

#include "batch/FileAnalysis.h"
#include "batch/TargetChoice.h"
#include "formats/FileReport.h"

namespace kelvaran {

struct ComparedFile {
  // Exactly the report kelvaran-report gives for this path and window, so
  // that the rows it writes in any format match it byte for byte; it holds
  // the analysis.
  FileReport Report;
  // The open's diagnosis: the report carries it only while the band fails.
  std::optional<std::string> OpenHint;

  const Analysis* Measured() const { return Report.analysis.get(); }
};

// Reads and analyses the file at `path` (local encoding). Never throws:
// failures end up in Report's error fields.
// With a target, the window is compared with it too (--target).
ComparedFile LoadComparedFile(const std::string& path, std::int32_t low, std::int32_t high,
                              const TargetChoice* target = nullptr, const ReportSteps& steps = {});

// The same figures for another window or target, from the analysis already
// held; computed again only when the window changed or `force` is set.
void ApplyWindow(ComparedFile& file, std::int32_t low, std::int32_t high, const TargetChoice* target = nullptr,
                 bool force = false);

// The one band of the common window, when the file got that far.
const BandReport* WindowBand(const ComparedFile& file);

// Why the row has no figures (the file's error, else the band's), UTF-8
// with its full stop; nothing when it has them.
std::optional<std::string> RowError(const ComparedFile& file);

}  // namespace kelvaran
