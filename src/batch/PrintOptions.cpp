/*
 * Fills the writers' settings from both option sets; a bandTable of 0 means no band tables, and
 * print.format is not passed on here.
 */
#include "batch/PrintOptions.h"

namespace kelvaran {

FormatSettings PrintSettings(const PrintOptions& print, const ReportOptions& analysis, bool batch) {
  FormatSettings settings;
  settings.headers = TextHeadings(batch, analysis.windows.size());
  settings.bandTables = analysis.bandTable != 0;
  settings.lenientNotes = analysis.lenient;
  settings.windows = analysis.windows;
  settings.target = analysis.target.has_value();
  settings.fieldMetrics = print.metrics;
  return settings;
}

}  // namespace kelvaran
