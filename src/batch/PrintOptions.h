#pragma once
// How the reports are printed: what the writers take, and the analysis and
// the description never read. A front end fills it beside ReportOptions.

#include "batch/FileAnalysis.h"
#include "formats/FormatWriter.h"

namespace kelvaran {

struct PrintOptions {
  OutputFormat format = OutputFormat::Text;
  bool metrics = false;  // --metrics: the text's field metrics block after each report
};

// The writers' settings for files analysed with `analysis` and printed as
// `print`; `batch`: the run holds several files.
FormatSettings PrintSettings(const PrintOptions& print, const ReportOptions& analysis, bool batch);

}  // namespace kelvaran
