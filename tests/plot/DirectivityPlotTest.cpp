// The directivity chart and maps, checked on what they draw: curves inside
// the chart, the indices on their own scale, the legend clear of the
// curves, the colour scale's ends and lightness, and odd boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plot/DirectivityMap.h"
#include "plot/DirectivityPlot.h"
#include "plot/PlotAxes.h"
#include "RecordingCanvas.h"

namespace kelvaran {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> LogGrid(double first, double last, int n) {
  std::vector<double> f;
  for (int i = 0; i < n; ++i) f.push_back(first * std::pow(last / first, double(i) / (n - 1)));
  return f;
}

// A speaker-like set of curves: levels falling below 60 Hz, the indices
// rising with frequency.
SpinCurves Curves(const std::vector<double>& f) {
  SpinCurves c;
  for (double hz : f) {
    const double bass = hz < 60.0 ? -40.0 * std::log10(60.0 / hz) : 0.0;
    const double di = 2.0 + 3.0 * std::log10(hz / 20.0);
    c.onAxis.push_back(88.0 + bass);
    c.listeningWindow.push_back(87.5 + bass);
    c.soundPower.push_back(87.5 + bass - di);
    c.earlyReflections.push_back(87.5 + bass - di / 2);
    c.estimatedInRoom.push_back(87.0 + bass - di / 2);
    c.earlyReflectionsDi.push_back(di / 2);
    c.soundPowerDi.push_back(di);
  }
  return c;
}

bool Inside(Point p, const PixelBox& box) {
  return p.x >= box.Left && p.x <= box.Right - 1 && p.y >= box.Top && p.y <= box.Bottom - 1;
}

bool Overlap(const PixelBox& a, const PixelBox& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

struct Painted {
  RecordingCanvas canvas;
  DirectivityChartLayout layout;
};

Painted PaintChart(const DirectivityChartInput& input, int w, int h) {
  Painted p;
  p.layout = LayoutDirectivityChart(p.canvas, input, w, h);
  PaintDirectivityChart(p.canvas, input, w, h);
  return p;
}

TEST(DirectivityChart, CurvesStayInsideTheChartAndTheLegendBelowIt) {
  const auto f = LogGrid(10.0, 24000.0, 200);  // beyond the chart at both ends
  const DirectivityChartInput input = DirectivityChartFor(f, Curves(f));
  ASSERT_EQ(input.Levels.size(), 5u);
  ASSERT_EQ(input.Indices.size(), 2u);
  for (const auto& [w, h] : {std::pair{900, 560}, std::pair{400, 300}, std::pair{1600, 1000}}) {
    const Painted p = PaintChart(input, w, h);
    ASSERT_TRUE(p.layout.Valid) << w << "x" << h;
    ASSERT_FALSE(p.layout.Legend.Empty()) << w << "x" << h;
    EXPECT_FALSE(Overlap(p.layout.Area, p.layout.Legend));
    int curves = 0, samples = 0;
    for (const CanvasOp& op : p.canvas.ops) {
      if (op.kind != CanvasOp::Kind::Polyline || op.penWidth != 2) continue;
      if (Inside(op.points.front(), p.layout.Legend)) {
        ++samples;
        for (const Point& q : op.points) EXPECT_TRUE(Inside(q, p.layout.Legend));
      } else {
        ++curves;
        for (const Point& q : op.points) ASSERT_TRUE(Inside(q, p.layout.Area)) << q.x << "," << q.y;
      }
    }
    EXPECT_EQ(curves, 7) << "one clipped piece per curve here";
    EXPECT_EQ(samples, 7);
    // Every name is written in the legend.
    for (const auto* list : {&input.Levels, &input.Indices}) {
      for (const PlotCurve& curve : *list) {
        const auto text = std::find_if(p.canvas.ops.begin(), p.canvas.ops.end(),
                                       [&](const CanvasOp& op) { return op.kind == CanvasOp::Kind::Text && op.text == curve.Name; });
        ASSERT_NE(text, p.canvas.ops.end()) << curve.Name;
        EXPECT_TRUE(Inside(text->points.front(), p.layout.Legend)) << curve.Name;
      }
    }
  }
}

TEST(DirectivityChart, IndicesHaveTheirOwnScaleUnderTheLevels) {
  const auto f = LogGrid(20.0, 20000.0, 50);
  const Painted p = PaintChart(DirectivityChartFor(f, Curves(f)), 900, 560);
  const DirectivityChartLayout& L = p.layout;
  // The same dB per pixel on both axes, each with its own zero.
  EXPECT_NEAR(L.SplY(80.0) - L.SplY(90.0), L.DiY(0.0) - L.DiY(10.0), 1e-9);
  EXPECT_EQ(L.DiY(L.DiLow), L.Area.Bottom - 1);
  EXPECT_EQ(L.DiLow, 0.0);
  EXPECT_GE(L.DiHigh, 15.0);
  // The highest index lies below the lowest level above 200 Hz.
  const double lowestLevel = 87.5 - (2.0 + 3.0 * std::log10(1000.0));
  EXPECT_LT(L.SplY(lowestLevel), L.DiY(2.0 + 3.0 * std::log10(1000.0)));
  EXPECT_EQ(std::fmod(L.SplTop, 5.0), 0.0);
  // The DI labels run from the bottom of the right axis up to DiHigh.
  // The axis captions above it, each on its side.
  std::vector<std::string> right;
  for (const CanvasOp& op : p.canvas.ops) {
    if (op.kind != CanvasOp::Kind::Text) continue;
    if (op.points[0].x > L.Area.Right) right.push_back(op.text);
    if (op.text == "dB SPL" || op.text == "DI dB") {
      EXPECT_LT(op.points[0].y + 14, L.Area.Top) << op.text;
      EXPECT_EQ(op.points[0].x < 450, op.text == "dB SPL") << op.text;
    }
  }
  ASSERT_FALSE(right.empty());
  EXPECT_EQ(right.front(), "0");
  EXPECT_NE(std::find(right.begin(), right.end(), "15"), right.end());
}

TEST(DirectivityChart, OddInputsDrawOnlyInsideTheBox) {
  const auto f = LogGrid(20.0, 20000.0, 20);
  SpinCurves wild = Curves(f);
  wild.onAxis[3] = NaN;
  wild.onAxis[4] = 1e300;
  wild.listeningWindow[5] = -std::numeric_limits<double>::infinity();
  wild.soundPowerDi.assign(f.size(), NaN);
  SpinCurves none;
  struct Case {
    const char* name;
    SpinCurves curves;
    int w, h;
  };
  const Case cases[] = {{"usual", Curves(f), 900, 560}, {"wild values", wild, 900, 560},
                        {"no curves", none, 900, 560},   {"tiny", Curves(f), 30, 20},
                        {"flat", Curves(f), 2000, 60},   {"huge", Curves(f), 100000, 100000}};
  for (const Case& c : cases) {
    const Painted p = PaintChart(DirectivityChartFor(f, c.curves), c.w, c.h);
    const int W = std::min(c.w, MaxPlotSide), H = std::min(c.h, MaxPlotSide);
    for (const CanvasOp& op : p.canvas.ops) {
      for (const Point& q : op.points) {
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << c.name;
        ASSERT_TRUE(q.x >= 0 && q.x <= W && q.y >= 0 && q.y <= H) << c.name << ": " << q.x << "," << q.y;
      }
    }
  }
}

TEST(ClipPolyline, KeepsThePartsInsideTheBox) {
  struct Case {
    const char* name;
    std::vector<Point> in;
    std::vector<std::vector<Point>> out;
  };
  const Case cases[] = {
      {"inside", {{1, 1}, {5, 5}, {9, 1}}, {{{1, 1}, {5, 5}, {9, 1}}}},
      {"leaves and comes back", {{0, 5}, {20, 5}, {20, 8}, {0, 8}}, {{{0, 5}, {10, 5}}, {{10, 8}, {0, 8}}}},
      {"crosses", {{-10, 5}, {20, 5}}, {{{0, 5}, {10, 5}}}},
      {"outside", {{-5, -5}, {-1, -1}}, {}},
      {"a gap", {{1, 1}, {2, 2}, {NaN, 3}, {4, 4}, {5, 5}}, {{{1, 1}, {2, 2}}, {{4, 4}, {5, 5}}}},
      {"one point", {{1, 1}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ClipPolyline(c.in, 0, 0, 10, 10), c.out) << c.name;
}

// CIE L* of an sRGB colour.
double Lightness(Rgb c) {
  auto linear = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  const double y = 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
  return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

TEST(MapColors, RunDarkToLightWithNoStepBack) {
  EXPECT_EQ(ViridisAt(0.0), (Rgb{68, 1, 84}));
  EXPECT_EQ(ViridisAt(1.0), (Rgb{253, 231, 37}));
  EXPECT_EQ(ViridisAt(-1.0), ViridisAt(0.0));
  EXPECT_EQ(ViridisAt(NaN), ViridisAt(0.0));
  EXPECT_EQ(ViridisAt(2.0), ViridisAt(1.0));
  // From stop to stop L* rises by 7 to 8 units; between them, straight
  // lines in RGB rounded to bytes may dip by a tenth, far below what the
  // eye tells apart. A stop out of order would dip by several units.
  double last = -1.0;
  for (int i = 0; i <= 1000; ++i) {
    const double l = Lightness(ViridisAt(i / 1000.0));
    EXPECT_GE(l, last - 0.2) << i;
    last = std::max(last, l);
  }
  for (int i = 1; i <= 10; ++i) {
    const double rise = Lightness(ViridisAt(i / 10.0)) - Lightness(ViridisAt((i - 1) / 10.0));
    EXPECT_GT(rise, 6.0) << i;
    EXPECT_LT(rise, 9.0) << i;
  }
  EXPECT_GT(Lightness(ViridisAt(1.0)) - Lightness(ViridisAt(0.0)), 70.0);
  // The bands: beyond the range in the end bands, each band lighter than the one below.
  EXPECT_EQ(MapColor(-100.0), MapColor(MapFloorDb + 1.0));
  EXPECT_EQ(MapColor(+100.0), MapColor(MapCeilingDb - 1.0));
  EXPECT_EQ(MapColor(NaN), MapMissing);
  for (int band = 1; band < MapBands; ++band) {
    const double db = MapFloorDb + band * MapBandDb + 0.5;
    EXPECT_GT(Lightness(MapColor(db)), Lightness(MapColor(db - MapBandDb))) << db;
  }
}

// A map of relative levels -|angle| / 10 dB, one plane lacking +50.
DirectivityMapInput Map(const std::vector<double>& f) {
  DirectivityMapInput map;
  map.Title = "Horizontal";
  map.FreqHz = f;
  for (int a = -180; a <= 180; a += 10) {
    map.Angles.push_back(a);
    map.Relative.push_back(a == 50 ? std::vector<double>{} : std::vector<double>(f.size(), -std::abs(a) / 10.0));
  }
  return map;
}

TEST(DirectivityMap, RowsInTheirPlacesAndTheKeyBeside) {
  const auto f = LogGrid(20.0, 20000.0, 100);
  RecordingCanvas canvas;
  const DirectivityMapLayout L = LayoutDirectivityMap(canvas, 600, 400);
  PaintDirectivityMap(canvas, Map(f), 600, 400);
  ASSERT_TRUE(L.Valid);
  EXPECT_FALSE(Overlap(L.Area, L.Key));
  EXPECT_LT(L.AngleY(180), L.AngleY(0));
  EXPECT_LT(L.AngleY(0), L.AngleY(-180));
  // Each row is one rectangle across the map, in its level's colour.
  int rows = 0;
  for (const CanvasOp& op : canvas.ops) {
    if (op.kind != CanvasOp::Kind::Fill || op.color == MapMissing || op.points[0].x < L.Area.Left) continue;
    if (op.points[0].x >= L.Key.Left) continue;  // the key
    if (op.color == Rgb{255, 255, 255}) continue;
    const double mid = (op.points[0].y + op.points[1].y) / 2;
    const double angle = std::round((185.0 - (mid - L.Area.Top) * 370.0 / (L.Area.Bottom - L.Area.Top)) / 10) * 10;
    EXPECT_NE(angle, 50.0) << "a missing angle has no cells";
    EXPECT_EQ(op.color, MapColor(-std::abs(angle) / 10.0)) << angle;
    EXPECT_EQ(op.points[0].x, L.Area.Left);
    EXPECT_EQ(op.points[1].x, L.Area.Right);
    ++rows;
  }
  EXPECT_EQ(rows, 36);
  // The key: every band, top to bottom from the ceiling down.
  std::vector<Rgb> key;
  for (const CanvasOp& op : canvas.ops)
    if (op.kind == CanvasOp::Kind::Fill && op.points[0].x == L.Key.Left) key.push_back(op.color);
  ASSERT_EQ(key.size(), static_cast<std::size_t>(MapBands));
  EXPECT_EQ(key.front(), ViridisAt(0.5 / MapBands));
  EXPECT_EQ(key.back(), ViridisAt(1.0 - 0.5 / MapBands));
}

}  // namespace
}  // namespace kelvaran
