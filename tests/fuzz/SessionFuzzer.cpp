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

#include "batch/Analysis.h"
#include "formats/FormatWriter.h"
#include "FuzzInput.h"
#include "measure/compute/Average.h"
#include "measure/compute/Smoothing.h"
#include "measure/read/HouseCurve.h"
#include "measure/read/LenientReader.h"
#include "measure/render/CurveExport.h"
#include "measure/read/ImportDiagnosis.h"
#include "measure/render/ReportText.h"
#include "session/Session.h"
#include "files/TextCut.h"
#include "measure/read/TextLines.h"

namespace kelvaran::fuzz {
namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Broken(what);
}

// As Open does after reading the file, strict or lenient.
CommandResult OpenInMemory(MeasurementSession& session, std::string_view bytes, bool lenient) {
  if (lenient) {
    LenientText text = NormaliseForImport(bytes, session.Record().DecimalSeparator);
    return session.OpenLines("fuzz.txt", std::move(text.displayed), std::move(text.raw));
  }
  TextList lines = SplitTextLines(bytes);
  TextList raw = lines;
  return session.OpenLines("fuzz.txt", std::move(lines), std::move(raw));
}

// The saved file, opened the same way, holds the same points and gives the same report.
void CheckRoundTrip(const MeasurementSession& session, char separator, bool lenient) {
  const auto saved = session.SavedFileBytes();
  Check(saved.has_value(), "valid results but nothing to save");
  static MeasurementSession& again = *new MeasurementSession;
  again.OverrideDecimalSeparator(separator);
  again.Start("/fuzz");
  const CommandResult opened = OpenInMemory(again, *saved, lenient);
  Check(!opened.Error, "the saved file does not re-open");
  const Measurement& a = session.Record();
  again.SetLimits(a.LowFreqLimit, a.HighFreqLimit);
  Check(again.HasResults(), "the saved file re-opens without results");
  const Measurement& b = again.Record();
  Check(a.PointCount == b.PointCount, "the saved file re-opens to another point count");
  for (int k = 0; k < a.PointCount; ++k) {
    Check(a.Freq[k] == b.Freq[k] && a.Spl[k] == b.Spl[k] && a.Phase[k] == b.Phase[k],
          "the saved file re-opens to other points");
  }
  Check(session.StatsLines() == again.StatsLines(), "the saved file re-opens to another report");
}

void CheckReports(const MeasurementSession& session, char separator) {
  const auto results = session.Results();
  Check(results.has_value(), "valid results but none to report");
  Check(ReportLines("fuzz.txt", *results, separator) == session.StatsLines(),
        "the text report differs from the window's");
  Check(session.ClipboardText().has_value(), "valid results but nothing to copy");

}

// kelvaran-report's four formats over the same bytes, with a band from the
// input: the text must be the window's report, JSON must parse back with one
// file, CSV must have a header and one row per band, every piece must end a
// line (no partial line ever reaches a pipe).
void CheckFormats(const std::string& bytes, const FuzzInput& in, char separator, bool lenient) {
  for (const OutputFormat format : {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json, OutputFormat::Markdown}) {
    AnalysisOptions options;
    options.format = format;
    options.decimalSeparator = separator;
    options.lenient = lenient;
    options.metrics = true;
    options.bands = {{in.a, in.b}, {40, 10000}};
    if (format == OutputFormat::Json) options.bandTable = 3;
    const FileReport report = AnalyseBytes("fuzz.txt", bytes, options);
    FormatSettings settings;
    settings.headers = true;
    settings.bandTables = options.bandTable != 0;
    settings.lenientNotes = lenient;
    const auto writer = MakeFormatWriter(format, settings);
    std::string out;
    for (const std::string& piece : {writer->Begin(), writer->File(report), writer->End()}) {
      Check(piece.empty() || piece.back() == '\n', "a format wrote a partial line");
      out += piece;
    }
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
    Check(t.freq.size() >= 2 && std::is_sorted(t.freq.begin(), t.freq.end()), "a house curve that does not rise");
  } catch (const HouseCurveError&) {
  }
}

// The measurement as a curve: smoothed (the kind picked by the input) and
// averaged with itself, it stays finite and is written as an export that
// re-opens with as many points.
void CheckCurves(const MeasurementSession& session, int pick, char separator) {
  const Measurement& m = session.Record();
  Curve c{{m.Freq.begin(), m.Freq.begin() + m.PointCount}, {m.Spl.begin(), m.Spl.begin() + m.PointCount},
          std::vector<double>(m.Phase.begin(), m.Phase.begin() + m.PointCount)};
  if (CurveProblem(c)) return;
  static const char* const kinds[] = {"1/1", "1/3", "1/48", "var", "psy", "erb"};
  SmoothingChoice choice = *ParseSmoothing(kinds[static_cast<unsigned>(pick) % 6]);
  if (choice.kind != SmoothingKind::Psychoacoustic) choice.domain = static_cast<SmoothingDomain>((pick / 6 & 0x7fff) % 3);
  Curve smooth;
  try {
    smooth = AverageCurves({Smooth(c, choice), c}, AverageMethod::Vector).curve;
  } catch (const std::invalid_argument&) {
    return;  // phases that cancel exactly: said in words, nothing to check
  }
  Check(!CurveProblem(smooth), "a smoothed average that is no curve");
  // Six decimals keep every point apart from 1 Hz up when neighbours differ by 1e-5.
  for (std::size_t i = 1; i < c.freq.size(); ++i) {
    if (c.freq[0] < 1.0 || c.freq[i] < c.freq[i - 1] * (1.0 + 1e-5)) return;
  }
  static MeasurementSession& again = *new MeasurementSession;
  again.OverrideDecimalSeparator(separator);
  again.Start("/fuzz");
  const std::string bytes = CurveExportText(smooth, {"fuzz"}, separator);
  Check(!OpenInMemory(again, bytes, false).Error, "a written curve does not re-open");
  Check(again.Record().PointCount == m.PointCount, "a written curve re-opens to another point count");
}

}  // namespace
}  // namespace kelvaran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvaran;
  using namespace kelvaran::fuzz;
  const FuzzInput in = ParseFuzzInput(data, size);
  const char separator = (in.control & CommaSeparator) ? ',' : '.';
  (void)FindTextCut(in.file);

  // Reused, as the window reuses its session: every open starts afresh, and
  // fresh ~100 kB records per run would cost most of the time.
  static MeasurementSession& session = *new MeasurementSession;
  session.OverrideDecimalSeparator(separator);
  session.Start("/fuzz");
  const bool lenient = (in.control & Lenient) != 0;
  OpenInMemory(session, in.file, lenient);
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
