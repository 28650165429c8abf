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

// The points as a curve, checked once here: whoever smooths, averages or
// compares them takes this word. A problem allocates only its message.
void CheckPoints(Analysis& a, bool filledPhase) {
  Curve& c = a.Parsed.Points;
  // The lenient reader's zeros are no phase.
  if (filledPhase) c.Phase.reset();
  try {
    a.PointsProblem = CurveProblem(c);
  } catch (const std::bad_alloc&) {
    a.PointsProblem = "there is not enough memory to check it";
  }
}

// The extras of one window; `input`, the measurement as the target takes it,
// is made at the first window that needs it and serves every other.
void WindowExtras(const Analysis& a, WindowReport& w, const ExtrasRequest& r, std::optional<TargetInput>& input) {
  const Curve& c = a.Points();
  if (r.BandTable != 0) w.Table = WindowBandTable(c.Freq, c.Spl, r.BandTable, w.Request.Low, w.Request.High);
  if (r.Target && w.Results && !w.Failure) {
    if (!input) input = PrepareTargetInput(r.Target->smoothing, c, a.PointsProblem);
    w.Target = CompareWindowWithTarget(*r.Target, *input, c, w.Window, w.Request.Low, w.Request.High, r.BandTable);
  }
}

void MeasureExtras(Analysis& a, const ExtrasRequest& r) {
  const Curve& c = a.Points();
  if (r.FieldMetrics) a.Metrics = ComputeFieldMetrics(c.Freq, c.Spl);
  std::optional<TargetInput> input;
  for (WindowReport& w : a.Windows) WindowExtras(a, w, r, input);
}

// Parse, check, smooth, the windows asked for, then their extras.
void ImportLines(Analysis& a, TextList displayed, TextList raw, const AnalysisOptions& options, bool filledPhase) {
  const bool parsed = Guarded(a, [&] { ParseMeasurementInto(a.Parsed, std::move(displayed), std::move(raw), a.DecimalSeparator); });
  CheckPoints(a, filledPhase);
  if (!parsed || a.Parsed.Outcome != ParseOutcome::Points || options.PointsOnly) return;
  const Curve& c = a.Parsed.Points;
  if (!Guarded(a, [&] { a.Reference = BuildReferenceCurve(c.Freq, c.Spl, a.DecimalSeparator); })) return;
  for (const WindowRequest& request : options.Windows) a.Windows.push_back(ComputeWindow(a, request));
  Guarded(a, [&] { MeasureExtras(a, options.Extras); });
}

// After the import: the warnings depend on whether the windows can be computed.
void ReadHeader(Analysis& a) {
  if (a.Failure) return;
  Guarded(a, [&] {
    a.Metadata = MetadataOf(a);
    a.Warnings = WarningsOf(a, a.Metadata);
  });
}

bool GaveNoReport(const Analysis& a, const AnalysisOptions& options) {
  if (options.PointsOnly) return a.Failure || a.Parsed.Outcome != ParseOutcome::Points;
  return !a.FirstResults();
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
  bool tooManyLines = false, filledPhase = false;
  const bool read = Guarded(a, [&] {
    // Counted before any line is made: a refusal costs no more than the read.
    const std::size_t count = CountTextLines(bytes);
    tooManyLines = count > MaxTextFileLines;
    if (tooManyLines) RefuseTooManyLines(path);
    if (options.Lenient) {
      LenientText text = NormaliseForImport(bytes, a.DecimalSeparator);
      a.LenientNotes = std::move(text.notes);
      filledPhase = text.filledPhase;
      displayed = std::move(text.displayed);
      raw = std::move(text.raw);
    } else {
      // The shown lines and the raw ones are the same lines, as read.
      displayed = SplitTextLines(bytes, count);
      raw = displayed;
    }
  });
  if (read) {
    ImportLines(a, std::move(displayed), std::move(raw), options, filledPhase);
    ReadHeader(a);
  }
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
  // Lines already read hold a phase column, whoever wrote it.
  ImportLines(a, std::move(displayed), std::move(raw), options, false);
  ReadHeader(a);
  return a;
}

void MeasureWindowExtras(const Analysis& a, WindowReport& window, const ExtrasRequest& request,
                         std::optional<TargetInput>& prepared) {
  WindowExtras(a, window, request, prepared);
}

HeaderMetadata MetadataOf(const Analysis& a) { return ParseHeaderMetadata(a.Parsed.RawLines); }

std::vector<std::string> WarningsOf(const Analysis& a) { return WarningsOf(a, MetadataOf(a)); }

std::vector<std::string> WarningsOf(const Analysis& a, const HeaderMetadata& metadata) {
  // Without figures the header's warnings qualify nothing; a cut still says
  // what was not read.
  std::vector<std::string> warnings;
  if (a.Ready()) warnings = MetadataWarnings(metadata);
  if (a.Cut) warnings.push_back(TextCutWarning(*a.Cut, a.Ready()));
  return warnings;
}

}  // namespace kelvaran
