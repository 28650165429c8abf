#include "app/ComparedFile.h"

#include <new>
#include <span>

#include "batch/Analysis.h"
#include "measure/render/ErrorText.h"
#include "platform/Errors.h"
#include "session/Session.h"
#include "measure/read/TextEncoding.h"

namespace kelvaran {

namespace {

AnalysisOptions OptionsFor(std::int32_t low, std::int32_t high) {
  AnalysisOptions options;
  options.format = OutputFormat::Csv;
  options.low = low;
  options.high = high;
  options.lenient = true;
  return options;
}

}  // namespace

ComparedFile LoadComparedFile(const std::string& path, std::int32_t low, std::int32_t high) {
  ComparedFile file;
  file.Report = AnalyseFile(path, OptionsFor(low, high));
  if (file.Report.status == FileStatus::ImportError) {
    file.OpenHint = file.Report.hint;
    return file;
  }
  // The report has no points in it: a second open for the curve and the
  // open's own hint. Should the file change in between, the watcher reloads it.
  try {
    MeasurementSession session;
    session.SetLenient(true);
    session.SetLenientAdvice("--lenient");  // as AnalyseFile words the hint
    const CommandResult opened = session.Open(path);
    if (session.Hint()) file.OpenHint = ErrorBoxText(Windows1252ToUtf8(*session.Hint()));
    if (opened.Error) return file;
    const Measurement& m = session.Record();
    const auto n = static_cast<std::size_t>(std::max(m.PointCount, 0));
    file.Freq.assign(m.Freq.begin(), m.Freq.begin() + n);
    file.Spl.assign(m.Spl.begin(), m.Spl.begin() + n);
    file.Smooth.assign(m.SmoothSpl.begin(), m.SmoothSpl.begin() + n);
  } catch (const Error&) {
    // The report already says what went wrong.
  } catch (const std::bad_alloc&) {
  }
  if (file.Freq.size() != static_cast<std::size_t>(file.Report.pointCount)) {
    // The file changed between the two reads: figures and curve would disagree.
    file.Freq.clear();
    file.Spl.clear();
    file.Smooth.clear();
  }
  return file;
}

void ApplyWindow(ComparedFile& file, std::int32_t low, std::int32_t high) {
  FileReport& r = file.Report;
  if (r.status != FileStatus::Ok || r.bands.size() != 1) return;
  if (r.bands.front().lowHz == low && r.bands.front().highHz == high) return;
  if (file.Freq.empty()) {
    // No points to work from: the figures stay as they were read, marked stale.
    r.bands.front().error = "The file changed while it was read; it will be read again.";
    return;
  }
  try {
    r.bands.front() = AnalyseBand(r.path, file.Freq, file.Spl, file.Smooth, low, high, 0, r.decimalSeparator);
  } catch (const std::bad_alloc&) {
    BandReport failed;
    failed.lowHz = low;
    failed.highHz = high;
    failed.error = "Out of memory.";
    r.bands.front() = std::move(failed);
  }
  // As AnalyseFile: the open's hint stands only while the band fails.
  r.hint = r.bands.front().error ? file.OpenHint : std::nullopt;
}

const BandReport* WindowBand(const ComparedFile& file) {
  return file.Report.bands.size() == 1 ? &file.Report.bands.front() : nullptr;
}

// The file's own error comes before its band's.
std::optional<std::string> RowError(const ComparedFile& file) {
  if (file.Report.error) return file.Report.error;
  if (const BandReport* band = WindowBand(file); band && band->error) return band->error;
  if (file.Report.status == FileStatus::Ok && !WindowBand(file)) return std::string("No statistics.");
  return std::nullopt;
}

}  // namespace kelvaran
