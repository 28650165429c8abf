#include "plot/MeasurementPlot.h"

#include <algorithm>
#include <cmath>

#include "plot/PlotColors.h"

namespace kelvaran {

namespace {

// Window limits that index a point, in order, at positive frequencies.
bool BandIsDrawable(const Measurement& m, int n) {
  if (m.StatsFirst < 0 || m.StatsFirst > m.StatsLast || m.StatsLast >= n) return false;
  const double lo = m.Freq[m.StatsFirst];
  const double hi = m.Freq[m.StatsLast];
  return lo > 0.0 && hi > 0.0 && std::isfinite(lo) && std::isfinite(hi);
}

PlotCurve CurveOf(const char* name, const char* group, const Measurement& m, const PointArray& levels, int n,
                  std::vector<PenPass> passes) {
  PlotCurve curve{name, {}, std::move(passes), group};
  curve.Points.reserve(n);
  for (int i = 0; i < n; ++i) curve.Points.push_back({m.Freq[i], levels[i]});
  return curve;
}

}  // namespace

PlotInput PlotInputFor(const Measurement& m) {
  using namespace plotcolor;
  PlotInput input;
  if (m.Status != StatusOk) return input;

  const int n = std::clamp<int>(m.PointCount, 0, MaxPoints);
  input.Placement = CurvePlacement::ByIndex;
  if (n >= 1) input.Frequencies = FrequencyRange{m.Freq[0], m.Freq[n - 1]};
  input.Levels = LevelRange{m.AllMaxSpl, m.AllMinSpl};
  input.MeanLevel = m.MeanSpl;
  if (BandIsDrawable(m, n)) input.StatsBand = FrequencyBand{m.Freq[m.StatsFirst], m.Freq[m.StatsLast]};

  input.Curves.push_back(CurveOf("SPL", "measured", m, m.Spl, n, {{White, 5}, {LightBlue, 3}, {Blue, 1}}));
  input.Curves.push_back(CurveOf("Smoothed", "smoothed", m, m.SmoothSpl, n, {{White, 5}, {MidGrey, 3}, {Black, 1}}));
  return input;
}

std::string PlotTitleFor(const Measurement& m) {
  const std::string& path = m.MeasurementFileName;
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name + "   " + std::to_string(m.LowFreqLimit) + " - " + std::to_string(m.HighFreqLimit) + " Hz";
}

}  // namespace kelvaran
