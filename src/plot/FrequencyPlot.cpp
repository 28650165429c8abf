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
  const std::vector<double>& freq = curve.Points.Freq;
  const std::vector<double>& level = curve.Points.Spl;
  const std::size_t n = std::min(freq.size(), level.size());
  if (n < 2) return;
  vertices.resize(n);
  if (axis.Valid()) {
    for (std::size_t i = 0; i < n; ++i) vertices[i] = {axis.X(freq[i]), levels.Y(level[i])};
  } else {
    const double scaleX = static_cast<double>(width) / n;  // ScaleX = W / N, x = i * ScaleX
    for (std::size_t i = 0; i < n; ++i) vertices[i] = {i * scaleX, levels.Y(level[i])};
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

namespace {

// What every layer of one paint shares: the canvas, the input, the box and
// the two axes.
struct Paint {
  Canvas& canvas;
  const PlotInput& in;
  int W;
  int H;
  FrequencyAxis axis;
  LevelAxis levels;
};

// Band of the statistics window; its right edge is excluded. The pen and
// brush are set whether or not there is a band, as every paint does.
void PaintBand(Paint& p) {
  using namespace plotcolor;
  p.canvas.SetPenWidth(1);
  p.canvas.SetBrushColor(LightYellow);
  if (p.axis.Valid() && p.in.StatsBand) {
    const double lo = p.in.StatsBand->Low;
    const double hi = p.in.StatsBand->High;
    if (lo > 0.0 && hi > 0.0 && std::isfinite(lo) && std::isfinite(hi)) {
      p.canvas.BeginGroup("band");
      p.canvas.FillRect(p.axis.Column(lo), 0, p.axis.Column(hi), p.H);
      p.canvas.EndGroup();
    }
  }
  p.canvas.SetBrushColor(White);
}

// The level step for a text height TH: none without a scale or a mean.
std::optional<double> StepFor(const Paint& p, int th) {
  if (!p.levels.Valid() || !p.in.MeanLevel) return std::nullopt;
  return LevelStep(p.levels.Max(), p.levels.Min(), p.H, th);
}

// The level the rows are stepped from: the mean, or for absolute labels the
// multiple of the step nearest it, so that the labels are round.
double LevelOrigin(const Paint& p, double step) {
  if (p.in.LevelText == LevelLabels::FromMean) return *p.in.MeanLevel;
  return std::isfinite(*p.in.MeanLevel) ? std::round(*p.in.MeanLevel / step) * step : *p.in.MeanLevel;
}

// Frequency grid, decades darker; level grid, kept out of the label strip.
void PaintGrid(Paint& p, int th1) {
  using namespace plotcolor;
  p.canvas.BeginGroup("grid");
  for (const FrequencyLine& line : FrequencyGridLines(p.axis, p.W)) {
    p.canvas.SetPenColor(line.Decade ? DarkGrey : LightGrey);
    p.canvas.MoveTo(line.X, 0);
    p.canvas.LineTo(line.X, p.H);
  }
  p.canvas.SetPenColor(MidGrey);
  p.canvas.SetPenWidth(1);
  if (const std::optional<double> g1 = StepFor(p, th1)) {
    for (const LevelRow& row : LevelRows(p.levels, LevelOrigin(p, *g1), *g1, 0, p.H - th1 - 4)) {
      p.canvas.MoveTo(0, row.Y);
      p.canvas.LineTo(p.W, row.Y);
    }
  }
  p.canvas.EndGroup();
}

// The mean line's pen: white and pink margins round the red line.
const std::vector<PenPass>& MeanPasses() {
  using namespace plotcolor;
  static const std::vector<PenPass> passes = {{White, 7}, {Pink, 3}, {Red, 1}};
  return passes;
}

void PaintMean(Paint& p) {
  if (!p.in.MeanLevel) return;
  p.canvas.BeginGroup("mean");
  const double meanY = p.levels.Y(*p.in.MeanLevel);
  for (const PenPass& pass : MeanPasses()) {
    p.canvas.SetPenColor(pass.Color);
    p.canvas.SetPenWidth(pass.Width);
    p.canvas.MoveTo(0, meanY);
    p.canvas.LineTo(p.W, meanY);
  }
  p.canvas.EndGroup();
}

void PaintCurves(Paint& p) {
  const FrequencyAxis noAxis;
  const FrequencyAxis& curveAxis = p.in.Placement == CurvePlacement::ByFrequency ? p.axis : noAxis;
  std::vector<Point> vertices;
  for (const PlotCurve& curve : p.in.Curves) DrawCurve(p.canvas, curve, curveAxis, p.W, p.levels, vertices);
}

// Frequency labels along the bottom, right to left, each in a framed box.
void PaintFrequencyLabels(Paint& p, int th2) {
  const auto measure = [&p](std::string_view text) { return TextWidthOf(p.canvas, text); };
  for (const FrequencyLabel& label : PlaceFrequencyLabels(p.axis, p.W, measure)) {
    const int left = label.X - label.HalfWidth - 2;
    const int right = label.X + label.HalfWidth + 2;
    const int top = p.H - th2;
    p.canvas.FillRect(left, top, right, p.H);
    p.canvas.TextOut(label.X - label.HalfWidth, top, label.Text);
    p.canvas.Polyline(Frame(left, top, right, p.H - 1));
  }
}

// Level labels at the left edge, as offsets from the mean; LW is the width
// of a dB label box.
void PaintLevelLabels(Paint& p, int th2) {
  const std::optional<double> g2 = StepFor(p, th2);
  const int lw = TextWidthOf(p.canvas, "-99 dB") + 7;
  if (!g2) return;
  const int h = th2 / 2;
  // Below the axis caption, when there is one.
  const int skip = p.in.LevelCaption ? th2 + 2 + h : h;
  const double origin = LevelOrigin(p, *g2);
  for (const LevelRow& row : LevelRows(p.levels, origin, *g2, skip, p.H - th2 - 4)) {
    const std::string text = p.in.LevelText == LevelLabels::Absolute ? AbsoluteLevelText(row.Level)
                                                                      : LevelLabelText(row.Level, *p.in.MeanLevel);
    const int tw = TextWidthOf(p.canvas, text);
    const int y = row.Y;
    p.canvas.FillRect(0, y - h, lw, y + h);
    p.canvas.TextOut(lw - tw - 3, y - h, text);
    p.canvas.Polyline(Frame(0, y - h, lw, y + h));
  }
}

// A framed text with its top-left corner at (left, top).
void PaintBoxedText(Paint& p, int left, int top, int th2, const std::string& text) {
  const int right = left + TextWidthOf(p.canvas, text) + 6;
  p.canvas.FillRect(left, top, right, top + th2);
  p.canvas.TextOut(left + 3, top, text);
  p.canvas.Polyline(Frame(left, top, right, top + th2));
}

// The level axis's caption at the top left, the note at the top right.
void PaintCaptions(Paint& p, int th2) {
  if (p.in.LevelCaption && !p.in.LevelCaption->empty()) {
    p.canvas.BeginGroup("level caption");
    PaintBoxedText(p, 0, 0, th2, *p.in.LevelCaption);
    p.canvas.EndGroup();
  }
  if (p.in.Note && !p.in.Note->empty()) {
    p.canvas.BeginGroup("note");
    PaintBoxedText(p, p.W - TextWidthOf(p.canvas, *p.in.Note) - 6 - 2, 2, th2, *p.in.Note);
    p.canvas.EndGroup();
  }
}

// Title, boxed as the labels are.
void PaintTitle(Paint& p, int th2) {
  if (!p.in.Title || p.in.Title->empty()) return;
  p.canvas.BeginGroup("title");
  const int tw = TextWidthOf(p.canvas, *p.in.Title);
  const int left = (p.W - tw) / 2 - 3;
  const int right = left + tw + 6;
  constexpr int top = 2;
  p.canvas.FillRect(left, top, right, top + th2);
  p.canvas.TextOut(left + 3, top, *p.in.Title);
  p.canvas.Polyline(Frame(left, top, right, top + th2));
  p.canvas.EndGroup();
}

}  // namespace

int NoteStrip(const PlotInput& in, int height, int textHeight) {
  if (!in.Note || in.Note->empty() || !in.Levels) return 0;
  if (!LevelAxis(in.Levels->Max, in.Levels->Min, height).Valid()) return 0;
  // The note's box from row 2, and two rows below it.
  const int strip = std::max(textHeight, 0) + 4;
  return height >= 4 * strip ? strip : 0;
}

LevelAxis PlotLevelAxis(const PlotInput& in, int height, int textHeight) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  if (!in.Levels) return LevelAxis(NaN, NaN, height);
  const int strip = NoteStrip(in, height, textHeight);
  const double max = in.Levels->Max, min = in.Levels->Min;
  // Raised so that Max falls on row `strip`: (top - Max) * H / (top - Min) = strip.
  const double top = strip > 0 ? max + (max - min) * strip / (height - strip) : max;
  return LevelAxis(std::isfinite(top) ? top : max, min, height);
}

// Layer by layer; what is drawn later covers what was drawn earlier.
void PaintFrequencyResponse(Canvas& canvas, const PlotInput& in, int width, int height) {
  using namespace plotcolor;
  if (width <= 0 || height <= 0) return;
  const int fullW = std::min(width, MaxPlotSide);
  const int H = std::min(height, MaxPlotSide);

  // The whole box, so the widget's own colour never shows.
  canvas.SetBrushColor(White);
  canvas.FillRect(0, 0, fullW, H);
  canvas.SetFontColor(Black);
  // A legend beside the plot takes its strip off the plot area.
  const bool beside = in.Legend && in.LegendAt == LegendPlace::Beside;
  std::optional<PlotCurve> meanRow;
  if (in.MeanName && in.MeanLevel) meanRow = PlotCurve{*in.MeanName, {}, MeanPasses(), {}};
  const PlotCurve* extra = meanRow ? &*meanRow : nullptr;
  const int W = fullW - (beside ? LegendBesideWidth(canvas, in.Curves, fullW, extra) : 0);

  Paint p{canvas, in, W, H,
          in.Frequencies ? FrequencyAxis(in.Frequencies->First, in.Frequencies->Last, W) : FrequencyAxis(),
          PlotLevelAxis(in, H, TextHeightOf(canvas, "Hj"))};
  PaintBand(p);
  const int th1 = TextHeightOf(canvas, "0123456789");
  PaintGrid(p, th1);
  PaintMean(p);
  PaintCurves(p);

  const int th2 = TextHeightOf(canvas, "Hj");
  canvas.SetPenColor(MidGrey);
  canvas.SetPenWidth(1);
  canvas.BeginGroup("labels");
  PaintFrequencyLabels(p, th2);
  PaintLevelLabels(p, th2);
  canvas.EndGroup();
  PaintCaptions(p, th2);
  PaintTitle(p, th2);

  if (in.Legend) {
    canvas.BeginGroup("legend");
    if (beside) {
      if (W < fullW) PaintLegendBeside(canvas, in.Curves, W, fullW, H, extra);
    } else {
      PaintPlotLegend(canvas, in.Curves, W, H, extra);
    }
    canvas.EndGroup();
  }
}

}  // namespace kelvaran
