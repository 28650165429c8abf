// Several measurements on one plot: the shared axis, colours, legend and
// level alignment, checked on what the plot draws; and the pointer readout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "plot/ComparisonPlot.h"
#include "plot/FrequencyPlot.h"
#include "plot/MeasurementPlot.h"
#include "plot/PlotAxes.h"
#include "plot/PlotColors.h"
#include "plot/PlotLegend.h"
#include "PlotFixtures.h"
#include "plot/PlotReadout.h"
#include "RecordingCanvas.h"

namespace kelvaran {
namespace {

constexpr int W = 600;
constexpr int H = 300;

struct Series {
  std::string name;
  std::vector<double> freq;
  std::vector<double> level;
  std::optional<double> mean;
};

// n points evenly spaced in log frequency, each level = base + i % 3.
Series MakeSeries(std::string name, double first, double last, int n, double base, std::optional<double> mean) {
  Series s{std::move(name), {}, {}, mean};
  for (int i = 0; i < n; ++i) {
    s.freq.push_back(first * std::pow(last / first, static_cast<double>(i) / (n - 1)));
    s.level.push_back(base + i % 3);
  }
  s.freq.back() = last;
  return s;
}

std::vector<ComparedCurve> Curves(const std::vector<Series>& series) {
  std::vector<ComparedCurve> curves;
  for (std::size_t i = 0; i < series.size(); ++i)
    curves.push_back({series[i].name, series[i].freq, series[i].level, ComparisonColor(i), series[i].mean});
  return curves;
}

std::vector<CanvasOp> Paint(const PlotInput& input, int w = W, int h = H) {
  RecordingCanvas canvas;
  PaintFrequencyResponse(canvas, input, w, h);
  return canvas.ops;
}

std::vector<const CanvasOp*> OpsOf(const std::vector<CanvasOp>& ops, CanvasOp::Kind kind) {
  std::vector<const CanvasOp*> found;
  for (const CanvasOp& op : ops)
    if (op.kind == kind) found.push_back(&op);
  return found;
}

bool HasText(const std::vector<CanvasOp>& ops, const std::string& text) {
  return std::any_of(ops.begin(), ops.end(),
                     [&](const CanvasOp& op) { return op.kind == CanvasOp::Kind::Text && op.text == text; });
}

TEST(ComparisonPlot, CurvesShareOneLogAxisEachInItsColourWithALegend) {
  // Different spans and point spacing: 20 Hz..1 kHz and 100 Hz..20 kHz.
  const std::vector<Series> series = {MakeSeries("low.txt", 20.0, 1000.0, 50, 70.0, 71.0),
                                      MakeSeries("high.txt", 100.0, 20000.0, 200, 90.0, 91.0)};
  const PlotInput input = ComparisonPlotInput(Curves(series), FrequencyBand{100.0, 1000.0}, false);
  ASSERT_TRUE(input.Frequencies);
  EXPECT_EQ(input.Frequencies->First, 20.0);
  EXPECT_EQ(input.Frequencies->Last, 20000.0);
  ASSERT_TRUE(input.Levels);
  EXPECT_GT(input.Levels->Max, 92.0);  // the highest level, 92, with room above
  EXPECT_LT(input.Levels->Min, 70.0);
  EXPECT_EQ(*input.MeanLevel, 81.0);   // the mean of the window means

  const std::vector<CanvasOp> ops = Paint(input);
  std::vector<const CanvasOp*> curves;
  for (const CanvasOp* op : OpsOf(ops, CanvasOp::Kind::Polyline))
    if (op->points.size() > 5) curves.push_back(op);  // not the label frames or legend samples
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0]->color, ComparisonColor(0));
  EXPECT_EQ(curves[1]->color, ComparisonColor(1));
  EXPECT_NE(ComparisonColor(0), ComparisonColor(1));

  // Both curves on one axis, each point at its frequency's column, whatever
  // its index: from column 0 to PW + 1, PW the plot area left of the legend.
  RecordingCanvas measure;
  const int plotW = W - LegendBesideWidth(measure, input.Curves, W);
  ASSERT_LT(plotW, W);
  const FrequencyAxis axis(20.0, 20000.0, plotW);
  EXPECT_DOUBLE_EQ(curves[0]->points.front().x, 0.0);
  EXPECT_NEAR(curves[1]->points.back().x, plotW + 1.0, 1e-9);
  for (std::size_t c = 0; c < 2; ++c) {
    ASSERT_EQ(curves[c]->points.size(), series[c].freq.size());
    for (std::size_t i = 0; i < series[c].freq.size(); ++i)
      EXPECT_DOUBLE_EQ(curves[c]->points[i].x, axis.X(series[c].freq[i]));
  }

  EXPECT_TRUE(HasText(ops, "low.txt"));
  EXPECT_TRUE(HasText(ops, "high.txt"));
}

TEST(ComparisonPlot, TheLegendIsDrawnOnlyWhenAskedAndLast) {
  // The main window's input has no legend: its drawing is what it was.
  const auto m = plotfixtures::HandSetMeasurement();
  PlotInput input = plotfixtures::InputOf(m);
  ASSERT_FALSE(input.Legend);
  const std::vector<CanvasOp> without = Paint(input);
  EXPECT_FALSE(HasText(without, "SPL"));
  input.Legend = true;
  const std::vector<CanvasOp> with = Paint(input);
  ASSERT_GT(with.size(), without.size());
  EXPECT_TRUE(std::equal(without.begin(), without.end(), with.begin(), [](const CanvasOp& a, const CanvasOp& b) {
    return a.kind == b.kind && a.color == b.color && a.points == b.points && a.text == b.text;
  }));
  EXPECT_TRUE(HasText(with, "SPL"));
  EXPECT_TRUE(HasText(with, "Smoothed"));
}

TEST(ComparisonPlot, ALegendTooLongForTheBoxEndsInACountAndCutsLongNames) {
  std::vector<Series> series;
  for (int i = 0; i < 50; ++i) {
    std::string name = "m";  // appended, not added: GCC 12 warns falsely on "m" + string
    name += std::to_string(i);
    series.push_back(MakeSeries(name, 20.0, 20000.0, 10, 80.0, 80.0));
  }
  series[0].name = std::string(500, 'n');
  PlotInput input = ComparisonPlotInput(Curves(series), std::nullopt, false);
  input.LegendAt = LegendPlace::TopRight;  // the box over the curves, as other plots may still ask
  // 14-pixel text, 16-pixel rows: a 200-pixel box holds 10 rows, the
  // mean line's kept among them.
  const std::vector<CanvasOp> ops = Paint(input, W, 200);
  EXPECT_TRUE(HasText(ops, "+42 more"));
  EXPECT_TRUE(HasText(ops, "m7"));
  EXPECT_FALSE(HasText(ops, "m8"));
  EXPECT_TRUE(HasText(ops, "Mean level"));
  const std::string cut = std::string(W / 3 / 6 - 3, 'n') + "...";  // 6-pixel characters, a third of the width
  EXPECT_TRUE(HasText(ops, cut));
  // Nothing of the legend leaves the box, and a box too low gets none.
  for (const CanvasOp& op : ops)
    for (const Point& p : op.points) EXPECT_TRUE(p.x >= -PixelLimit && p.y <= 200);
  EXPECT_FALSE(HasText(Paint(input, W, 30), "m0"));
}

// The polylines of the curves themselves: not label frames or legend samples.
std::vector<const CanvasOp*> CurveLines(const std::vector<CanvasOp>& ops) {
  std::vector<const CanvasOp*> lines;
  for (const CanvasOp* op : OpsOf(ops, CanvasOp::Kind::Polyline))
    if (op->points.size() > 5) lines.push_back(op);
  return lines;
}

std::vector<Series> Numbered(int n, int points) {
  std::vector<Series> series;
  for (int i = 0; i < n; ++i) {
    std::string name = "m";
    name += std::to_string(i);
    series.push_back(MakeSeries(name, 20.0, 20000.0, points, 80.0 + i % 7, 80.0 + i % 7));
  }
  return series;
}

TEST(ComparisonPlot, TheLegendIsAListBesideTheCurvesNeverOverThem) {
  // A woofer whose top octave runs into the top right corner, where a box
  // over the curves would sit.
  std::vector<Series> series = {MakeSeries("woofer.txt", 20.0, 20000.0, 60, 70.0, 71.0),
                                MakeSeries("tweeter.txt", 20.0, 20000.0, 60, 60.0, 61.0)};
  for (std::size_t i = 45; i < 60; ++i) series[0].level[i] = 95.0;
  const std::vector<CanvasOp> ops = Paint(ComparisonPlotInput(Curves(series), std::nullopt, false));
  double curvesRight = 0.0;
  for (const CanvasOp* line : CurveLines(ops))
    for (const Point& p : line->points) curvesRight = std::max(curvesRight, p.x);
  ASSERT_GT(curvesRight, W / 2.0);
  ASSERT_LT(curvesRight, W - 40.0);  // the plot area narrowed for the list
  for (const std::string name : {"woofer.txt", "tweeter.txt"}) {
    const auto text = std::find_if(ops.begin(), ops.end(), [&](const CanvasOp& op) { return op.text == name; });
    ASSERT_NE(text, ops.end()) << name;
    EXPECT_GT(text->points[0].x, curvesRight) << name;
  }
  // The frequency grid stops where the list begins.
  for (const CanvasOp* line : OpsOf(ops, CanvasOp::Kind::Line)) EXPECT_LE(line->points[1].x, curvesRight + 1.0);
}

TEST(ComparisonPlot, FiveHundredNamesListTheSelectedFirstWithACount) {
  std::vector<Series> series = Numbered(500, 10);
  std::vector<ComparedCurve> curves = Curves(series);
  curves[250].Highlighted = true;
  curves[499].Highlighted = true;
  const PlotInput input = ComparisonPlotInput(curves, std::nullopt, false);
  const std::vector<CanvasOp> ops = Paint(input);
  // 14-pixel text in 16-pixel rows: 300 - 8 pixels hold 18 rows, the last
  // two the mean line's and the count.
  for (const char* shown : {"m250", "m499", "m0", "m13", "Mean level"}) EXPECT_TRUE(HasText(ops, shown)) << shown;
  EXPECT_FALSE(HasText(ops, "m14"));
  EXPECT_TRUE(HasText(ops, "16 of 500 shown"));
  for (const CanvasOp& op : ops) EXPECT_EQ(op.text.find("more"), std::string::npos) << op.text;
  // The selected curves are drawn last, wider, over the rest.
  const std::vector<const CanvasOp*> lines = CurveLines(ops);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 1]->color, ComparisonColor(499));
  EXPECT_EQ(lines[lines.size() - 1]->penWidth, 3);
  EXPECT_EQ(lines[lines.size() - 3]->color, ComparisonColor(250));
  EXPECT_EQ(lines.front()->penWidth, 1);
}

// The text of the legend row named `name` and the pen passes of its sample.
struct LegendRow {
  const CanvasOp* text = nullptr;
  std::vector<std::pair<Rgb, int>> passes;
};

LegendRow RowNamed(const std::vector<CanvasOp>& ops, const std::string& name) {
  LegendRow row;
  for (const CanvasOp& op : ops)
    if (op.kind == CanvasOp::Kind::Text && op.text == name) row.text = &op;
  if (!row.text) return row;
  // Samples are two-point strokes ending a gap left of the name, across its row.
  for (const CanvasOp* op : OpsOf(ops, CanvasOp::Kind::Polyline)) {
    if (op->points.size() != 2 || op->points[0].y != op->points[1].y) continue;
    const double y = op->points[0].y, right = op->points[1].x;
    if (right < row.text->points[0].x && right > row.text->points[0].x - 10 && y > row.text->points[0].y &&
        y < row.text->points[0].y + 16)
      row.passes.push_back({op->color, op->penWidth});
  }
  return row;
}

TEST(ComparisonPlot, TheMeanLineHasALegendRowAfterTheCurvesDrawnWithItsPen) {
  const std::vector<Series> series = {MakeSeries("woofer.txt", 20.0, 20000.0, 60, 70.0, 71.0),
                                      MakeSeries("tweeter.txt", 20.0, 20000.0, 60, 60.0, 61.0)};
  const std::vector<std::pair<Rgb, int>> meanPen = {{plotcolor::White, 7}, {plotcolor::Pink, 3}, {plotcolor::Red, 1}};
  for (const bool aligned : {false, true}) {
    for (const LegendPlace place : {LegendPlace::Beside, LegendPlace::TopRight}) {
      PlotInput input = ComparisonPlotInput(Curves(series), std::nullopt, aligned);
      input.LegendAt = place;
      const std::vector<CanvasOp> ops = Paint(input);
      const LegendRow mean = RowNamed(ops, "Mean level");
      ASSERT_TRUE(mean.text) << aligned;
      EXPECT_EQ(mean.passes, meanPen);
      for (const std::string name : {"woofer.txt", "tweeter.txt"}) {
        const LegendRow curve = RowNamed(ops, name);
        ASSERT_TRUE(curve.text) << name;
        EXPECT_LT(curve.text->points[0].y, mean.text->points[0].y) << name;
        EXPECT_EQ(curve.text->points[0].x, mean.text->points[0].x) << name;
      }
    }
  }
  // No curves, no mean line and no legend; a plot that names no mean line
  // lists only its curves.
  EXPECT_FALSE(HasText(Paint(ComparisonPlotInput({}, std::nullopt, false)), "Mean level"));
  PlotInput unnamed = ComparisonPlotInput(Curves(series), std::nullopt, false);
  unnamed.MeanName.reset();
  EXPECT_FALSE(HasText(Paint(unnamed), "Mean level"));
  EXPECT_TRUE(HasText(Paint(unnamed), "woofer.txt"));
}

TEST(ComparisonPlot, TheLevelAxisIsDbSplWithTheLevelsUnlessAligned) {
  const std::vector<Series> series = {MakeSeries("a", 20.0, 20000.0, 30, 70.0, 71.0),
                                      MakeSeries("b", 20.0, 20000.0, 30, 90.0, 91.0)};
  struct Case {
    bool aligned;
    const char* caption;
    const char* label;  // one label the axis must show, if any
  };
  for (const Case& c : {Case{false, "dB SPL", nullptr}, Case{true, "dB re window mean", "0 dB"}}) {
    SCOPED_TRACE(c.caption);
    const PlotInput input = ComparisonPlotInput(Curves(series), std::nullopt, c.aligned);
    const std::vector<CanvasOp> ops = Paint(input);
    EXPECT_TRUE(HasText(ops, c.caption));
    if (c.label) {
      EXPECT_TRUE(HasText(ops, c.label));
    }
    EXPECT_FALSE(HasText(ops, c.aligned ? "dB SPL" : "dB re window mean"));
    // Each label sits on the row of the level it names (absolute) or of
    // the mean plus its offset (aligned); text cells are 14 pixels high.
    const LevelAxis axis(input.Levels->Max, input.Levels->Min, H);
    int labels = 0;
    for (const CanvasOp* text : OpsOf(ops, CanvasOp::Kind::Text)) {
      char* end = nullptr;
      const double value = std::strtod(text->text.c_str(), &end);
      // Level labels only: at the left edge, above the frequency labels.
      if (end == text->text.c_str() || text->points[0].x > 60 || text->points[0].y >= H - 14) continue;
      const double level = c.aligned ? *input.MeanLevel + value : value;
      EXPECT_EQ(text->points[0].y + 7, axis.Row(level)) << text->text;
      ++labels;
    }
    EXPECT_GE(labels, 1);
  }
}

TEST(ComparisonPlot, AlignedCurvesAreDrawnLessTheirWindowMean) {
  const std::vector<Series> series = {MakeSeries("a", 20.0, 20000.0, 30, 70.0, 71.0),
                                      MakeSeries("b", 20.0, 20000.0, 30, 90.0, 91.0),
                                      MakeSeries("no window", 20.0, 20000.0, 30, 50.0, std::nullopt)};
  const PlotInput plain = ComparisonPlotInput(Curves(series), std::nullopt, false);
  const PlotInput aligned = ComparisonPlotInput(Curves(series), std::nullopt, true);
  ASSERT_EQ(plain.Curves.size(), 3u);
  ASSERT_EQ(aligned.Curves.size(), 2u);  // nothing to align the third by
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t i = 0; i < 30; ++i) {
      EXPECT_EQ(aligned.Curves[c].Points.Spl[i], plain.Curves[c].Points.Spl[i] - *series[c].mean);
      EXPECT_EQ(aligned.Curves[c].Points.Freq[i], plain.Curves[c].Points.Freq[i]);
    }
  }
  EXPECT_EQ(*aligned.MeanLevel, 0.0);
  EXPECT_LT(aligned.Levels->Max - aligned.Levels->Min, 4.0);  // both now span -1..+1
}

TEST(PlotReadout, InvertsThePlotsPlacement) {
  const auto m = plotfixtures::HandSetMeasurement();
  const PlotInput input = plotfixtures::InputOf(m);  // by index, as the main window draws
  const FrequencyAxis axis(20.0, 20000.0, 999);
  const LevelAxis levels(95.3, 60.2, 300);
  for (double f : {20.0, 150.0, 1000.0, 19000.0}) {
    const PlotReadout r = ReadPlotAt(input, 999, 300, axis.X(f), levels.Y(80.0));
    ASSERT_TRUE(r.Freq && r.Level);
    EXPECT_NEAR(*r.Freq / f, 1.0, 1e-9);
    EXPECT_NEAR(*r.Level, 80.0, 1e-9);
  }
  // Point i at x = i * W / N: x = 500.5 is nearest point 501 of 1000.
  EXPECT_EQ(ReadPlotAt(input, 999, 300, 500.5, 0).Nearest, 501u);
  EXPECT_EQ(ReadPlotAt(input, 999, 300, -40, 0).Nearest, 0u);
  EXPECT_EQ(ReadPlotAt(input, 999, 300, 5000, 0).Nearest, 999u);

  // Placed by frequency, the nearest point is the one nearest on the axis.
  const Series s = MakeSeries("s", 100.0, 10000.0, 3, 80.0, 80.0);  // 100, 1000, 10000 Hz
  const PlotInput compared = ComparisonPlotInput(Curves({s}), std::nullopt, false);
  const FrequencyAxis sharedAxis(100.0, 10000.0, 600);
  EXPECT_EQ(ReadPlotAt(compared, 600, 300, sharedAxis.X(900.0), 10).Nearest, 1u);
  EXPECT_EQ(ReadPlotAt(compared, 600, 300, sharedAxis.X(4000.0), 10).Nearest, 2u);

  // No scale, no readout.
  const PlotReadout none = ReadPlotAt(PlotInput{}, 600, 300, 10, 10);
  EXPECT_FALSE(none.Freq || none.Level || none.Nearest);
}

}  // namespace
}  // namespace kelvaran
