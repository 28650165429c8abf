#pragma once
// The plot input of several measurements side by side: one curve each on a
// shared log-frequency axis, in colours of a fixed palette, with a legend.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plot/PlotInput.h"

namespace kelvaran {

// Colours told apart at a glance on white, none of them the mean line's red;
// after the last one they repeat.
Rgb ComparisonColor(std::size_t slot);

struct ComparedCurve {
  std::string Name;  // single-byte text, for the legend
  std::span<const double> Freq;
  std::span<const double> Level;
  Rgb Color;
  std::optional<double> WindowMean;  // the statistics window's mean level, when it has one
  bool Highlighted = false;          // selected: drawn wider, on top, listed first
};

// Frequencies span every curve's positive points; levels every curve's
// finite ones (as drawn), with a little room above and below. The band is
// the common window. Aligned, each curve is drawn less its window mean, so
// that shapes compare rather than sensitivities; a curve without one is left
// out. The red line is the mean of the window means (0 dB aligned), named
// "Mean level" in the legend after the curves. The legend is a list beside
// the plot; the level axis is in dB SPL, labelled
// with the levels themselves, unless aligned (dB re each window mean).
PlotInput ComparisonPlotInput(std::span<const ComparedCurve> curves, std::optional<FrequencyBand> band,
                              bool alignLevels);

}  // namespace kelvaran
