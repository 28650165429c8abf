/*
 * Turns a measurement and its figures into the PlotInput value that the painter draws. The shorter
 * PlotInputFor builds the base plot; the longer one calls it, then edits the result by swapping
 * points, adding a curve and widening the scale. The measured curve must therefore stay first in
 * Curves.
 */
#include "plot/MeasurementPlot.h"

#include <algorithm>
#include <cmath>

#include "plot/PlotColors.h"
#include "platform/PathText.h"

namespace kelvaran {

namespace {

// Window limits that index a point, in order, at positive frequencies.
bool BandIsDrawable(std::span<const double> freq, const PointWindow& w) {
  const auto n = static_cast<std::int32_t>(freq.size());
  // Together these tests keep both indexes inside freq; with no points n is 0, so every window
  // fails.
  if (w.First < 0 || w.First > w.Last || w.Last >= n) return false;
  const double lo = freq[w.First];
  const double hi = freq[w.Last];
  return lo > 0.0 && hi > 0.0 && std::isfinite(lo) && std::isfinite(hi);
}

PlotCurve CurveOf(const char* name, const char* group, std::span<const double> freq, std::span<const double> levels,
                  std::vector<PenPass> passes) {
  // Cut to the shorter span so that neither copy reads past its end: 500 frequencies with 480
  // levels give 480 points.
  const std::size_t n = std::min(freq.size(), levels.size());
  return PlotCurve{name, Curve{{freq.begin(), freq.begin() + n}, {levels.begin(), levels.begin() + n}, std::nullopt},
                   std::move(passes), group};
}

}  // namespace

PlotInput PlotInputFor(const Curve& points, std::span<const double> reference, const WindowResults& figures) {
  using namespace plotcolor;
  PlotInput input;
  const std::span<const double> freq = points.Frequencies();
  input.Placement = CurvePlacement::ByIndex;
  if (!freq.empty()) input.Frequencies = FrequencyRange{freq.front(), freq.back()};
  input.Levels = LevelRange{figures.AllMaxSpl, figures.AllMinSpl};
  input.MeanLevel = figures.Flatness.MeanSpl;
  if (BandIsDrawable(freq, figures.Window)) {
    input.StatsBand = FrequencyBand{freq[figures.Window.First], freq[figures.Window.Last]};
  }
  // Passes go widest first: widths 5, 3 and 1 leave one pixel of white and one of light blue on
  // each side of the blue.
  input.Curves.push_back(CurveOf("SPL", "measured", freq, points.Levels(), {{White, 5}, {LightBlue, 3}, {Blue, 1}}));
  input.Curves.push_back(CurveOf("Smoothed", "smoothed", freq, reference, {{White, 5}, {MidGrey, 3}, {Black, 1}}));
  return input;
}

PlotInput PlotInputFor(const Curve& points, std::span<const double> reference, const WindowResults& figures,
                       const PlotChoices& choices) {
  using namespace plotcolor;
  PlotInput input = PlotInputFor(points, reference, figures);
  const std::span<const double> freq = points.Frequencies();
  if (!choices.Shown.empty()) {
    // Only the points are replaced, so the curve keeps its name, group and pens.
    input.Curves.front().Points = CurveOf("", "", freq, choices.Shown, {}).Points;
    input.Note = choices.ShownNote;
  }
  if (!choices.Target.empty()) {
    input.Curves.push_back(CurveOf("Target", "target", freq, choices.Target, {{White, 5}, {LightGreen, 3}, {Green, 1}}));
    if (input.Levels) {
      for (double v : choices.Target) {
        // An infinite bound would make the level axis invalid and flatten every curve onto the
        // middle row.
        if (!std::isfinite(v)) continue;
        // A 90 to 60 scale with target levels 95 and 58 becomes 95 to 58.
        input.Levels->Max = std::max(input.Levels->Max, v);
        input.Levels->Min = std::min(input.Levels->Min, v);
      }
    }
  }
  return input;
}

std::string PlotTitleFor(const std::string& path, std::int32_t low, std::int32_t high) {
  return platform::FileNameOf(path) + "   " + std::to_string(low) + " - " + std::to_string(high) + " Hz";
}

}  // namespace kelvaran
