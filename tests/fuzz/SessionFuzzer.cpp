// libFuzzer target: a measurement file of arbitrary bytes through what the
// window and the report tool do with it, all in memory. Aborts on a broken
// promise: Save's file must re-open to the same points and the same report.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "batch/FileAnalysis.h"
#include "formats/FormatWriter.h"
#include "FuzzInput.h"
#include "measure/Analysis.h"
#include "measure/compute/Average.h"
#include "measure/compute/Smoothing.h"
#include "measure/compute/HouseCurve.h"
#include "measure/read/LenientReader.h"
#include "measure/render/CurveExport.h"
#include "measure/read/ImportDiagnosis.h"
#include "measure/render/ReportText.h"
#include "session/Session.h"
#include "measure/read/TextCut.h"

namespace kelvaran::fuzz {
namespace {

// The path the file goes to: its bytes as the window or the report tool
// read them, with no file behind it to compare Save against.
constexpr const char* FuzzPath = "/fuzz/fuzz.txt";

// As Open does after reading the file, strict or lenient.
CommandResult OpenInMemory(MeasurementSession& session, std::string_view bytes, bool lenient) {
  session.SetLenient(lenient);
  return session.OpenBytes(FuzzPath, std::string(bytes));
}

bool SameCurve(const Curve& a, const Curve& b) { return a.Freq == b.Freq && a.Spl == b.Spl && a.Phase == b.Phase; }

// The saved file, opened the same way, holds the same points and gives the same report.
void CheckRoundTrip(const MeasurementSession& session, char separator, bool lenient) {
  const auto saved = session.SavedFileBytes();
  Check(saved.has_value(), "valid results but nothing to save");
  static MeasurementSession& again = *new MeasurementSession;
  again.OverrideDecimalSeparator(separator);
  again.Start("/fuzz");
  const CommandResult opened = OpenInMemory(again, *saved, lenient);
  Check(!opened.Error, "the saved file does not re-open");
  again.SetLimits(session.LowLimit(), session.HighLimit());
  Check(again.HasResults(), "the saved file re-opens without results");
  Check(SameCurve(session.Current().Points(), again.Current().Points()), "the saved file re-opens to other points");
  Check(session.StatsLines() == again.StatsLines(), "the saved file re-opens to another report");
}

// Analyse on its own, with the windows a request may hold: what it promises
// of itself, and that the session shows what it found.
void CheckAnalysis(std::string_view bytes, const FuzzInput& in, char separator, bool lenient,
                   const MeasurementSession& session) {
  AnalysisOptions options;
  options.DecimalSeparator = separator;
  options.Lenient = lenient;
  options.Windows = {WindowRequest{}, WindowRequest{WindowRule::Band, in.a, in.b},
                     WindowRequest{WindowRule::Limits, in.a, in.b}};
  const Analysis a = Analyse(FuzzPath, bytes, options);
  const Curve& points = a.Points();
  Check(points.Spl.size() == points.Freq.size() && (!points.Phase || points.Phase->size() == points.Freq.size()),
        "the curve's columns differ in length");
  Check(a.PointsProblem == CurveProblem(points), "the check made when read is not the curve's");
  Check(points.Size() <= MaxPoints, "more points than the most the program holds");
  Check(a.Parsed.Lines.size() == a.Parsed.RawLines.size() || lenient, "shown and raw lines differ in count");

  Check(a.Parsed.Lines == session.MeasurementLines(), "the session shows other lines than the analysis");
  Check(a.Parsed.RawLines == session.RawLines(), "the session saves other lines than the analysis");
  Check(SameCurve(points, session.Current().Points()), "the session holds other points than the analysis");
  const bool failed = a.Failure || (a.Ready() && !a.Windows.empty() && a.Windows.front().Failure);
  Check(failed == (session.Status() == StatusReset), "the session and the analysis disagree on a failure");
  Check(a.Hint == session.Hint(), "the session gives another hint than the analysis");

  if (!a.Ready()) {
    Check(a.Windows.empty(), "windows computed without a reference curve");
    Check(!session.HasResults(), "results without a ready analysis");
    return;
  }
  Check(a.Windows.size() == options.Windows.size(), "a window asked for is missing");
  for (std::size_t i = 0; i < a.Windows.size(); ++i) {
    const WindowReport& w = a.Windows[i];
    Check(!(w.Results && w.Failure), "a window with both figures and a fault");
    if (w.Results) Check(w.Window.Count >= MinWindowPoints, "figures over fewer points than a window takes");
    const WindowReport again = ComputeWindow(a, options.Windows[i]);
    Check(again.Results.has_value() == w.Results.has_value() && again.Failure.has_value() == w.Failure.has_value(),
          "the same window computed twice differs");
    if (w.Results) {
      Check(ReportLines(FuzzPath, *w.Results, separator) == ReportLines(FuzzPath, *again.Results, separator),
            "the same window reports differently twice");
    }
  }
  const WindowReport& window = a.Windows.front();
  Check(window.Results.has_value() == session.HasResults(), "the session and the analysis disagree on results");
  if (window.Results && session.LowLimit() == 40 && session.HighLimit() == 10000) {
    Check(ReportLines(FuzzPath, *window.Results, separator) == session.StatsLines(),
          "the analysis reports differently from the session");
  }
}

void CheckReports(const MeasurementSession& session, char separator) {
  const auto results = session.Results();
  Check(results.has_value(), "valid results but none to report");
  Check(ReportLines(FuzzPath, *results, separator) == session.StatsLines(),
        "the text report differs from the window's");
  Check(session.ClipboardText().has_value(), "valid results but nothing to copy");

}

// kelvaran-report's four formats over the same bytes, with a band from the
// input: the text must be the window's report, JSON must parse back with one
// file, CSV must have a header and one row per band, every piece must end a
// line (no partial line ever reaches a pipe).
void CheckFormats(const std::string& bytes, const FuzzInput& in, char separator, bool lenient) {
  for (const OutputFormat format : {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json, OutputFormat::Markdown}) {
    ReportOptions options;
    options.decimalSeparator = separator;
    options.lenient = lenient;
    options.windows = {WindowRequest{WindowRule::Band, in.a, in.b}, WindowRequest{WindowRule::Band, 40, 10000},
                       WindowRequest{WindowRule::Limits, in.a, in.b}};
    if (format == OutputFormat::Json) options.bandTable = 3;
    const FileReport report = AnalyseBytes("fuzz.txt", bytes, options);
    FormatSettings settings;
    settings.headers = true;
    settings.bandTables = options.bandTable != 0;
    settings.lenientNotes = lenient;
    settings.fieldMetrics = true;
    const auto writer = MakeFormatWriter(format, settings);
    const std::string out = Written({writer->Begin(), writer->File(report), writer->End()},
                                    "a format wrote a partial line");
    if (format == OutputFormat::Json) {
      const auto doc = nlohmann::json::parse(out, nullptr, false);
      Check(!doc.is_discarded(), "the JSON does not parse");
      Check(doc["files"].size() == 1, "the JSON does not hold the one file");
    }
    if (format == OutputFormat::Csv) {
      std::size_t records = 0;
      bool quoted = false;
      for (const char c : out) {
        if (c == '"') quoted = !quoted;
        if (c == '\n' && !quoted) ++records;
      }
      Check(!quoted, "the CSV leaves a quote open");
      Check(records == 1 + std::max<std::size_t>(report.bands.size(), 1), "the CSV has another row count");
    }
  }
}

// The bytes as a house curve: refused with a message, or points that rise.
void CheckHouseCurve(std::string_view bytes) {
  try {
    const Target t = ParseHouseCurve(bytes, "fuzz.txt");
    Check(t.table.Freq.size() >= 2 && std::is_sorted(t.table.Freq.begin(), t.table.Freq.end()), "a house curve that does not rise");
  } catch (const HouseCurveError&) {
  }
}

// The measurement as a curve: smoothed (the kind picked by the input) and
// averaged with itself, it stays finite and is written as an export that
// re-opens with as many points.
void CheckCurves(const MeasurementSession& session, int pick, char separator) {
  const Analysis& measured = session.Current();
  if (measured.PointsProblem) return;
  const Curve& c = measured.Points();
  static const char* const kinds[] = {"1/1", "1/3", "1/48", "var", "psy", "erb"};
  SmoothingChoice choice = *ParseSmoothing(kinds[static_cast<unsigned>(pick) % 6]);
  if (choice.kind != SmoothingKind::Psychoacoustic) choice.domain = static_cast<SmoothingDomain>((pick / 6 & 0x7fff) % 3);
  Curve smooth;
  try {
    smooth = AverageCurves({Smooth(c, choice), c}, c.HasPhase() ? AverageMethod::Vector : AverageMethod::Rms).curve;
  } catch (const AverageError&) {
    return;  // phases that cancel exactly: said in words, nothing to check
  }
  Check(!CurveProblem(smooth), "a smoothed average that is no curve");
  // Six decimals keep every point apart from 1 Hz up when neighbours differ by 1e-5.
  for (std::size_t i = 1; i < c.Freq.size(); ++i) {
    if (c.Freq[0] < 1.0 || c.Freq[i] < c.Freq[i - 1] * (1.0 + 1e-5)) return;
  }
  static MeasurementSession& again = *new MeasurementSession;
  again.OverrideDecimalSeparator(separator);
  again.Start("/fuzz");
  const std::string bytes = CurveExportText(smooth, {"fuzz"}, separator);
  Check(!OpenInMemory(again, bytes, false).Error, "a written curve does not re-open");
  Check(again.Current().Points().Size() == c.Size(), "a written curve re-opens to another point count");
}

}  // namespace
}  // namespace kelvaran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvaran;
  using namespace kelvaran::fuzz;
  const FuzzInput in = ParseFuzzInput(data, size);
  const char separator = (in.control & CommaSeparator) ? ',' : '.';
  (void)FindTextCut(in.file);

  // Reused, as the window reuses its session: every open starts afresh.
  static MeasurementSession& session = *new MeasurementSession;
  session.OverrideDecimalSeparator(separator);
  session.Start("/fuzz");
  const bool lenient = (in.control & Lenient) != 0;
  OpenInMemory(session, in.file, lenient);
  CheckAnalysis(in.file, in, separator, lenient, session);
  CheckHouseCurve(in.file);
  if (!session.HasResults()) {
    (void)DiagnoseImport(in.file, separator, "--lenient");
    return 0;
  }
  CheckReports(session, separator);
  CheckRoundTrip(session, separator, lenient);
  CheckCurves(session, in.c, separator);
  if (in.control & Formats) CheckFormats(std::string(in.file), in, separator, lenient);

  // The limit commands, with limits or lines from the input.
  if (in.control & LimitsFromLines) {
    (void)session.LineToSelect(in.c);
    session.SetLowLimitFromLine(in.a);
    session.SetHighLimitFromLine(in.b);
  } else {
    session.SetLimits(in.a, in.b);
  }
  if (!session.HasResults()) return 0;
  CheckReports(session, separator);
  CheckRoundTrip(session, separator, lenient);
  return 0;
}
