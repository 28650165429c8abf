/*
 * Turns a list of measured curves into one plot input by copying their points while gathering the
 * extremes that set the axes. With alignment on, each curve is lowered by its own window mean
 * before its levels are counted, so the ranges fit what is drawn. Highlighted curves are then
 * moved to the end of the list, and the gathered extremes become the frequency range, the level
 * range and the mean line.
 */
#include "plot/ComparisonPlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "plot/PlotColors.h"

namespace kelvaran {

Rgb ComparisonColor(std::size_t slot) {
  static constexpr std::array<Rgb, 12> Palette = {{
      {31, 119, 180},   // blue
      {255, 127, 14},   // orange
      {44, 160, 44},    // green
      {148, 103, 189},  // purple
      {140, 86, 75},    // brown
      {227, 119, 194},  // pink
      {0, 0, 0},        // black
      {188, 189, 34},   // olive
      {23, 190, 207},   // cyan
      {0, 0, 128},      // navy
      {128, 0, 64},     // wine
      {0, 110, 80},     // teal
  }};
  return Palette[slot % Palette.size()];
}

PlotInput ComparisonPlotInput(std::span<const ComparedCurve> curves, std::optional<FrequencyBand> band,
                              bool alignLevels) {
  PlotInput input;
  input.Placement = CurvePlacement::ByFrequency;
  input.Legend = true;
  input.LegendAt = LegendPlace::Beside;
  input.LevelText = alignLevels ? LevelLabels::FromMean : LevelLabels::Absolute;
  input.LevelCaption = alignLevels ? "dB re window mean" : "dB SPL";
  constexpr double inf = std::numeric_limits<double>::infinity();
  double firstHz = inf, lastHz = -inf, maxLevel = -inf, minLevel = inf;
  double meanSum = 0.0;
  int means = 0;
  for (const ComparedCurve& c : curves) {
    // This skip also guards the dereference on the next line: past it, an aligned curve has a
    // mean.
    if (alignLevels && !c.WindowMean) continue;
    const double shift = alignLevels ? *c.WindowMean : 0.0;
    PlotCurve curve{c.Name, {}, {{c.Color, 1}}, {}, c.Highlighted};
    if (c.Highlighted) curve.Passes = {{plotcolor::White, 5}, {c.Color, 3}};
    const std::size_t n = std::min(c.Freq.size(), c.Level.size());
    curve.Points.Freq.reserve(n);
    curve.Points.Spl.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double f = c.Freq[i];
      const double v = c.Level[i] - shift;
      curve.Points.Freq.push_back(f);
      curve.Points.Spl.push_back(v);
      if (f > 0.0 && std::isfinite(f)) {
        firstHz = std::min(firstHz, f);
        lastHz = std::max(lastHz, f);
      }
      // Points that are not finite stay in the curve but must not stretch the axes.
      if (std::isfinite(v)) {
        maxLevel = std::max(maxLevel, v);
        minLevel = std::min(minLevel, v);
      }
    }
    if (c.WindowMean && std::isfinite(*c.WindowMean)) {
      // Aligned, each term is 0, so the mean line lands at 0 dB.
      meanSum += *c.WindowMean - shift;
      ++means;
    }
    input.Curves.push_back(std::move(curve));
  }
  // The picked curves on top of the rest.
  std::stable_partition(input.Curves.begin(), input.Curves.end(), [](const PlotCurve& c) { return !c.Highlighted; });
  if (firstHz < lastHz) input.Frequencies = FrequencyRange{firstHz, lastHz};
  if (minLevel <= maxLevel) {
    // 5% of the span, at least 0.5 dB: 40 dB gets 2 dB at each end, and a flat curve still gets a
    // range 1 dB high.
    const double room = std::max((maxLevel - minLevel) * 0.05, 0.5);
    input.Levels = LevelRange{maxLevel + room, minLevel - room};
    input.MeanLevel = means > 0 ? meanSum / means : (maxLevel + minLevel) / 2;
    input.MeanName = "Mean level";  // the red line is no curve's; the legend says what it is
  }
  if (band && band->Low > 0.0 && band->High > band->Low) input.StatsBand = band;
  return input;
}

}  // namespace kelvaran
