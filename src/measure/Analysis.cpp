#include "measure/Analysis.h"

#include <new>

#include "measure/compute/ReferenceCurve.h"
#include "measure/read/ImportDiagnosis.h"
#include "measure/read/LenientReader.h"
#include "measure/read/TextLines.h"

namespace kelvaran {

namespace {

// Runs a step; an error or exhausted memory becomes the analysis' failure.
template <typename Step>
bool Guarded(Analysis& a, Step&& step) {
  a.Failure = CatchFault(std::forward<Step>(step));
  return !a.Failure;
}

// Parse, smooth, then the windows asked for.
void ImportLines(Analysis& a, TextList displayed, TextList raw, const AnalysisOptions& options) {
  const bool parsed = Guarded(a, [&] { ParseMeasurementInto(a.Parsed, std::move(displayed), std::move(raw), a.DecimalSeparator); });
  if (!parsed || a.Parsed.Outcome != ParseOutcome::Points || options.PointsOnly) return;
  const Curve& c = a.Parsed.Points;
  if (!Guarded(a, [&] { a.Reference = BuildReferenceCurve(c.Freq, c.Spl, a.DecimalSeparator); })) return;
  for (const WindowRequest& request : options.Windows) a.Windows.push_back(ComputeWindow(a, request));
}

bool GaveNoReport(const Analysis& a, const AnalysisOptions& options) {
  if (options.PointsOnly) return a.Failure || a.Parsed.Outcome != ParseOutcome::Points;
  return !a.Ready() || a.Windows.empty() || !a.Windows.front().Results;
}

// The window's points gathered in file order, for a band whose points are
// not consecutive (frequencies out of order).
WindowResults GatheredResults(const Analysis& a, const std::vector<std::int32_t>& inside, const WindowRequest& r) {
  const Curve& c = a.Points();
  std::vector<double> f, s, ref;
  for (std::int32_t i : inside) {
    f.push_back(c.Freq[i]);
    s.push_back(c.Spl[i]);
    ref.push_back(a.Reference[i]);
  }
  const auto count = static_cast<std::int32_t>(inside.size());
  WindowResults w = ComputeWindowResults(f, s, ref, PointWindow{0, count - 1, count}, r.Low, r.High);
  // The whole measurement's figures, as for any other window.
  const WindowResults whole = ComputeWindowResults(c.Freq, c.Spl, a.Reference, PointWindow{0, 0, 1}, r.Low, r.High);
  w.Window = PointWindow{inside.front(), inside.back(), count};
  w.PointCount = whole.PointCount;
  w.MeasurementFirstHz = whole.MeasurementFirstHz;
  w.MeasurementLastHz = whole.MeasurementLastHz;
  w.AllMaxSpl = whole.AllMaxSpl;
  w.AllMinSpl = whole.AllMinSpl;
  return w;
}

std::vector<std::int32_t> BandPoints(std::span<const double> freq, const WindowRequest& r) {
  std::vector<std::int32_t> inside;
  for (std::size_t i = 0; i < freq.size(); ++i) {
    if (freq[i] >= r.Low && freq[i] <= r.High) inside.push_back(static_cast<std::int32_t>(i));
  }
  return inside;
}

// The rule's points: a run of consecutive points, or (a band over
// frequencies out of order) the indices of every point inside it.
struct ChosenPoints {
  PointWindow Window;
  std::vector<std::int32_t> Scattered;  // empty when Window holds them all
};

ChosenPoints Choose(std::span<const double> freq, const WindowRequest& r) {
  if (r.Rule == WindowRule::Limits) return {SelectLimitWindow(freq, r.Low, r.High), {}};
  std::vector<std::int32_t> inside = BandPoints(freq, r);
  const auto count = static_cast<std::int32_t>(inside.size());
  if (count == 0) return {};
  const PointWindow w{inside.front(), inside.back(), count};
  if (w.Last - w.First + 1 == count) return {w, {}};
  return {w, std::move(inside)};
}

}  // namespace

WindowReport ComputeWindow(const Analysis& a, const WindowRequest& request, WindowResults* into) {
  WindowReport report;
  report.Request = request;
  const Curve& c = a.Points();
  const ChosenPoints chosen = Choose(c.Freq, request);
  const PointWindow& w = chosen.Window;
  report.Window = w;
  if (w.First >= 0 && w.First < c.Size()) report.FirstHz = c.Freq[w.First];
  if (w.Last >= 0 && w.Last < c.Size()) report.LastHz = c.Freq[w.Last];
  if (into) into->Window = w;
  // Also when no point lies at or above the low limit: there is no window at all.
  if (w.First < 0 || w.Count < MinWindowPoints) return report;
  WindowResults results = into ? *into : WindowResults{};
  try {
    if (!chosen.Scattered.empty()) {
      results = GatheredResults(a, chosen.Scattered, request);
    } else {
      ComputeWindowResultsInto(results, c.Freq, c.Spl, a.Reference, w, request.Low, request.High);
    }
    report.Results = results;
  } catch (const Error&) {
    report.Failure = CurrentFault();
  }
  if (into) *into = results;
  return report;
}

Analysis Analyse(const std::string& path, std::string_view bytes, const AnalysisOptions& options) {
  Analysis a;
  a.Path = path;
  a.DecimalSeparator = options.DecimalSeparator;
  a.Cut = FindReadTextCut(bytes, options.Lenient);
  TextList displayed, raw;
  bool tooManyLines = false;
  const bool read = Guarded(a, [&] {
    // Counted before any line is made: a refusal costs no more than the read.
    const std::size_t count = CountTextLines(bytes);
    tooManyLines = count > MaxTextFileLines;
    if (tooManyLines) RefuseTooManyLines(path);
    if (options.Lenient) {
      LenientText text = NormaliseForImport(bytes, a.DecimalSeparator);
      a.LenientNotes = std::move(text.notes);
      displayed = std::move(text.displayed);
      raw = std::move(text.raw);
    } else {
      // The shown lines and the raw ones are the same lines, as read.
      displayed = SplitTextLines(bytes, count);
      raw = displayed;
    }
  });
  if (read) ImportLines(a, std::move(displayed), std::move(raw), options);
  // The refusal of too many lines says it all, and splitting them for a hint would cost memory.
  if (GaveNoReport(a, options) && !tooManyLines) {
    // A hint that cannot be made is no hint; the failure already says what happened.
    (void)CatchFault([&] {
      if (auto hint = DiagnoseImport(bytes, a.DecimalSeparator, options.LenientAdvice, options.SetAdvice)) a.Hint = std::move(hint->sentence);
    });
  }
  return a;
}

Analysis AnalyseLines(const std::string& path, TextList displayed, TextList raw, const AnalysisOptions& options) {
  Analysis a;
  a.Path = path;
  a.DecimalSeparator = options.DecimalSeparator;
  ImportLines(a, std::move(displayed), std::move(raw), options);
  return a;
}

HeaderMetadata MetadataOf(const Analysis& a) { return ParseHeaderMetadata(a.Parsed.RawLines); }

std::vector<std::string> WarningsOf(const Analysis& a) {
  // Without figures the header's warnings qualify nothing; a cut still says
  // what was not read.
  std::vector<std::string> warnings;
  if (a.Ready()) warnings = MetadataWarnings(MetadataOf(a));
  if (a.Cut) warnings.push_back(TextCutWarning(*a.Cut, a.Ready()));
  return warnings;
}

}  // namespace kelvaran
