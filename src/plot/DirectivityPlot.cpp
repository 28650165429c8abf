/*
 * Builds, lays out and paints a chart of level curves and directivity indices that share one area
 * and one dB per pixel. The input builder picks the curves that exist and gives them colours and
 * groups. The layout then measures text to place the area and the legend, and derives both
 * vertical scales from the data. Painting runs that layout, maps points through its two scales,
 * clips them to the area, and draws grid, indices, levels, frame, labels and legend in that order.
 * The legend is flowed twice, once to count its rows and once to draw it, so both runs need the
 * same width and row height.
 */
#include "plot/DirectivityPlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "plot/PlotAxes.h"
#include "plot/PlotColors.h"
#include "plot/PaintStart.h"

namespace kelvaran {

namespace {

constexpr int Margin = 6;
constexpr int Padding = 4;   // inside the legend frame
constexpr int Sample = 24;   // length of a legend's pen sample
constexpr int Gap = 6;       // between sample and name
constexpr int Spacing = 14;  // between legend entries
constexpr int MinArea = 40;  // the smallest chart worth drawing, either way

// Clamped, so that a canvas reporting a negative or huge width cannot upset the layout sums.
int Measure(Canvas& canvas, std::string_view text) { return std::clamp(canvas.TextWidth(text), 0, MaxPlotSide); }
// Scale values are whole multiples of 5 dB within a few hundred.
std::string WholeText(double db) { return std::to_string(static_cast<int>(std::lround(db))); }

// Toward minus infinity, also below zero: -3 gives -5, and multiples of 5 stay as they are.
double Floor5(double v) { return 5.0 * std::floor(v / 5.0); }
double Ceil5(double v) { return 5.0 * std::ceil(v / 5.0); }

PlotCurve LineOf(std::string name, std::span<const double> freqHz, const SpinCurve& db, Rgb color) {
  PlotCurve curve;
  curve.Name = std::move(name);
  curve.Passes = {PenPass{color, 2}};
  curve.Group = "curve";
  const std::size_t n = std::min(freqHz.size(), db.size());
  curve.Points.Freq.assign(freqHz.begin(), freqHz.begin() + n);
  curve.Points.Spl.assign(db.begin(), db.begin() + n);
  return curve;
}

// Levels and indices of the points within the chart's frequencies.
struct Extent {
  // Starts inverted, so the first point sets both ends and Any() stays false until there is one.
  double max = -HUGE_VAL;
  double min = HUGE_VAL;
  bool Any() const { return max >= min; }
};

Extent ExtentOf(const std::vector<PlotCurve>& curves, double fromHz) {
  Extent e;
  for (const PlotCurve& curve : curves) {
    const Curve& p = curve.Points;
    for (std::size_t i = 0; i < p.Freq.size(); ++i) {
      // Written as a negated range test so that a NaN frequency, which fails both comparisons, is
      // skipped too.
      if (!(p.Freq[i] >= fromHz && p.Freq[i] <= ChartLastHz) || !std::isfinite(p.Spl[i])) continue;
      e.max = std::max(e.max, p.Spl[i]);
      e.min = std::min(e.min, p.Spl[i]);
    }
  }
  return e;
}

struct LegendEntry {
  // Borrowed from the chart input, which must outlive the entries.
  const PlotCurve* curve;
  int x;
  int y;
};

// Entries left to right, wrapping within `room` pixels; the y's count rows
// from 0.
std::vector<LegendEntry> FlowLegend(Canvas& canvas, const DirectivityChartInput& in, int room, int rowHeight,
                                    int& rows) {
  std::vector<LegendEntry> entries;
  int x = 0, y = 0;
  rows = 0;
  for (const auto* list : {&in.Levels, &in.Indices}) {
    for (const PlotCurve& curve : *list) {
      const int w = Sample + Gap + Measure(canvas, curve.Name);
      // With x > 0 required, an entry wider than the room stays at the start of its row instead of
      // leaving an empty row before it. In a room of 200, entries 100 wide wrap at the second: 114
      // + 100 > 200.
      if (x > 0 && x + w > room) {
        x = 0;
        y += rowHeight;
      }
      entries.push_back({&curve, x, y});
      rows = y / rowHeight + 1;
      x += w + Spacing;
    }
  }
  return entries;
}

// The width must stay equal to `aw` in PaintDirectivityChart, which is passed along with this axis
// for grid lines and labels.
FrequencyAxis AxisOf(const PixelBox& area) { return FrequencyAxis(ChartFirstHz, ChartLastHz, area.Right - area.Left - 2); }

// The first corner is repeated because a polyline does not close itself.
std::array<Point, 5> Frame(double left, double top, double right, double bottom) {
  return {Point{left, top}, Point{right, top}, Point{right, bottom}, Point{left, bottom}, Point{left, top}};
}

}  // namespace

DirectivityChartInput DirectivityChartFor(std::span<const double> freqHz, const SpinCurves& c) {
  struct Entry {
    const char* name;
    const SpinCurve* curve;
    Rgb color;
  };
  const Entry levels[] = {
      {"On Axis", &c.onAxis, {31, 119, 180}},
      {"Listening Window", &c.listeningWindow, {44, 160, 44}},
      {"Early Reflections", &c.earlyReflections, {255, 127, 14}},
      {"Sound Power", &c.soundPower, {214, 39, 40}},
      {"Estimated In-Room", &c.estimatedInRoom, {148, 103, 189}},
  };
  // Tints of early reflections and sound power: each index goes with its curve.
  const Entry indices[] = {
      {"ERDI", &c.earlyReflectionsDi, {255, 187, 120}},
      {"SPDI", &c.soundPowerDi, {240, 128, 128}},
  };
  DirectivityChartInput input;
  for (const Entry& e : levels)
    if (!e.curve->empty()) input.Levels.push_back(LineOf(e.name, freqHz, *e.curve, e.color));
  for (const Entry& e : indices)
    if (!e.curve->empty()) input.Indices.push_back(LineOf(e.name, freqHz, *e.curve, e.color));
  // Replaces the "curve" group LineOf gave them, so the indices can be told apart in a vector
  // file.
  for (PlotCurve& curve : input.Indices) curve.Group = "index";
  return input;
}

// Needs the nonzero Span the layout sets. With Top 30, Bottom 431, SplTop 95 and Span 80, 75 dB
// falls at 30 + 20 * 400 / 80 = 130.
double DirectivityChartLayout::SplY(double db) const {
  const double h = Area.Bottom - 1 - Area.Top;
  return ToCoordinate(Area.Top + (SplTop - db) * h / Span);
}

double DirectivityChartLayout::DiY(double db) const {
  const double h = Area.Bottom - 1 - Area.Top;
  return ToCoordinate(Area.Bottom - 1 - (db - DiLow) * h / Span);
}

DirectivityChartLayout LayoutDirectivityChart(Canvas& canvas, const DirectivityChartInput& in, int width,
                                              int height) {
  DirectivityChartLayout layout;
  const int W = std::min(width, MaxPlotSide);
  const int H = std::min(height, MaxPlotSide);
  const int th = LineHeight(canvas);
  // Room for the widest label expected, plus the gap the painter leaves between label and area;
  // the right side does the same for the DI labels.
  const int left = Margin + Measure(canvas, "-100") + 6;
  const int right = W - (Margin + Measure(canvas, "-10") + 8);
  // The axis captions and the title above, clear of the top level label.
  const int top = Margin + th + th / 2 + 4;
  const int labels = th + 4;        // frequency labels under the area
  int bottom = H - Margin - labels;

  const int rowHeight = th + 2;
  int rows = 0;
  FlowLegend(canvas, in, right - left - 2 * Padding, rowHeight, rows);
  const int legendHeight = rows > 0 ? 2 * Padding + rows * rowHeight : 0;
  // The legend gives way first: it is dropped when it would leave the area less than MinArea high.
  if (legendHeight > 0 && bottom - legendHeight - 4 - top >= MinArea) {
    bottom -= legendHeight + 4;
    // `bottom` has already moved up, so the strip starts below the frequency labels and ends at
    // the bottom margin.
    layout.Legend = {left, bottom + labels + 4, right, bottom + labels + 4 + legendHeight};
  }
  layout.Area = {left, top, right, bottom};
  layout.Valid = right - left >= MinArea && bottom - top >= MinArea;

  // Levels: the highest on top with a little room; the indices' range below
  // everything above 200 Hz, where the level curves should not reach down
  // into it. Low bass may: it is drawn and clipped as it falls.
  const Extent spl = ExtentOf(in.Levels, ChartFirstHz);
  const Extent mid = ExtentOf(in.Levels, 200.0);
  const Extent di = ExtentOf(in.Indices, ChartFirstHz);
  // Levels beyond any sound are shown clipped, not given a scale of their own.
  const double splMax = std::clamp(spl.Any() ? spl.max : 90.0, -200.0, 400.0);
  // Without points above 200 Hz the lowest level of the whole chart serves, and without any points
  // 30 dB below the top.
  const double splLow = std::clamp(mid.Any() ? mid.min : spl.Any() ? spl.min : splMax - 30.0, -200.0, splMax);
  // Never above 0, so that 0 dB is on the index scale; a lowest index of -3 gives -5.
  layout.DiLow = Floor5(std::clamp(di.Any() ? di.min : 0.0, -100.0, 0.0));
  layout.DiHigh = std::max(15.0, Ceil5(std::min(di.Any() ? di.max : 0.0, 100.0)));
  // Leaves 5 to 10 dB above the highest level: 87 gives 95, and so does 90.
  layout.SplTop = Ceil5(splMax) + 5.0;
  // Stacks the two ranges with at least 5 dB between them, unless the 300 dB limit cuts in. SplTop
  // 95, lowest level 62 and indices from -5 to 15 give 40 + 20 = 60.
  layout.Span = std::clamp(Ceil5(layout.SplTop - splLow + 5.0) + layout.DiHigh - layout.DiLow, 50.0, 300.0);
  layout.DiHigh = std::min(layout.DiHigh, layout.DiLow + layout.Span);

  const double pixelsPerDb = (bottom - 1 - top) / layout.Span;
  // Takes the first step whose labels do not crowd, or 100 if none fits. At 2 pixels per dB and a
  // line height of 16, 5 dB gives 10 pixels, too few, and 10 dB gives the 20 needed.
  for (const double step : {5.0, 10.0, 20.0, 50.0, 100.0}) {
    layout.Step = step;
    if (step * pixelsPerDb >= th + 4) break;
  }
  return layout;
}

std::vector<std::vector<Point>> ClipPolyline(std::span<const Point> points, double left, double top, double right,
                                             double bottom) {
  std::vector<std::vector<Point>> parts;
  std::vector<Point> part;
  auto close = [&] {
    // A lone point is no line and is dropped. The clear below makes the moved-from vector usable
    // again.
    if (part.size() >= 2) parts.push_back(std::move(part));
    part.clear();
  };
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Point a = points[i - 1], b = points[i];
    // A point that is not finite breaks the line: its neighbours are not joined across the gap.
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
      close();
      continue;
    }
    // Liang-Barsky: the part of a + t (b - a), 0 <= t <= 1, inside the box.
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0.0, t1 = 1.0;
    bool inside = true;
    // Each pair (p, q) states p t <= q for one edge; p < 0 means the segment is entering there, p
    // > 0 leaving. From x = -50 to 150 in a box from 0 to 100, left gives t0 = 50 / 200 = 0.25 and
    // right t1 = 150 / 200 = 0.75.
    const std::array<std::pair<double, double>, 4> edges = {
        std::pair{-dx, a.x - left}, {dx, right - a.x}, {-dy, a.y - top}, {dy, bottom - a.y}};
    for (const auto& [p, q] : edges) {
      // Parallel to this edge, so no t helps: the segment is outside for its whole length or not
      // limited here.
      if (p == 0.0) {
        if (q < 0.0) inside = false;
      } else {
        const double t = q / p;
        if (p < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
      }
    }
    if (!inside || t0 > t1) {
      close();
      continue;
    }
    const Point from{a.x + t0 * dx, a.y + t0 * dy};
    const Point to{a.x + t1 * dx, a.y + t1 * dy};
    // With t0 at 0 and a piece open, `from` is already its last point. Otherwise the line has just
    // come in, and a new piece begins on the edge.
    if (part.empty() || t0 > 0.0) {
      close();
      part.push_back(from);
    }
    part.push_back(to);
    if (t1 < 1.0) close();
  }
  close();
  return parts;
}

void PaintDirectivityChart(Canvas& canvas, const DirectivityChartInput& in, int width, int height) {
  using namespace plotcolor;
  const auto area = StartPainting(canvas, width, height);
  if (!area) return;
  const int W = area->W;
  const int H = area->H;
  const int th = LineHeight(canvas);

  const DirectivityChartLayout L = LayoutDirectivityChart(canvas, in, W, H);
  const PixelBox& a = L.Area;
  if (L.Valid) {
    const FrequencyAxis axis = AxisOf(a);
    const int aw = a.Right - a.Left - 2;
    const int last = a.Bottom - 1;
    canvas.BeginGroup("grid");
    for (const FrequencyLine& line : FrequencyGridLines(axis, aw)) {
      canvas.SetPenColor(line.Decade ? DarkGrey : LightGrey);
      canvas.MoveTo(a.Left + line.X, a.Top);
      canvas.LineTo(a.Left + line.X, last);
    }
    canvas.SetPenColor(LightGrey);
    const int steps = static_cast<int>(L.Span / L.Step);
    // The top line is left to the frame, as is the bottom one when the step divides the span: 60
    // dB by 10 draws five lines.
    for (int k = 1; k < steps; ++k) {
      const double y = std::round(L.SplY(L.SplTop - k * L.Step));
      canvas.MoveTo(a.Left, y);
      canvas.LineTo(a.Right, y);
    }
    canvas.EndGroup();

    // The indices first, so that the level curves cross over them.
    std::vector<Point> vertices;
    auto draw = [&](const PlotCurve& curve, bool index) {
      vertices.clear();
      const Curve& p = curve.Points;
      for (std::size_t i = 0; i < p.Freq.size(); ++i)
        vertices.push_back({a.Left + axis.X(p.Freq[i]), index ? L.DiY(p.Spl[i]) : L.SplY(p.Spl[i])});
      // Clipped once for all passes, to the same rectangle the frame is drawn on, so cut curves
      // end under the frame.
      const auto parts = ClipPolyline(vertices, a.Left, a.Top, a.Right - 1, last);
      canvas.BeginGroup(curve.Group.empty() ? "curve" : curve.Group);
      for (const PenPass& pass : curve.Passes) {
        canvas.SetPenColor(pass.Color);
        canvas.SetPenWidth(pass.Width);
        for (const auto& part : parts) canvas.Polyline(part);
      }
      canvas.EndGroup();
    };
    for (const PlotCurve& curve : in.Indices) draw(curve, true);
    for (const PlotCurve& curve : in.Levels) draw(curve, false);

    // The curves left their own colour and width in the pen. The index ticks further down rely on
    // this setting as well.
    canvas.SetPenColor(MidGrey);
    canvas.SetPenWidth(1);
    canvas.Polyline(Frame(a.Left, a.Top, a.Right - 1, last));

    canvas.BeginGroup("labels");
    canvas.SetBrushColor(White);
    const auto measure = [&canvas](std::string_view text) { return Measure(canvas, text); };
    for (const FrequencyLabel& label : PlaceFrequencyLabels(axis, aw, measure))
      canvas.TextOut(a.Left + label.X - label.HalfWidth, a.Bottom + 2, label.Text);
    for (int k = 0; k <= steps; ++k) {
      const double level = L.SplTop - k * L.Step;
      const std::string text = WholeText(level);
      const double y = std::round(L.SplY(level)) - th / 2;
      // Skips a label whose centre would lie outside the area, so it cannot run into the captions
      // or the frequency labels.
      if (y < a.Top - th / 2 || y + th > a.Bottom + th / 2) continue;
      canvas.TextOut(a.Left - 4 - Measure(canvas, text), y, text);
    }
    // Steps are multiples of 5, which doubles add exactly, so DiHigh is not missed by rounding: -5
    // to 15 by 10 gives -5, 5, 15.
    for (double level = L.DiLow; level <= L.DiHigh; level += L.Step) {
      const std::string text = WholeText(level);
      const double y = std::round(L.DiY(level));
      canvas.MoveTo(a.Right, y);
      canvas.LineTo(a.Right + 4, y);
      if (y - th / 2 + th > a.Bottom + th / 2) continue;
      canvas.TextOut(a.Right + 6, y - th / 2, text);
    }
    canvas.TextOut(Margin, Margin, "dB SPL");
    canvas.TextOut(W - Margin - Measure(canvas, "DI dB"), Margin, "DI dB");
    canvas.EndGroup();

    if (!L.Legend.Empty()) {
      const PixelBox& g = L.Legend;
      canvas.BeginGroup("legend");
      int rows = 0;
      // Same room and row height as in the layout; otherwise the rows could outgrow the strip
      // reserved for them.
      for (const LegendEntry& e : FlowLegend(canvas, in, g.Right - g.Left - 2 * Padding, th + 2, rows)) {
        const double x = g.Left + Padding + e.x;
        const double y = g.Top + Padding + e.y;
        const double mid = y + (th + 2) / 2;
        const std::array<Point, 2> sample = {Point{x, mid}, Point{x + Sample, mid}};
        for (const PenPass& pass : e.curve->Passes) {
          canvas.SetPenColor(pass.Color);
          canvas.SetPenWidth(pass.Width);
          canvas.Polyline(sample);
        }
        // One pixel down centres the text in a row two pixels higher than the line.
        canvas.TextOut(x + Sample + Gap, y + 1, e.curve->Name);
      }
      canvas.SetPenColor(MidGrey);
      canvas.SetPenWidth(1);
      canvas.Polyline(Frame(g.Left, g.Top, g.Right - 1, g.Bottom - 1));
      canvas.EndGroup();
    }
  }

  // Outside the Valid test, so a box too small for the chart still shows its title; the brush is
  // set again because the labels may not have been drawn.
  if (in.Title && !in.Title->empty()) {
    canvas.BeginGroup("title");
    canvas.SetBrushColor(White);
    canvas.TextOut((W - Measure(canvas, *in.Title)) / 2, Margin, *in.Title);
    canvas.EndGroup();
  }
}

}  // namespace kelvaran
