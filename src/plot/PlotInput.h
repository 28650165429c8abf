#pragma once
// Everything the frequency-response plot draws, as a plain value: the curves
// and the scale they share. A default value paints a white box.

#include <optional>
#include <string>
#include <vector>

#include "measure/read/Curve.h"
#include "plot/Canvas.h"

namespace kelvaran {

// One stroke over a whole curve; a curve's passes are drawn in order, so a
// wide light pass under a thin dark one gives it a margin.
struct PenPass {
  Rgb Color;
  int Width = 1;
};

struct PlotCurve {
  std::string Name;  // for a legend
  Curve Points;      // what is drawn: levels (dB) at frequencies (Hz), as many of each; no phase
  std::vector<PenPass> Passes;
  std::string Group;  // the named part it is drawn in (Canvas::BeginGroup); empty: none
  bool Highlighted = false;  // picked by the user: listed first in a legend beside the plot
};

// Where the legend goes when there is one.
enum class LegendPlace {
  TopRight,  // a box over the curves, at the top right
  Beside,    // a list right of the plot area, which narrows to make room
};

// What the level labels say.
enum class LevelLabels {
  FromMean,  // "+6 dB": the offset from MeanLevel
  Absolute,  // "86": the level itself, on whole multiples of the step
};

// Where a curve's points go across the box, W wide.
// - ByFrequency: x = the unrounded column of Freq on the log axis, so curves
//   of different point spacing line up on one axis.
// - ByIndex: point i of a curve of N points at x = i * W / N, whatever its
//   frequency. This is the main window's long-standing look, kept pixel for
//   pixel, and what ByFrequency falls back to when the frequency range gives
//   no axis (not 0 < First < Last, not finite).
enum class CurvePlacement { ByFrequency, ByIndex };

// The log axis: First on column 0, Last on column W + 1.
struct FrequencyRange {
  double First = 0.0;  // Hz
  double Last = 0.0;   // Hz
};

// The vertical scale: Max on row 0, Min on row H.
struct LevelRange {
  double Max = 0.0;  // dB
  double Min = 0.0;  // dB
};

// The statistics window, shaded from Low's column up to (not including) High's.
struct FrequencyBand {
  double Low = 0.0;   // Hz
  double High = 0.0;  // Hz
};

struct PlotInput {
  std::vector<PlotCurve> Curves;  // drawn in order, later ones on top
  CurvePlacement Placement = CurvePlacement::ByFrequency;
  // None: no frequency grid, labels or band; curves placed by index.
  std::optional<FrequencyRange> Frequencies;
  // None: every level on the middle row, no level grid or labels.
  std::optional<LevelRange> Levels;
  // The red line, and the level the grid and its dB labels count from.
  // None: neither.
  std::optional<double> MeanLevel;
  std::optional<FrequencyBand> StatsBand;
  // A box at the top right naming each curve beside a sample of its pen.
  bool Legend = false;
  LegendPlace LegendAt = LegendPlace::TopRight;
  // The mean line's row in that legend, after the curves', with a sample of
  // its pen. None, or no MeanLevel: no row.
  std::optional<std::string> MeanName;
  LevelLabels LevelText = LevelLabels::FromMean;
  // A framed word at the top left naming the level axis ("dB SPL"); the
  // level labels then start below it. None: no caption, as the main window.
  std::optional<std::string> LevelCaption;
  // A framed note at the top right of the plot area, such as the smoothing
  // drawn. None: nothing.
  std::optional<std::string> Note;
  // A line in a framed box at the top centre, on top of everything; the
  // text is Latin-1, as every label.
  std::optional<std::string> Title;
};

}  // namespace kelvaran
