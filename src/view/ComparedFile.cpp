/*
 * Builds one file's report over a single frequency band and later recomputes that band from the
 * analysis the report keeps, without reading the file again. LoadComparedFile has to come first;
 * ApplyWindow then replaces the band entry in place, and WindowBand and RowError read whatever the
 * last of the two left.
 */
#include "view/ComparedFile.h"

#include <new>

#include "batch/FileAnalysis.h"
#include "measure/render/ErrorText.h"

namespace kelvaran {

ComparedFile LoadComparedFile(const std::string& path, std::int32_t low, std::int32_t high,
                              const TargetChoice* target, const ReportSteps& steps) {
  // Described once: the table, the tool tips and the saved CSV all read this report.
  ReportOptions options;
  // Exactly one band is asked for: ApplyWindow and WindowBand both take any other count as no
  // band.
  options.windows = {WindowRequest{WindowRule::Band, low, high}};
  options.lenient = true;
  options.keepAnalysis = true;
  options.setAdvice = "File > Open Directivity Set";
  if (target) options.target = *target;
  ComparedFile file;
  file.Report = AnalyseFile(path, options, steps);
  const Analysis* a = file.Measured();
  // Kept apart because ApplyWindow clears the report's hint when a band succeeds and needs it back
  // if a later window fails.
  if (a && a->Hint) file.OpenHint = file.Report.hint;
  return file;
}

void ApplyWindow(ComparedFile& file, std::int32_t low, std::int32_t high, const TargetChoice* target, bool force) {
  FileReport& r = file.Report;
  const Analysis* a = file.Measured();
  if (r.status != FileStatus::Ok || r.bands.size() != 1 || !a || !a->Ready()) return;
  // Only the limits are compared, so a new target over an unchanged window, say 200 to 10000 Hz
  // both times, needs `force` or the old comparison stays.
  if (!force && r.bands.front().lowHz == low && r.bands.front().highHz == high) return;
  try {
    WindowReport window = ComputeWindow(*a, WindowRequest{WindowRule::Band, low, high});
    MeasureWindowExtras(*a, window, ExtrasRequest{0, false, target});
    r.bands.front() = ReportWindow(window);
  } catch (const std::bad_alloc&) {
    // The failed band replaces the old one, limits included, so the row shows the error and not
    // figures of the previous window.
    BandReport failed;
    failed.rule = WindowRule::Band;
    failed.lowHz = low;
    failed.highHz = high;
    const Fault fault = CurrentFault();
    failed.error = ErrorBoxText(fault.Message);
    failed.errorKind = fault.Kind;
    r.bands.front() = std::move(failed);
  }
  // As AnalyseFile: the open's hint stands only while the band fails.
  r.hint = r.bands.front().error ? file.OpenHint : std::nullopt;
}

const BandReport* WindowBand(const ComparedFile& file) {
  return file.Report.bands.size() == 1 ? &file.Report.bands.front() : nullptr;
}

std::optional<std::string> RowError(const ComparedFile& file) {
  if (file.Report.error) return file.Report.error;
  if (const BandReport* band = WindowBand(file); band && band->error) return band->error;
  if (file.Report.status == FileStatus::Ok && !WindowBand(file)) return std::string("No statistics.");
  return std::nullopt;
}

}  // namespace kelvaran
