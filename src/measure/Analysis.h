#pragma once
// One measurement's analysis as a value: the file's lines and points, the
// reference curve, and the figures of each window asked for. One pipeline
// makes it from bytes (read, smooth, select, compute); the window's session,
// the report tool, the comparison, the plot and the fuzzer all go through it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measure/Extras.h"
#include "measure/compute/WindowResults.h"
#include "measure/read/HeaderMetadata.h"
#include "measure/read/ParsedMeasurement.h"
#include "measure/read/TextCut.h"
#include "platform/Errors.h"

namespace kelvaran {

// How a window picks its points, decided once per request.
// - Limits: the limit commands' window (what the window does): from the
//   first point at or above Low, up to the first point above High.
// - Band: exactly the points with Low <= f <= High, in file order.
enum class WindowRule { Limits, Band };

struct WindowRequest {
  WindowRule Rule = WindowRule::Limits;
  std::int32_t Low = DefaultWindow.Low;  // whole Hz
  std::int32_t High = DefaultWindow.High;
};

// The fewest points a window's figures take.
inline constexpr std::int32_t MinWindowPoints = 10;

struct WindowReport {
  WindowRequest Request;
  // The points the rule took: first, last and count (a band over frequencies
  // out of order counts only the points inside it).
  PointWindow Window;
  std::optional<double> FirstHz;  // of those points, in file order
  std::optional<double> LastHz;
  std::optional<WindowResults> Results;  // the figures, when the window gave them
  std::optional<Fault> Failure;  // an arithmetic fault while computing them
  // Asked for in the options' extras: the band table (when the window allows
  // one) and, once the window gave figures, the comparison with the target.
  std::optional<BandTable> Table;
  std::optional<TargetFigures> Target;
  bool TooFewPoints() const { return !Results && !Failure; }
};

struct AnalysisOptions {
  char DecimalSeparator = '.';
  // Normalise other delimiters, two columns, the other decimal separator and
  // UTF-16 first (measure/read/LenientReader.h).
  bool Lenient = false;
  std::vector<WindowRequest> Windows{WindowRequest{}};
  // How a hint names the lenient reader; empty where there is none.
  std::string LenientAdvice;
  // How a hint names the way to read a directivity set; empty where there is none.
  std::string SetAdvice;
  // Stop once the points are read: no reference curve, no windows, and a
  // hint only when the file gave no points.
  bool PointsOnly = false;
  // What to compute beside the figures (measure/Extras.h).
  ExtrasRequest Extras;
};

struct Analysis {
  std::string Path;  // the name the report shows
  char DecimalSeparator = '.';
  ParsedMeasurement Parsed;
  std::vector<double> Reference;  // the smoothed curve, one value a point once built
  std::vector<std::string> LenientNotes;  // what the lenient reader changed
  // Where a NUL byte ended the text early: the figures leave out the rest,
  // and Save, which writes the lines back, would lose it.
  std::optional<TextCut> Cut;
  std::optional<Fault> Failure;  // why the read or import stopped
  std::vector<WindowReport> Windows;  // one per request, when the import got that far
  // When no report results: what is wrong with the file and what to do,
  // when its bytes show it. No full stop.
  std::optional<std::string> Hint;
  // With the extras' field metrics: those of the whole measurement, once imported.
  std::optional<FieldMetrics> Metrics;
  // The header lines' metadata and WarningsOf, read once the lines are
  // imported, so that a report of the file reads them and parses nothing.
  HeaderMetadata Metadata;
  std::vector<std::string> Warnings;

  // Why Points() is no curve to smooth, average or compare with a target
  // (CurveProblem), or nothing; set where the points are read. The figures
  // of a window do not need it: they take the points in file order.
  std::optional<std::string> PointsProblem;

  const Curve& Points() const { return Parsed.Points; }
  // Points and their reference curve: windows can be computed.
  bool Ready() const {
    return !Failure && Parsed.Outcome == ParseOutcome::Points && Reference.size() == Parsed.Points.Freq.size();
  }
  // The first window's figures: the analysis gave a report exactly when it has them.
  const WindowResults* FirstResults() const {
    return Ready() && !Windows.empty() && Windows.front().Results ? &*Windows.front().Results : nullptr;
  }
};

// Never throws: whatever goes wrong ends in Failure.
Analysis Analyse(const std::string& path, std::string_view bytes, const AnalysisOptions& options);
// The same from lines already read (no hint: there are no bytes to look at).
Analysis AnalyseLines(const std::string& path, TextList displayed, TextList raw, const AnalysisOptions& options);

// The figures of one window of a ready analysis. With `into`, they are
// computed into it field by field, so that after a fault it holds what was
// computed before the fault and its earlier values for the rest.
WindowReport ComputeWindow(const Analysis& analysis, const WindowRequest& request, WindowResults* into = nullptr);

// The extras `request` asks of a window of a ready analysis, into it
// (measure/Extras.h). Analyse computes them for its own windows. `prepared`
// holds the measurement as the target takes it (smoothed), made here when
// empty: a caller keeps it for the next window while the smoothing stays.
void MeasureWindowExtras(const Analysis& analysis, WindowReport& window, const ExtrasRequest& request,
                         std::optional<TargetInput>& prepared);

// The header lines' metadata, and what it means for the figures.
HeaderMetadata MetadataOf(const Analysis& analysis);
// What makes the figures less than they seem: the header's warnings, then a
// text cut short by a NUL byte. Without figures (no points), only the cut.
std::vector<std::string> WarningsOf(const Analysis& analysis);
// The same from its metadata, already read.
std::vector<std::string> WarningsOf(const Analysis& analysis, const HeaderMetadata& metadata);

}  // namespace kelvaran
