#pragma once
// The directivity chart of a loudspeaker: on axis, listening window, early
// reflections, sound power and estimated in-room response against dB SPL on
// the left axis; the two directivity indices against a right axis of their
// own, at the same dB per pixel, drawn under the level curves; log frequency
// 20 Hz to 20 kHz; a legend in a strip below the chart, so it never hides a
// curve.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "measure/spin/SpinCurves.h"
#include "plot/Canvas.h"
#include "plot/PlotInput.h"

namespace kelvaran {

inline constexpr double ChartFirstHz = 20.0;
inline constexpr double ChartLastHz = 20000.0;

// The size kelvaran-report draws the chart at unless told otherwise.
inline constexpr int DefaultChartWidth = 900;
inline constexpr int DefaultChartHeight = 560;

struct DirectivityChartInput {
  std::vector<PlotCurve> Levels;   // left axis, dB SPL
  std::vector<PlotCurve> Indices;  // right axis, dB
  std::optional<std::string> Title;  // Latin-1, centred above the chart
};

// A set's curves on its frequencies; a curve the set cannot give is left out.
DirectivityChartInput DirectivityChartFor(std::span<const double> freqHz, const SpinCurves& curves);

struct PixelBox {
  int Left = 0;
  int Top = 0;
  int Right = 0;   // excluded
  int Bottom = 0;  // excluded
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  friend constexpr bool operator==(const PixelBox&, const PixelBox&) = default;
};

// Where the chart's parts go in a width x height box, and its two scales:
// SplTop on the area's top row and SplTop - Span on its bottom row; DiLow
// on the bottom row and DiLow + Span on the top. The DI labels run from
// DiLow to DiHigh only.
struct DirectivityChartLayout {
  bool Valid = false;  // false: the box is too small to hold a chart
  PixelBox Area;       // where the curves go
  PixelBox Legend;     // empty: no room for it
  double SplTop = 0.0;
  double Span = 0.0;
  double DiLow = 0.0;
  double DiHigh = 0.0;
  double Step = 5.0;  // dB between grid lines and labels

  double SplY(double db) const;
  double DiY(double db) const;
};

// The canvas measures text only.
DirectivityChartLayout LayoutDirectivityChart(Canvas& canvas, const DirectivityChartInput& input, int width,
                                              int height);

void PaintDirectivityChart(Canvas& canvas, const DirectivityChartInput& input, int width, int height);

// The parts of the polyline through `points` inside the box [left, right] x
// [top, bottom], each at least two points long; segments leaving the box
// end on its edge.
std::vector<std::vector<Point>> ClipPolyline(std::span<const Point> points, double left, double top, double right,
                                             double bottom);

}  // namespace kelvaran
