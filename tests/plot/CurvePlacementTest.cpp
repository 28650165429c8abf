// Curves from a plot input: where their vertices go, by frequency or by index.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot/FrequencyPlot.h"
#include "plot/PlotAxes.h"
#include "RecordingCanvas.h"

namespace kelvaran {
namespace {

using Kind = CanvasOp::Kind;
using namespace plotcolor;

// Paints small plot inputs onto a recording canvas and checks the x and y of the curve vertices
// that come out. Flat builds a curve at one constant level, CurvePasses paints it and keeps the
// wide polylines, and LogColumn gives the expected column independently of the plot code. Between
// them the tests cover logarithmic placement, even spreading by index, and inputs that leave only
// the background.
constexpr int W = 999;
constexpr int H = 300;

// Each curve from Flat yields two entries in drawing order, the 5 wide white pass and then the 3
// wide coloured one, so two curves give four.
std::vector<CanvasOp> CurvePasses(const PlotInput& input) {
  RecordingCanvas canvas(6, 14);
  PaintFrequencyResponse(canvas, input, W, H);
  std::vector<CanvasOp> curves;
  for (const CanvasOp& op : canvas.ops) {
    if (op.kind == Kind::Polyline && op.penWidth != 1) curves.push_back(op);  // label frames are 1 wide
  }
  return curves;
}

// The level list is sized from freqs, so an empty freqs gives a curve with no points at all.
PlotCurve Flat(const std::vector<double>& freqs, Rgb color) {
  return PlotCurve{"", Curve{freqs, std::vector<double>(freqs.size(), 70.0), std::nullopt}, {{White, 5}, {color, 3}}, ""};
}

// The column of f on a 20 Hz .. 20 kHz axis over columns 0..W+1.
double LogColumn(double f) { return std::log(f / 20.0) / std::log(1000.0) * (W + 1); }

TEST(CurvePlacement, CurvesOfDifferentSpacingShareTheFrequencyAxis) {
  std::vector<double> thirdOctaves;  // 31 points, 20 Hz .. 20 kHz
  for (int i = 0; i <= 30; ++i) thirdOctaves.push_back(20.0 * std::pow(1000.0, i / 30.0));
  // Pins the last point to the axis end exactly, whatever rounding pow leaves.
  thirdOctaves.back() = 20000.0;
  const std::vector<double> linear{100, 800, 1500, 2200, 2900, 3600, 4300, 5000};

  PlotInput input;
  input.Frequencies = FrequencyRange{20.0, 20000.0};
  input.Levels = LevelRange{95.3, 60.2};
  input.Curves = {Flat(thirdOctaves, Blue), Flat(linear, Red)};
  const auto passes = CurvePasses(input);

  ASSERT_EQ(passes.size(), 4u);
  // 100 Hz falls at ln(5) / ln(1000) * 1000 = 232.99, hence column 233; 5000 Hz falls at 799.3,
  // hence 799.
  const struct {
    Rgb color;
    std::size_t points;
    double firstX, lastX;
    int firstColumn, lastColumn;  // the grid's columns of those frequencies
  } expected[] = {{White, 31, 0.0, W + 1, 0, 1000},
                  {Blue, 31, 0.0, W + 1, 0, 1000},
                  {White, 8, LogColumn(100), LogColumn(5000), 233, 799},
                  {Red, 8, LogColumn(100), LogColumn(5000), 233, 799}};
  for (std::size_t k = 0; k < passes.size(); ++k) {
    const CanvasOp& op = passes[k];
    const auto& e = expected[k];
    EXPECT_EQ(op.color, e.color) << k;
    ASSERT_EQ(op.points.size(), e.points) << k;
    EXPECT_NEAR(op.points.front().x, e.firstX, 1e-9) << k;
    EXPECT_NEAR(op.points.back().x, e.lastX, 1e-9) << k;
    EXPECT_EQ(ToPixel(op.points.front().x), e.firstColumn) << k;
    EXPECT_EQ(ToPixel(op.points.back().x), e.lastColumn) << k;
    // 35.1 is the level span 95.3 - 60.2, so 70 dB lies at y = 216.24, measured down from the top.
    for (const Point& p : op.points) EXPECT_NEAR(p.y, (95.3 - 70.0) * H / 35.1, 1e-9) << k;
  }
}

TEST(CurvePlacement, ByIndexOrWithoutAnAxisPointsAreSpreadEvenly) {
  const std::vector<double> byFrequency{0.0, LogColumn(200), LogColumn(2000), W + 1};
  // The divisor is the number of points, not of gaps, so the last point stops at 749.25, short of
  // the right edge.
  const std::vector<double> byIndex{0.0, 249.75, 499.5, 749.25};  // i * 999 / 4
  const struct {
    const char* what;
    CurvePlacement placement;
    std::optional<FrequencyRange> range;
    std::vector<double> xs;
  } cases[] = {
      {"by frequency", CurvePlacement::ByFrequency, FrequencyRange{20, 20000}, byFrequency},
      {"by index", CurvePlacement::ByIndex, FrequencyRange{20, 20000}, byIndex},
      {"no range", CurvePlacement::ByFrequency, std::nullopt, byIndex},
      {"range reversed", CurvePlacement::ByFrequency, FrequencyRange{20000, 20}, byIndex},
      {"range from 0 Hz", CurvePlacement::ByFrequency, FrequencyRange{0, 20000}, byIndex},
  };
  for (const auto& c : cases) {
    PlotInput input;
    input.Placement = c.placement;
    input.Frequencies = c.range;
    input.Curves = {Flat({20, 200, 2000, 20000}, Blue)};
    const auto passes = CurvePasses(input);
    ASSERT_EQ(passes.size(), 2u) << c.what;
    ASSERT_EQ(passes[1].points.size(), 4u) << c.what;
    // Entry 1 is the coloured pass; entry 0 is its white underlay.
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(passes[1].points[i].x, c.xs[i], 1e-9) << c.what << ", point " << i;
      EXPECT_EQ(passes[1].points[i].y, H / 2) << c.what << ": no level range, the middle row";
    }
  }
}

TEST(CurvePlacement, NothingToDrawLeavesAWhiteBox) {
  PlotInput input;
  // An empty curve and a single point both give no line, so the fill must be the only operation.
  input.Curves = {Flat({}, Blue), Flat({1000}, Blue)};
  for (const PlotInput& in : {PlotInput{}, input}) {
    RecordingCanvas canvas;
    PaintFrequencyResponse(canvas, in, W, H);
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_EQ(canvas.ops[0].kind, Kind::Fill);
    EXPECT_EQ(canvas.ops[0].color, White);
  }
}

}  // namespace
}  // namespace kelvaran
