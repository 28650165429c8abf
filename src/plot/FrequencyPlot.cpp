#include "plot/FrequencyPlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/PlotAxes.h"
#include "plot/PlotLegend.h"

// The main window's input (a measurement with Status 0 after a successful
// calculation) has at least 10 points, positive ascending frequencies, a band
// inside them and Min <= MeanLevel <= Max. Any other input is drawn as far as
// it makes sense:
// - W or H <= 0: nothing is drawn. Sides above MaxPlotSide are cut to it.
// - Frequencies absent or not giving an axis (not 0 < First < Last, not
//   finite): no band, frequency grid or frequency labels; the curves are
//   placed by index whatever the placement asked for.
// - Band edges not positive or not finite: no band.
// - Levels absent, equal, reversed or not finite: no ScaleY. The mean line
//   and every curve lie on the middle row, H div 2, and there is no level
//   grid and no level labels.
// - A plot lower than TH + 44 pixels has no level step: no level grid (TH1)
//   or level labels (TH2).
// - MeanLevel absent: no mean line, level grid or labels. Not finite: no
//   level grid or labels, and the mean line lies out of sight. Outside
//   Min..Max the levels are still stepped from it, the number of steps
//   capped, so nothing far off can hang.
// - A curve of fewer than two points draws nothing.
// - Every coordinate goes through ToCoordinate: NaN and huge values (and
//   frequencies not above 0) land off the box, never reach the canvas.
// - Work is bounded by the number of curves, passes and points given.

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

// One polyline per pass, one vertex per point: on the axis when it is valid,
// by index otherwise. vertices is scratch space, kept between curves.
void DrawCurve(Canvas& canvas, const PlotCurve& curve, const FrequencyAxis& axis, int width,
               const LevelAxis& levels, std::vector<Point>& vertices) {
  const std::size_t n = curve.Points.size();
  if (n < 2) return;
  vertices.resize(n);
  if (axis.Valid()) {
    for (std::size_t i = 0; i < n; ++i) {
      vertices[i] = {axis.X(curve.Points[i].Freq), levels.Y(curve.Points[i].Level)};
    }
  } else {
    const double scaleX = static_cast<double>(width) / n;  // ScaleX = W / N, x = i * ScaleX
    for (std::size_t i = 0; i < n; ++i) vertices[i] = {i * scaleX, levels.Y(curve.Points[i].Level)};
  }
  if (!curve.Group.empty()) canvas.BeginGroup(curve.Group);
  for (const PenPass& pass : curve.Passes) {
    canvas.SetPenColor(pass.Color);
    canvas.SetPenWidth(pass.Width);
    canvas.Polyline(vertices);
  }
  if (!curve.Group.empty()) canvas.EndGroup();
}

// A frame round a label box, closed on its first corner.
std::array<Point, 5> Frame(double left, double top, double right, double bottom) {
  return {Point{left, top}, Point{right, top}, Point{right, bottom}, Point{left, bottom}, Point{left, top}};
}

}  // namespace

void PaintFrequencyResponse(Canvas& canvas, const PlotInput& in, int width, int height) {
  using namespace plotcolor;
  if (width <= 0 || height <= 0) return;
  const int W = std::min(width, MaxPlotSide);
  const int H = std::min(height, MaxPlotSide);

  // The whole box, so the widget's own colour never shows.
  canvas.SetBrushColor(White);
  canvas.FillRect(0, 0, W, H);

  canvas.SetFontColor(Black);
  const FrequencyAxis axis =
      in.Frequencies ? FrequencyAxis(in.Frequencies->First, in.Frequencies->Last, W) : FrequencyAxis();

  // Band of the statistics window; its right edge is excluded.
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(LightYellow);
  if (axis.Valid() && in.StatsBand) {
    const double lo = in.StatsBand->Low;
    const double hi = in.StatsBand->High;
    if (lo > 0.0 && hi > 0.0 && std::isfinite(lo) && std::isfinite(hi)) {
      canvas.BeginGroup("band");
      canvas.FillRect(axis.Column(lo), 0, axis.Column(hi), H);
      canvas.EndGroup();
    }
  }
  canvas.SetBrushColor(White);

  const int th1 = TextHeightOf(canvas, "0123456789");

  // Frequency grid, decades darker.
  canvas.BeginGroup("grid");
  for (const FrequencyLine& line : FrequencyGridLines(axis, W)) {
    canvas.SetPenColor(line.Decade ? DarkGrey : LightGrey);
    canvas.MoveTo(line.X, 0);
    canvas.LineTo(line.X, H);
  }

  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  const double maxLevel = in.Levels ? in.Levels->Max : NaN;
  const double minLevel = in.Levels ? in.Levels->Min : NaN;
  const LevelAxis levels(maxLevel, minLevel, H);
  const bool stepped = levels.Valid() && in.MeanLevel;
  const std::optional<double> g1 = stepped ? LevelStep(maxLevel, minLevel, H, th1) : std::nullopt;

  // Level grid, kept out of the label strip at the bottom.
  canvas.SetPenColor(MidGrey);
  canvas.SetPenWidth(1);
  if (g1) {
    for (const LevelRow& row : LevelRows(levels, *in.MeanLevel, *g1, 0, H - th1 - 4)) {
      canvas.MoveTo(0, row.Y);
      canvas.LineTo(W, row.Y);
    }
  }
  canvas.EndGroup();

  // Mean line: white and pink margins round the red line.
  if (in.MeanLevel) {
    canvas.BeginGroup("mean");
    const double meanY = levels.Y(*in.MeanLevel);
    for (const Pass& pass : {Pass{White, 7}, Pass{Pink, 3}, Pass{Red, 1}}) {
      canvas.SetPenColor(pass.Color);
      canvas.SetPenWidth(pass.Width);
      canvas.MoveTo(0, meanY);
      canvas.LineTo(W, meanY);
    }
    canvas.EndGroup();
  }

  const FrequencyAxis noAxis;
  const FrequencyAxis& curveAxis = in.Placement == CurvePlacement::ByFrequency ? axis : noAxis;
  std::vector<Point> vertices;
  for (const PlotCurve& curve : in.Curves) DrawCurve(canvas, curve, curveAxis, W, levels, vertices);

  const int th2 = TextHeightOf(canvas, "Hj");
  canvas.SetPenColor(MidGrey);
  canvas.SetPenWidth(1);

  // Frequency labels along the bottom, right to left.
  canvas.BeginGroup("labels");
  const auto measure = [&canvas](std::string_view text) { return TextWidthOf(canvas, text); };
  for (const FrequencyLabel& label : PlaceFrequencyLabels(axis, W, measure)) {
    const int left = label.X - label.HalfWidth - 2;
    const int right = label.X + label.HalfWidth + 2;
    const int top = H - th2;
    canvas.FillRect(left, top, right, H);
    canvas.TextOut(label.X - label.HalfWidth, top, label.Text);
    canvas.Polyline(Frame(left, top, right, H - 1));
  }

  const std::optional<double> g2 = stepped ? LevelStep(maxLevel, minLevel, H, th2) : std::nullopt;
  const int lw = TextWidthOf(canvas, "-99 dB") + 7;  // LW: width of a dB label box

  // Level labels at the left edge, as offsets from the mean.
  if (g2) {
    const int h = th2 / 2;
    for (const LevelRow& row : LevelRows(levels, *in.MeanLevel, *g2, h, H - th2 - 4)) {
      const std::string text = LevelLabelText(row.Level, *in.MeanLevel);
      const int tw = TextWidthOf(canvas, text);
      const int y = row.Y;
      canvas.FillRect(0, y - h, lw, y + h);
      canvas.TextOut(lw - tw - 3, y - h, text);
      canvas.Polyline(Frame(0, y - h, lw, y + h));
    }
  }
  canvas.EndGroup();

  // Title, boxed as the labels are.
  if (in.Title && !in.Title->empty()) {
    canvas.BeginGroup("title");
    const int tw = TextWidthOf(canvas, *in.Title);
    const int left = (W - tw) / 2 - 3;
    const int right = left + tw + 6;
    constexpr int top = 2;
    canvas.FillRect(left, top, right, top + th2);
    canvas.TextOut(left + 3, top, *in.Title);
    canvas.Polyline(Frame(left, top, right, top + th2));
    canvas.EndGroup();
  }

  if (in.Legend) {
    canvas.BeginGroup("legend");
    PaintPlotLegend(canvas, in.Curves, W, H);
    canvas.EndGroup();
  }
}

}  // namespace kelvaran
