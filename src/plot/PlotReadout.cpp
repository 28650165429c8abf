/*
 * Turns a pointer's position back into a frequency, a level and the nearest point of the first
 * curve, using the same axes as the painting. Each answer stays empty when its scale or curve is
 * lacking.
 */
#include "plot/PlotReadout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/FrequencyPlot.h"
#include "plot/PlotAxes.h"

namespace kelvaran {

PlotReadout ReadPlotAt(const PlotInput& in, int width, int height, double x, double y, int textHeight) {
  PlotReadout out;
  if (width <= 0 || height <= 0) return out;
  // As PaintFrequencyResponse sizes its box.
  const int W = std::min(width, MaxPlotSide);
  const int H = std::min(height, MaxPlotSide);
  const FrequencyAxis axis = in.Frequencies ? FrequencyAxis(in.Frequencies->First, in.Frequencies->Last, W)
                                            : FrequencyAxis();
  if (axis.Valid()) out.Freq = axis.FrequencyAt(x);
  if (in.Levels) {
    const LevelAxis levels = PlotLevelAxis(in, H, textHeight);
    if (levels.Valid()) out.Level = levels.LevelAt(y);
  }
  if (in.Curves.empty() || in.Curves.front().Points.Size() < 2) return out;
  const std::vector<double>& freq = in.Curves.front().Points.Freq;
  const std::size_t n = freq.size();
  if (in.Placement == CurvePlacement::ByFrequency && axis.Valid()) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
      const double d = std::abs(axis.X(freq[i]) - x);
      // Strictly less, so the first of equally near points wins.
      if (d < best) {
        best = d;
        out.Nearest = i;
      }
    }
  } else {
    // Point i lies at x = i * W / N.
    const double i = std::round(x * static_cast<double>(n) / W);
    // With 1000 points on 500 columns, x = 100 gives point 200. Clamped while still a double,
    // since a negative value has no valid conversion to size_t.
    out.Nearest = static_cast<std::size_t>(std::clamp(i, 0.0, static_cast<double>(n - 1)));
  }
  return out;
}

}  // namespace kelvaran
