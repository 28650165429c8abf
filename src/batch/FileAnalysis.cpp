#include "batch/FileAnalysis.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "files/FileBytes.h"
#include "measure/read/DecimalSeparator.h"
#include "measure/read/TextEncoding.h"
#include "measure/read/TextLines.h"
#include "measure/render/ErrorText.h"
#include "measure/render/ReportText.h"
#include "platform/Errors.h"
#include "files/ReadErrors.h"
#include "platform/FileIo.h"

namespace kelvaran {

namespace {

// A result of 0 is the normal end of input. Interrupted reads are retried, and the size check
// precedes the append so that an oversized chunk is refused before it is stored.
std::string ReadStandardInput() {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const std::ptrdiff_t got = platform::ReadSome(0, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError(std::string("Cannot read standard input. ") + std::strerror(errno));
    }
    if (got == 0) return bytes;
    // Bounded like every other reader: an endless pipe must not exhaust memory.
    if (bytes.size() + static_cast<std::size_t>(got) > MaxTextFileBytes) ThrowFileTooLarge("-");
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// Lines and sentences the core holds as Windows-1252, as the output's UTF-8.
std::vector<std::string> ToUtf8(const std::vector<std::string>& held, bool sentences = false) {
  std::vector<std::string> out;
  out.reserve(held.size());
  for (const auto& text : held) {
    out.push_back(Windows1252ToUtf8(text));
    if (sentences) out.back() = SentenceText(out.back());
  }
  return out;
}

// Header text is UTF-8 where it is valid UTF-8, field by field.
HeaderMetadata MetadataToUtf8(HeaderMetadata m) {
  for (auto* field : {&m.RewVersion, &m.Name, &m.Source, &m.Format, &m.Dated, &m.Note, &m.Smoothing,
                      &m.FrequencyStep, &m.StartFrequency, &m.ColumnHeader})
    if (*field) *field = HeaderTextToUtf8(**field);
  return m;
}

// Warnings quote header text, so they are read as it is.
std::vector<std::string> WarningsToUtf8(const std::vector<std::string>& held) {
  std::vector<std::string> out;
  for (const auto& text : held) out.push_back(SentenceText(HeaderTextToUtf8(text)));
  return out;
}

std::string TooFewPointsError(const WindowRequest& r, std::int32_t count) {
  const char* what = r.Rule == WindowRule::Band ? "band" : "window";
  return SentenceText(std::string("The ") + what + " " + std::to_string(r.Low) + "-" + std::to_string(r.High) +
                      " Hz holds " + std::to_string(count) + (count == 1 ? " point" : " points") + "; a " + what +
                      " needs at least " + std::to_string(MinWindowPoints));
}

// Sets status, text and kind together so that they agree. Other fields stay untouched, so a hint
// set earlier survives.
void SetFailure(FileReport& report, const Fault& fault) {
  report.status = FileStatus::ImportError;
  report.error = ErrorBoxText(fault.Message);
  report.errorKind = fault.Kind;
}

// What the file is, whatever its windows gave.
void DescribeFile(FileReport& report, const Analysis& a) {
  const Curve& points = a.Points();
  report.pointCount = points.Size();
  if (points.Size() > 0) {
    report.firstHz = points.Freq.front();
    report.lastHz = points.Freq.back();
  }
  report.metadata = MetadataToUtf8(a.Metadata);
  report.warnings = WarningsToUtf8(a.Warnings);
  if (a.Cut) report.cutWarning = report.warnings.back();
  report.lenientNotes = ToUtf8(a.LenientNotes, true);
  if (a.Metrics) report.fieldMetrics = *a.Metrics;
}

void DescribeInto(FileReport& report, const Analysis& a) {
  if (a.Hint) report.hint = SentenceText(Windows1252ToUtf8(*a.Hint));
  // A file that failed says why, and nothing else about itself.
  if (a.Failure) return SetFailure(report, *a.Failure);
  DescribeFile(report, a);
  if (a.Parsed.Outcome != ParseOutcome::Points) {
    report.status = FileStatus::ErrorLog;
    report.error = ErrorBoxText(a.Parsed.Outcome == ParseOutcome::EmptyFile ? EmptyFileLine : TooFewPointsLine);
    return;
  }
  for (const WindowReport& window : a.Windows) report.bands.push_back(ReportWindow(window));
  // The open's hint is about the file; once a window gave figures it only
  // stands while the file gave nothing.
  if (report.FirstResults()) report.hint.reset();
}

}  // namespace

BandReport ReportWindow(const WindowReport& window) {
  BandReport band;
  band.rule = window.Request.Rule;
  band.lowHz = window.Request.Low;
  band.highHz = window.Request.High;
  band.points = window.Window.Count;
  band.firstHz = window.FirstHz;
  band.lastHz = window.LastHz;
  band.bandTable = window.Table;
  if (window.Failure) {
    band.error = ErrorBoxText(window.Failure->Message);
    band.errorKind = window.Failure->Kind;
  } else if (!window.Results) {
    band.error = TooFewPointsError(window.Request, window.Window.Count);
  } else {
    band.results = window.Results;
    band.target = window.Target;
  }
  return band;
}

FileReport Describe(const Analysis& a) {
  FileReport report;
  report.path = a.Path;
  report.decimalSeparator = a.DecimalSeparator;
  try {
    DescribeInto(report, a);
  } catch (const std::bad_alloc&) {
    report = FileReport{};
    report.path = a.Path;
    report.decimalSeparator = a.DecimalSeparator;
    SetFailure(report, Fault{FaultKind::Capacity, "Out of memory"});
  }
  return report;
}

FileReport AnalyseFile(const std::string& path, const ReportOptions& options, const ReportSteps& steps) {
  FileReport report;
  // A fault of ours, not the file's, also ends this file alone: it says so, and the batch goes on.
  const std::optional<Fault> fault = CatchFault([&] {
    report = AnalyseBytes(path, path == "-" ? ReadStandardInput() : ReadFileBytes(path), options, steps);
  });
  if (!fault) return report;
  return UnreadFileReport(path, *fault, options);
}

FileReport UnreadFileReport(const std::string& path, const Fault& fault, const ReportOptions& options) {
  FileReport report;
  report.path = path;
  report.decimalSeparator = options.decimalSeparator ? *options.decimalSeparator : SystemDecimalSeparator();
  SetFailure(report, fault);
  return report;
}

std::shared_ptr<const Analysis> AnalyseForReport(const std::string& path, std::string_view bytes,
                                                 const ReportOptions& options) {
  AnalysisOptions analysis;
  // Asked of the environment only when not given.
  analysis.DecimalSeparator = options.decimalSeparator ? *options.decimalSeparator : SystemDecimalSeparator();
  analysis.Lenient = options.lenient;
  // Read leniently already, there is no other reader to point to.
  analysis.LenientAdvice = options.lenient ? "" : options.lenientAdvice;
  analysis.SetAdvice = options.setAdvice;
  analysis.Windows = options.windows;
  analysis.Extras.BandTable = options.bandTable;
  analysis.Extras.FieldMetrics = options.fieldMetrics;
  analysis.Extras.Target = options.target ? &*options.target : nullptr;
  return std::make_shared<const Analysis>(Analyse(path, bytes, analysis));
}

FileReport DescribeAnalysis(std::shared_ptr<const Analysis> a, const ReportOptions& options) {
  FileReport report = Describe(*a);
  if (options.keepAnalysis) report.analysis = std::move(a);
  return report;
}

FileReport AnalyseBytes(const std::string& path, std::string_view bytes, const ReportOptions& options,
                        const ReportSteps& steps) {
  return steps.describe(steps.analyse(path, bytes, options), options);
}

}  // namespace kelvaran
