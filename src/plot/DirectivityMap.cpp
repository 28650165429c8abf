/*
 * Draws directivity maps as rows of filled rectangles, one row per angle. The levels are first
 * made relative to on axis, then the layout sets the boxes of the map and its key from the
 * canvas's own text sizes, and the painter fills both through the same colour function, so that
 * map and key agree. The sheet puts the chart and two maps on one canvas by handing each map a
 * wrapper that shifts its coordinates.
 */
#include "plot/DirectivityMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "plot/PlotAxes.h"
#include "plot/PlotColors.h"

namespace kelvaran {

namespace {

constexpr int Margin = 6;
constexpr int KeyGap = 10;
constexpr int KeyWidth = 14;
constexpr int MinArea = 30;

// The scale's stops at 0, 0.1, ..., 1.
constexpr std::array<Rgb, 11> Stops = {{
    {68, 1, 84},
    {72, 36, 117},
    {65, 68, 135},
    {53, 95, 141},
    {42, 120, 142},
    {33, 145, 140},
    {34, 168, 132},
    {68, 191, 112},
    {122, 209, 81},
    {189, 223, 38},
    {253, 231, 37},
}};

// The clamp keeps a negative or huge width reported by a canvas from upsetting the integer sums of
// the layout.
int Measure(Canvas& canvas, std::string_view text) { return std::clamp(canvas.TextWidth(text), 0, MaxPlotSide); }
int LineHeight(Canvas& canvas) { return std::clamp(canvas.TextHeight("Hj"), 1, MaxPlotSide); }

// The difference is taken as int, so a falling channel works too: 68 to 65 at t = 0.5 is 66.5,
// rounded to 67. For t in [0, 1] the result lies between a and b and so fits a byte.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, double t) {
  return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

// The first corner is repeated at the end because a polyline does not close itself.
std::array<Point, 5> Frame(double left, double top, double right, double bottom) {
  return {Point{left, top}, Point{right, top}, Point{right, bottom}, Point{left, bottom}, Point{left, top}};
}

std::string SignedText(int db) {
  std::string text = std::to_string(db);
  if (db > 0) text.insert(text.begin(), '+');
  return text;
}

}  // namespace

Rgb ViridisAt(double t) {
  // The negated test also catches NaN, which must not reach the cast to an index below.
  if (!(t > 0.0)) return Stops.front();
  if (t >= 1.0) return Stops.back();
  const double at = t * (Stops.size() - 1);
  // t = 0.25 gives at = 2.5, halfway between stops 2 and 3. Since t is under 1 here, i is at most
  // 9 and i + 1 is still a stop.
  const auto i = static_cast<std::size_t>(at);
  const double f = at - static_cast<double>(i);
  return {Mix(Stops[i].r, Stops[i + 1].r, f), Mix(Stops[i].g, Stops[i + 1].g, f), Mix(Stops[i].b, Stops[i + 1].b, f)};
}

Rgb MapColor(double relativeDb) {
  // Without this test a NaN would pass through the clamp and come out in the colour of the lowest
  // band.
  if (std::isnan(relativeDb)) return MapMissing;
  // For -4 dB, 27.5 / 3 is 9.17, so band 9, which runs from -4.5 to -1.5 dB; its middle is at 9.5
  // / 12 on the scale. +10 dB would be band 13 and is held at 11.
  const double band = std::clamp(std::floor((relativeDb - MapFloorDb) / MapBandDb), 0.0, MapBands - 1.0);
  return ViridisAt((band + 0.5) / MapBands);
}

DirectivityMapInput DirectivityMapFor(const SpinSet& set, Plane plane, std::string title) {
  DirectivityMapInput map;
  map.Title = std::move(title);
  map.FreqHz = set.FreqHz();
  // The reference does not depend on the plane drawn: both maps use the horizontal 0 degree curve,
  // and the vertical one where the set lacks it.
  const std::vector<double>* onAxis = set.At(Plane::Horizontal, 0);
  if (!onAxis) onAxis = set.At(Plane::Vertical, 0);
  for (int a = -180; a <= 180; a += 10) {
    map.Angles.push_back(a);
    std::vector<double> row;
    const std::vector<double>* levels = set.At(plane, a == -180 ? 180 : a);
    if (levels && onAxis) {
      row.resize(levels->size());
      for (std::size_t i = 0; i < row.size(); ++i) row[i] = (*levels)[i] - (*onAxis)[i];
    }
    // An empty row is pushed as well, so that Angles and Relative keep matching indices.
    map.Relative.push_back(std::move(row));
  }
  return map;
}

double DirectivityMapLayout::AngleY(double degrees) const {
  // 37 rows of 10 degrees make 370, from 185 at the top edge to -185 at the bottom. In an area 370
  // pixels high, 180 lies 5 pixels below the top.
  return ToCoordinate(Area.Top + (185.0 - degrees) * (Area.Bottom - Area.Top) / 370.0);
}

double DirectivityMapLayout::KeyY(double db) const {
  // The key spans 36 dB, so 0 dB lies 4.5 / 36, an eighth of the way down.
  return ToCoordinate(Key.Top + (MapCeilingDb - db) * (Key.Bottom - Key.Top) / (MapCeilingDb - MapFloorDb));
}

// Margins come from sample labels, measured on the canvas that will draw them. The boxes are
// filled in even when Valid is false: the painter still places the title by Area.Left.
DirectivityMapLayout LayoutDirectivityMap(Canvas& canvas, int width, int height) {
  DirectivityMapLayout layout;
  const int W = std::min(width, MaxPlotSide);
  const int H = std::min(height, MaxPlotSide);
  const int th = LineHeight(canvas);
  const int left = Margin + Measure(canvas, "-180") + 6;
  const int keyLabels = Measure(canvas, "-30 dB") + 6;
  const int right = W - Margin - keyLabels - KeyWidth - KeyGap;
  const int top = Margin + th + th / 2 + 4;
  const int bottom = H - Margin - th - 4;
  layout.Area = {left, top, right, bottom};
  layout.Key = {right + KeyGap, top, right + KeyGap + KeyWidth, bottom};
  layout.Valid = right - left >= MinArea && bottom - top >= MinArea;
  return layout;
}

void PaintDirectivityMap(Canvas& canvas, const DirectivityMapInput& in, int width, int height) {
  using namespace plotcolor;
  if (width <= 0 || height <= 0) return;
  const int W = std::min(width, MaxPlotSide);
  const int H = std::min(height, MaxPlotSide);
  canvas.SetBrushColor(White);
  canvas.FillRect(0, 0, W, H);
  canvas.SetFontColor(Black);
  canvas.SetPenWidth(1);
  const int th = LineHeight(canvas);
  const DirectivityMapLayout L = LayoutDirectivityMap(canvas, W, H);
  const PixelBox& a = L.Area;
  if (L.Valid) {
    const int aw = a.Right - a.Left - 2;
    const FrequencyAxis axis(ChartFirstHz, ChartLastHz, aw);
    canvas.BeginGroup("map");
    canvas.SetBrushColor(MapMissing);
    canvas.FillRect(a.Left, a.Top, a.Right, a.Bottom);
    // Both arms give a temporary vector, which the reference keeps alive to the end of the block.
    // The lone 1 Hz point keeps front() and back() valid when there are no frequencies.
    const std::vector<double>& f = in.FreqHz.empty() ? std::vector<double>{1.0} : in.FreqHz;
    // A point's cell reaches halfway (in log frequency) to its neighbours;
    // neighbouring cells of one colour are filled as one.
    std::vector<double> edges(f.size() + 1);
    for (std::size_t i = 0; i <= f.size(); ++i) {
      const double fl = i == 0 ? f.front() : f[i - 1];
      const double fr = i == f.size() ? f.back() : f[i];
      const double last = i == f.size() ? 1.0 : 0.0;  // the last point's own column is its cell's
      // The square root of the product is the middle in log frequency: points at 100 and 400 Hz
      // meet at 200 Hz. At either end a point is paired with itself. The clamp leaves cells that
      // lie wholly outside the map with no width.
      edges[i] = std::clamp(std::round(a.Left + axis.X(std::sqrt(fl * fr))) + last, double(a.Left), double(a.Right));
    }
    for (std::size_t r = 0; r < in.Angles.size() && r < in.Relative.size(); ++r) {
      const std::vector<double>& row = in.Relative[r];
      // A row that is empty or of another length is passed over, so the grey filled in above shows
      // through.
      if (row.size() != in.FreqHz.size()) continue;
      // One row's bottom and the next row's top are the same angle, so they round to the same
      // pixel and leave neither gap nor overlap.
      const double top = std::round(L.AngleY(in.Angles[r] + 5.0));
      const double bottom = std::round(L.AngleY(in.Angles[r] - 5.0));
      for (std::size_t i = 0; i < row.size();) {
        const Rgb color = MapColor(row[i]);
        std::size_t j = i + 1;
        while (j < row.size() && MapColor(row[j]) == color) ++j;
        // With more points than pixel columns, some runs start and end on the same edge and have
        // nothing to fill.
        if (edges[j] > edges[i]) {
          canvas.SetBrushColor(color);
          canvas.FillRect(edges[i], top, edges[j], bottom);
        }
        i = j;
      }
    }
    canvas.EndGroup();

    canvas.BeginGroup("key");
    for (int band = 0; band < MapBands; ++band) {
      const double low = MapFloorDb + band * MapBandDb;
      // The colour is asked for at the band's middle, away from its borders, where rounding could
      // pick the neighbour.
      canvas.SetBrushColor(MapColor(low + MapBandDb / 2));
      canvas.FillRect(L.Key.Left, std::round(L.KeyY(low + MapBandDb)), L.Key.Right, std::round(L.KeyY(low)));
    }
    canvas.EndGroup();

    canvas.SetPenColor(MidGrey);
    // Fills stop before Right and Bottom but a line lies on its own coordinate, so 1 is taken off
    // to keep the frame on the outermost filled pixels.
    canvas.Polyline(Frame(a.Left, a.Top, a.Right - 1, a.Bottom - 1));
    canvas.Polyline(Frame(L.Key.Left, L.Key.Top, L.Key.Right - 1, L.Key.Bottom - 1));

    canvas.BeginGroup("labels");
    canvas.SetBrushColor(White);
    const auto measure = [&canvas](std::string_view text) { return Measure(canvas, text); };
    for (const FrequencyLabel& label : PlaceFrequencyLabels(axis, aw, measure)) {
      canvas.MoveTo(a.Left + label.X, a.Bottom);
      canvas.LineTo(a.Left + label.X, a.Bottom + 2);
      canvas.TextOut(a.Left + label.X - label.HalfWidth, a.Bottom + 3, label.Text);
    }
    // Labels every 30 degrees need a line of text plus 2 pixels each: with 13-pixel text, an area
    // at least 185 pixels high.
    const int angleStep = (a.Bottom - a.Top) * 30.0 / 370.0 >= th + 2 ? 30 : 90;
    for (int deg = -180; deg <= 180; deg += angleStep) {
      const std::string text = std::to_string(deg);
      const double y = std::round(L.AngleY(deg));
      canvas.MoveTo(a.Left - 3, y);
      canvas.LineTo(a.Left, y);
      canvas.TextOut(a.Left - 4 - Measure(canvas, text), y - th / 2, text);
    }
    const int dbStep = (L.Key.Bottom - L.Key.Top) * 6.0 / (MapCeilingDb - MapFloorDb) >= th + 2 ? 6 : 12;
    for (int db = 0; db >= MapFloorDb; db -= dbStep) {  // at the bands' centres
      const double y = std::round(L.KeyY(db));
      // The unit goes on the lowest label alone, found by the next step falling under the floor:
      // -30 dB at steps of 6, -24 dB at steps of 12.
      canvas.TextOut(L.Key.Right + 4, y - th / 2, SignedText(db) + (db - dbStep < MapFloorDb ? " dB" : ""));
    }
    canvas.EndGroup();
  }
  canvas.BeginGroup("title");
  canvas.SetBrushColor(White);
  std::string title = in.Title;
  title.append(" (dB re on axis)");
  canvas.TextOut(a.Left, Margin, title);
  canvas.EndGroup();
}

namespace {

// A part of a canvas drawn as if it were a whole one: the offset added to
// every coordinate.
class OffsetCanvas final : public Canvas {
 public:
  // Keeps a reference, so the target canvas must outlive this one. Pen, brush and current position
  // live in the target and carry over from one part to the next.
  OffsetCanvas(Canvas& to, double dx, double dy) : to_(to), dx_(dx), dy_(dy) {}
  void SetPenColor(Rgb color) override { to_.SetPenColor(color); }
  void SetPenWidth(int width) override { to_.SetPenWidth(width); }
  void SetBrushColor(Rgb color) override { to_.SetBrushColor(color); }
  void SetFontColor(Rgb color) override { to_.SetFontColor(color); }
  void FillRect(double left, double top, double right, double bottom) override {
    to_.FillRect(left + dx_, top + dy_, right + dx_, bottom + dy_);
  }
  void MoveTo(double x, double y) override { to_.MoveTo(x + dx_, y + dy_); }
  void LineTo(double x, double y) override { to_.LineTo(x + dx_, y + dy_); }
  void Polyline(std::span<const Point> points) override {
    // The caller's points are const, so they are shifted in a copy; as a member, the buffer can be
    // used again by the next call.
    shifted_.assign(points.begin(), points.end());
    for (Point& p : shifted_) p = {p.x + dx_, p.y + dy_};
    to_.Polyline(shifted_);
  }
  void TextOut(double x, double y, std::string_view text) override { to_.TextOut(x + dx_, y + dy_, text); }
  int TextWidth(std::string_view text) override { return to_.TextWidth(text); }
  int TextHeight(std::string_view text) override { return to_.TextHeight(text); }
  void BeginGroup(std::string_view name) override { to_.BeginGroup(name); }
  void EndGroup() override { to_.EndGroup(); }

 private:
  Canvas& to_;
  double dx_;
  double dy_;
  std::vector<Point> shifted_;
};

}  // namespace

void PaintDirectivitySheet(Canvas& canvas, const DirectivityChartInput& chart, const DirectivityMapInput& horizontal,
                           const DirectivityMapInput& vertical, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const int W = std::min(width, MaxPlotSide);
  const int H = std::min(height, MaxPlotSide);
  // The chart gets 55 percent of the height: of 1000 pixels, 550, and the maps 450. The remainders
  // are taken by subtraction, so an odd width of 801 splits into 400 and 401 with no column lost.
  const int chartHeight = H * 11 / 20;
  const int half = W / 2;
  PaintDirectivityChart(canvas, chart, W, chartHeight);
  OffsetCanvas left(canvas, 0, chartHeight);
  PaintDirectivityMap(left, horizontal, half, H - chartHeight);
  OffsetCanvas right(canvas, half, chartHeight);
  PaintDirectivityMap(right, vertical, W - half, H - chartHeight);
}

}  // namespace kelvaran
