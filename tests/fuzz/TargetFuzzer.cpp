// libFuzzer target: a house curve of arbitrary bytes, or a built-in target's
// text, compared with a measurement as kelvaran-report --target and the
// window's View > Target do it. The file part holds, split at FuzzFileBreak,
// the target, then optionally the measurement export and the alignment's
// text; without a measurement a generated curve stands in. Aborts on a
// broken promise: figures or an error (never both), figures in range, every
// format whole lines, JSON that parses.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/FileAnalysis.h"
#include "batch/TargetChoice.h"
#include "batch/WindowTarget.h"
#include "formats/FormatWriter.h"
#include "FuzzInput.h"
#include "measure/compute/HouseCurve.h"
#include "samplegen/RewSampleGenerator.h"
#include "session/Session.h"

namespace kelvaran::fuzz {
namespace {

// The target as --target reads it: a built-in's text, else a house curve.
std::optional<Target> TargetOf(std::string_view text, bool builtIn) {
  // With the built-in bit set, text the parser names a problem with ends here as no target. Text
  // that gives neither a problem nor a target falls through and is tried as a house curve.
  if (builtIn) {
    const ParsedTarget parsed = ParseBuiltInTarget(std::string(text));
    if (!parsed.problem.empty()) return std::nullopt;
    if (parsed.target) return parsed.target;
  }
  // Only HouseCurveError counts as a refusal; any other exception leaves this function uncaught
  // and ends the run as a finding.
  try {
    const Target t = ParseHouseCurve(text, "house.txt");
    const Curve& c = t.table;
    Check(c.Freq.size() >= 2 && c.Freq.size() == c.Spl.size(), "a house curve of fewer than two points");
    for (std::size_t i = 0; i < c.Freq.size(); ++i) {
      // Strictly rising, so a repeated frequency such as 100, 100 fails. NaN fails too, since its
      // comparisons are false.
      Check(c.Freq[i] > 0 && (i == 0 || c.Freq[i] > c.Freq[i - 1]), "a house curve that does not rise");
      Check(std::isfinite(c.Spl[i]), "a house curve level that is no number");
    }
    return t;
  } catch (const HouseCurveError& e) {
    Check(*e.what() != 0, "a house curve refused without a message");
    return std::nullopt;
  }
}

// Missing text and text that does not parse both fall back to an alignment built from the input's
// numbers.
TargetAlignment AlignmentOf(const FuzzInput& in, std::string_view text) {
  if (!text.empty()) {
    if (const auto parsed = ParseTargetAlignment(std::string(text))) return *parsed;
  }
  TargetAlignment alignment;
  alignment.kind = static_cast<TargetAlignment::Kind>(static_cast<std::uint32_t>(in.c) % 3);
  // The raw numbers go in with no order or range imposed, so the low limit may lie above the high
  // one. The single frequency shares in.a with the low limit.
  alignment.loHz = in.a;
  alignment.hiHz = in.b;
  alignment.atHz = in.a;
  return alignment;
}

void CheckFigures(const TargetFigures& f) {
  // Comparing the two flags with != demands exactly one: both set or both empty fails.
  Check(f.deviation.has_value() != f.error.has_value(), "target figures with both or neither of figures and error");
  if (f.error) Check(!f.error->empty() && f.error->back() == '.', "a target error that is no sentence");
  if (!f.deviation) return;
  const TargetDeviation& d = *f.deviation;
  for (const double v : {d.offsetDb, d.rmsErrorDb, d.meanAbsErrorDb, d.maxAboveDb, d.maxBelowDb, d.errorSlopeDbPerOctave})
    Check(std::isfinite(v), "a target figure that is no number");
  Check(d.rmsErrorDb >= 0 && d.meanAbsErrorDb >= 0, "a negative error size");
  for (const double p : {d.within1DbPct, d.within2DbPct, d.within3DbPct}) Check(p >= 0 && p <= 100, "a share beyond 0-100 %");
  // The shares are cumulative, as a point within 1 dB is also within 2 and 3: 40, 70, 90 passes,
  // 40, 35, 90 does not.
  Check(d.within1DbPct <= d.within2DbPct && d.within2DbPct <= d.within3DbPct, "the shares within 1, 2, 3 dB do not rise");
}

// Every report format of the measurement with --target, in memory.
void CheckFormats(const std::string& measurement, const TargetChoice& choice, const FuzzInput& in, char separator) {
  for (const OutputFormat format : {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json, OutputFormat::Markdown}) {
    ReportOptions options;
    options.decimalSeparator = separator;
    options.lenient = (in.control & Lenient) != 0;
    options.target = choice;
    options.bandTable = (in.control & BandTables) ? 3 : 0;
    // A default window plus a band from in.a to in.b, the same limits CheckWindow gives the
    // session.
    options.windows = {WindowRequest{}, WindowRequest{WindowRule::Band, in.a, in.b}};
    const FileReport report = AnalyseBytes("fuzz.txt", measurement, options);
    for (const BandReport& band : report.bands) {
      // A band without results owes no comparison and is passed over.
      if (band.results) {
        Check(band.target.has_value(), "a band with figures but no target comparison");
        CheckFigures(*band.target);
      }
    }
    FormatSettings settings;
    settings.headers = true;
    settings.target = true;
    // Table and window settings are taken from the analysis options, so the writer is set up for
    // the report it receives.
    settings.bandTables = options.bandTable != 0;
    settings.windows = options.windows;
    const auto writer = MakeFormatWriter(format, settings);
    std::string out;
    // A braced list is evaluated left to right, so Begin, File and End run in that order. A piece
    // may be empty, but otherwise must end its last line.
    for (const std::string& piece : {writer->Begin(), writer->File(report), writer->End()}) {
      Check(piece.empty() || piece.back() == '\n', "a format wrote a partial line");
      out += piece;
    }
    // With exceptions off, parse returns a discarded value on bad text. Only the joined pieces
    // form a whole document.
    if (format == OutputFormat::Json) Check(!nlohmann::json::parse(out, nullptr, false).is_discarded(), "the JSON does not parse");
  }
}

// As View > Target shows it: figures, the aligned curve on every point, lines.
void CheckWindow(const std::string& measurement, const TargetChoice& choice, const FuzzInput& in, char separator) {
  // One session serves all inputs and is never destroyed, so separator, bytes and limits are set
  // again on each call.
  static MeasurementSession& session = *new MeasurementSession;
  session.OverrideDecimalSeparator(separator);
  session.Start("/fuzz");
  session.OpenBytes("/fuzz/fuzz.txt", measurement);
  session.SetLimits(in.a, in.b);
  const auto view = CompareSessionWithTarget(session, choice);
  Check(view.has_value() == session.HasResults(), "a target view without figures, or none with them");
  if (!view) return;
  CheckFigures(view->figures);
  // Levels may be absent; if present there is one for each point of the current measurement.
  Check(view->levels.empty() || view->levels.size() == session.Current().Points().Freq.size(),
        "the target's curve off the measurement's points");
  Check(!view->lines.empty(), "a target view with nothing to show");
}

}  // namespace
}  // namespace kelvaran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvaran;
  using namespace kelvaran::fuzz;
  const FuzzInput in = ParseFuzzInput(data, size);
  const char separator = (in.control & CommaSeparator) ? ',' : '.';
  const auto pieces = Pieces(in.file, 3);
  // The first piece is read without a size check, so Pieces must return at least one; the optional
  // two are guarded below.
  std::optional<Target> target = TargetOf(pieces[0], (in.control & BuiltInTarget) != 0);
  if (!target) return 0;
  // Set before the level checks and before the copy into choice, so both use the chosen
  // interpolation.
  target->interpolation = (in.control & LinearInterpolation) ? Interpolation::LinearFrequency : Interpolation::LogFrequency;
  for (const double f : {1.0, 20.0, 1000.0, 1e5, static_cast<double>(in.a)}) {
    // A zero or negative in.a is skipped, having no place on a log frequency axis.
    if (f > 0) Check(std::isfinite(TargetLevel(*target, f)), "a target level that is no number");
  }
  TargetChoice choice;
  choice.target = *target;
  choice.alignment = AlignmentOf(in, pieces.size() > 2 ? pieces[2] : std::string_view());
  static const char* const kinds[] = {"1/3", "1/48", "var", "psy"};
  // AlignmentOf uses in.c % 3, so dividing by 3 first varies the smoothing independently: in.c = 7
  // gives kind 1 and 7 / 3 % 4 = 2, "var".
  if (in.control & Smoothed) choice.smoothing = ParseSmoothing(kinds[static_cast<std::uint32_t>(in.c) / 3 % 4]);

  static const std::string generated = [] {
    RewSampleOptions o;
    o.PointCount = 80;
    o.PointsPerOctave = 8;
    return MakeRewExport(o);
  }();
  // Only a missing second piece selects the generated curve; an empty one is still analysed as the
  // measurement.
  const std::string measurement = pieces.size() > 1 ? std::string(pieces[1]) : generated;
  CheckFormats(measurement, choice, in, separator);
  CheckWindow(measurement, choice, in, separator);
  return 0;
}
