#include "FrequencyPlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "PlotAxes.h"

// A valid measurement (Status 0 after a successful calculation) has at least
// 10 points, positive ascending frequencies, 0 <= StatsFirst <= StatsLast < N
// and AllMinSpl <= MeanSpl <= AllMaxSpl. Anything else is drawn as far as it
// makes sense, never reading past PointCount or MaxPoints:
// - W or H <= 0: nothing is drawn. Sides above MaxPlotSide are cut to it.
// - PointCount is read within 0..MaxPoints; with none, no curves.
// - Freq[0] and Freq[N-1] not giving an axis (not 0 < first < last, not
//   finite): no band, frequency grid or frequency labels; the curves, placed
//   by index, are still drawn.
// - StatsFirst/StatsLast not 0 <= first <= last < N, or their frequencies not
//   positive: no band.
// - AllMaxSpl == AllMinSpl (or a range that is reversed or not finite): no
//   ScaleY. The mean line and both curves lie on the middle row, H div 2,
//   and there is no level grid and no level labels.
// - A plot lower than TH + 44 pixels has no level step: no level grid (TH1)
//   or level labels (TH2).
// - MeanSpl not finite: no level grid or labels, and the mean line lies
//   out of sight. Outside AllMinSpl..AllMaxSpl the levels are still stepped
//   from it, the number of steps capped, so nothing far off can hang.
// - Every coordinate goes through ToPixel: NaN and huge values land off the
//   box, never in an int cast.

namespace kelvaran {

namespace {

struct Pass {
  Rgb Color;
  int Width;
};

int TextHeightOf(Canvas& canvas, std::string_view text) {
  return std::clamp(canvas.TextHeight(text), 0, MaxPlotSide);
}

int TextWidthOf(Canvas& canvas, std::string_view text) {
  return std::clamp(canvas.TextWidth(text), 0, MaxPlotSide);
}

// Curves are spread evenly by point index, not placed by frequency.
void DrawCurve(Canvas& canvas, const PointArray& values, int n, int width, const LevelAxis& levels,
               const std::array<Pass, 3>& passes) {
  if (n < 1) return;
  std::array<Point, MaxPoints> points;
  const double scaleX = static_cast<double>(width) / n;  // ScaleX = W / N
  for (int i = 0; i < n; ++i) points[i] = {ToPixel(i * scaleX), levels.Row(values[i])};
  for (const Pass& pass : passes) {
    canvas.SetPenColor(pass.Color);
    canvas.SetPenWidth(pass.Width);
    canvas.MoveTo(points[0].x, points[0].y);
    for (int i = 1; i < n; ++i) canvas.LineTo(points[i].x, points[i].y);
  }
}

bool BandIsDrawable(const Measurement& m, int n) {
  if (m.StatsFirst < 0 || m.StatsFirst > m.StatsLast || m.StatsLast >= n) return false;
  const double lo = m.Freq[m.StatsFirst];
  const double hi = m.Freq[m.StatsLast];
  return lo > 0.0 && hi > 0.0 && std::isfinite(lo) && std::isfinite(hi);
}

}  // namespace

void PaintFrequencyResponse(Canvas& canvas, const Measurement& m, int width, int height) {
  using namespace plotcolor;
  if (width <= 0 || height <= 0) return;
  const int W = std::min(width, MaxPlotSide);
  const int H = std::min(height, MaxPlotSide);

  // The whole box, so the widget's own colour never shows.
  canvas.SetBrushColor(White);
  canvas.FillRect(0, 0, W, H);

  if (m.Status != StatusOk) return;

  canvas.SetFontColor(Black);
  const int n = std::clamp<int>(m.PointCount, 0, MaxPoints);
  const FrequencyAxis axis = n >= 1 ? FrequencyAxis(m.Freq[0], m.Freq[n - 1], W) : FrequencyAxis();

  // Band of the statistics window; its right edge is excluded.
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(LightYellow);
  if (axis.Valid() && BandIsDrawable(m, n)) {
    canvas.FillRect(axis.Column(m.Freq[m.StatsFirst]), 0, axis.Column(m.Freq[m.StatsLast]), H);
  }
  canvas.SetBrushColor(White);

  const int th1 = TextHeightOf(canvas, "0123456789");

  // Frequency grid, decades darker.
  for (const FrequencyLine& line : FrequencyGridLines(axis, W)) {
    canvas.SetPenColor(line.Decade ? DarkGrey : LightGrey);
    canvas.MoveTo(line.X, 0);
    canvas.LineTo(line.X, H);
  }

  const LevelAxis levels(m.AllMaxSpl, m.AllMinSpl, H);
  const std::optional<double> g1 = LevelStep(m.AllMaxSpl, m.AllMinSpl, H, th1);

  // Level grid, kept out of the label strip at the bottom.
  canvas.SetPenColor(MidGrey);
  canvas.SetPenWidth(1);
  if (g1) {
    for (const LevelRow& row : LevelRows(levels, m.MeanSpl, *g1, 0, H - th1 - 4)) {
      canvas.MoveTo(0, row.Y);
      canvas.LineTo(W, row.Y);
    }
  }

  // Mean line: white and pink margins round the red line.
  const int meanY = levels.Row(m.MeanSpl);
  for (const Pass& pass : {Pass{White, 7}, Pass{Pink, 3}, Pass{Red, 1}}) {
    canvas.SetPenColor(pass.Color);
    canvas.SetPenWidth(pass.Width);
    canvas.MoveTo(0, meanY);
    canvas.LineTo(W, meanY);
  }

  DrawCurve(canvas, m.Spl, n, W, levels, {Pass{White, 5}, Pass{LightBlue, 3}, Pass{Blue, 1}});
  DrawCurve(canvas, m.SmoothSpl, n, W, levels, {Pass{White, 5}, Pass{MidGrey, 3}, Pass{Black, 1}});

  const int th2 = TextHeightOf(canvas, "Hj");
  canvas.SetPenColor(MidGrey);
  canvas.SetPenWidth(1);

  // Frequency labels along the bottom, right to left.
  const auto measure = [&canvas](std::string_view text) { return TextWidthOf(canvas, text); };
  for (const FrequencyLabel& label : PlaceFrequencyLabels(axis, W, measure)) {
    const int left = label.X - label.HalfWidth - 2;
    const int right = label.X + label.HalfWidth + 2;
    const int top = H - th2;
    canvas.FillRect(left, top, right, H);
    canvas.TextOut(label.X - label.HalfWidth, top, label.Text);
    const std::array<Point, 5> frame{
        Point{left, top}, Point{right, top}, Point{right, H - 1}, Point{left, H - 1}, Point{left, top}};
    canvas.Polyline(frame);
  }

  const std::optional<double> g2 = LevelStep(m.AllMaxSpl, m.AllMinSpl, H, th2);
  const int lw = TextWidthOf(canvas, "-99 dB") + 7;  // LW: width of a dB label box

  // Level labels at the left edge, as offsets from the mean.
  if (g2) {
    const int h = th2 / 2;
    for (const LevelRow& row : LevelRows(levels, m.MeanSpl, *g2, h, H - th2 - 4)) {
      const std::string text = LevelLabelText(row.Level, m.MeanSpl);
      const int tw = TextWidthOf(canvas, text);
      const int y = row.Y;
      canvas.FillRect(0, y - h, lw, y + h);
      canvas.TextOut(lw - tw - 3, y - h, text);
      const std::array<Point, 5> frame{Point{0, y - h}, Point{lw, y - h}, Point{lw, y + h},
                                       Point{0, y + h}, Point{0, y - h}};
      canvas.Polyline(frame);
    }
  }
}

}  // namespace kelvaran
