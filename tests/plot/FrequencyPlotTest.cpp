/*
 * Checks the frequency response plot by recording its drawing calls and comparing their kinds,
 * colours, pens and pixels. The Paint helpers turn a measurement into plot input, paint it on a
 * recording canvas and return the ops in drawing order, which several tests rely on. One test
 * walks through a complete plot op by op; the others change one aspect of the same hand-set
 * measurement, such as its status, level range, window or box, and look only at the ops affected.
 * Expected positions are worked out for a text cell 6 pixels wide and 14 high.
 */
#include "plot/FrequencyPlot.h"
#include "plot/MeasurementPlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "plot/PlotAxes.h"
#include "PlotFixtures.h"
#include "RecordingCanvas.h"

namespace kelvaran {
namespace {

using Kind = CanvasOp::Kind;
using namespace plotcolor;
using plotfixtures::HandSetMeasurement;
using plotfixtures::PlotMeasurement;

constexpr int W = 999;
constexpr int H = 300;

// The canvas reports fixed text sizes, 6 pixels per character and 14 per line, so label positions
// do not depend on installed fonts.
std::vector<CanvasOp> Paint(const PlotInput& input, int width = W, int height = H) {
  RecordingCanvas canvas(6, 14);
  PaintFrequencyResponse(canvas, input, width, height);
  return canvas.ops;
}

std::vector<CanvasOp> Paint(const PlotMeasurement& m, int width = W, int height = H) {
  return Paint(plotfixtures::InputOf(m), width, height);
}

// A recorded position as the pixel a raster canvas makes of it.
struct Px {
  // Whole pixels compare exactly, where the recorded doubles would need a tolerance. The stream
  // operator lets a failed comparison print readable coordinates.
  int x = 0;
  int y = 0;
  friend bool operator==(Px, Px) = default;
  friend std::ostream& operator<<(std::ostream& os, Px p) { return os << "(" << p.x << ", " << p.y << ")"; }
};

Px PixelOf(Point p) { return {ToPixel(p.x), ToPixel(p.y)}; }

std::vector<Px> PixelsOf(const std::vector<Point>& points) {
  std::vector<Px> pixels;
  for (const Point& p : points) pixels.push_back(PixelOf(p));
  return pixels;
}

// A fill is recorded as two corners, left top and right bottom. The right and bottom edges are
// excluded, so a full background ends at W and H, not one less.
void ExpectFill(const CanvasOp& op, Rgb color, int l, int t, int r, int b) {
  EXPECT_EQ(op.kind, Kind::Fill);
  EXPECT_EQ(op.color, color);
  EXPECT_EQ(PixelsOf(op.points), (std::vector<Px>{{l, t}, {r, b}}));
}

void ExpectLine(const CanvasOp& op, Rgb color, int width, Px from, Px to) {
  EXPECT_EQ(op.kind, Kind::Line);
  EXPECT_EQ(op.color, color);
  EXPECT_EQ(op.penWidth, width);
  EXPECT_EQ(PixelsOf(op.points), (std::vector<Px>{from, to}));
}

// Colour is what tells one pass from another. Blue belongs to the top stroke of the SPL curve
// alone, whereas MidGrey would also match the label frames, which are polylines too.
bool IsCurvePass(const CanvasOp& op, Rgb color) { return op.kind == Kind::Polyline && op.color == color; }

// Segments drawn by the curve passes in one colour.
int CurveSegments(const std::vector<CanvasOp>& ops, Rgb color) {
  // Each polyline adds its points less one, so 1000 points in one stroke count as 999 segments.
  int segments = 0;
  for (const auto& op : ops) {
    if (IsCurvePass(op, color)) segments += static_cast<int>(op.points.size()) - 1;
  }
  return segments;
}

// Keeps the drawing order: frequency labels from right to left, then level labels from top to
// bottom. Tests that look at the first or the last texts depend on this.
std::vector<std::string> TextsOf(const std::vector<CanvasOp>& ops) {
  std::vector<std::string> texts;
  for (const auto& op : ops) {
    if (op.kind == Kind::Text) texts.push_back(op.text);
  }
  return texts;
}

int CountIf(const std::vector<CanvasOp>& ops, const std::function<bool(const CanvasOp&)>& pred) {
  return static_cast<int>(std::count_if(ops.begin(), ops.end(), pred));
}

// Equal y values leave out vertical lines. The mean line is horizontal as well, but its white,
// pink and red strokes fail the colour test.
bool IsLevelGridLine(const CanvasOp& op) {
  return op.kind == Kind::Line && op.color == MidGrey && op.penWidth == 1 &&
         op.points[0].y == op.points[1].y;
}

TEST(FrequencyPlot, BlankWhiteUnlessTheSessionHasResults) {
  auto m = HandSetMeasurement();
  // The measurement stays complete, so the status alone must blank the plot. The last two values
  // stand for numbers outside the named states. Writing int{...} gives the braced list a single
  // element type, which the loop needs.
  for (int status : {int{StatusEmptyFile}, int{StatusTooFewPoints}, int{StatusReset}, -1, 99}) {
    m.Status = status;
    const auto ops = Paint(m);
    ASSERT_EQ(ops.size(), 1u) << status;
    ExpectFill(ops[0], White, 0, 0, W, H);
  }
}

// The whole plot of the hand-set measurement, op by op, in drawing order.
TEST(FrequencyPlot, DrawsEverythingInOrder) {
  // The counter next moves through the ops with every call of take, so the checks below must stay
  // in drawing order.
  const auto m = HandSetMeasurement();
  const auto ops = Paint(m);
  std::size_t next = 0;
  // Once the ops run out, take returns an empty op, so a plot that draws too little fails its
  // checks instead of reading past the vector.
  auto take = [&]() -> const CanvasOp& {
    static const CanvasOp none;
    return next < ops.size() ? ops[next++] : none;
  };

  ExpectFill(take(), White, 0, 0, W, H);
  ExpectFill(take(), LightYellow, 292, 0, 699, H);  // 150 Hz .. 2500 Hz, right edge excluded

  // Lines run from 10 kHz down to 20 Hz. With 20 Hz on column 0 and 20 kHz on 1000, 1 kHz falls on
  // ln(50) / ln(1000) * 1000 = 566.3, column 566. No line is expected for 20 kHz, which lies past
  // the last column of the box.
  const int gridX[] = {900, 884, 867, 848, 826, 799, 767, 725, 667, 566, 551, 534, 515, 492,
                       466, 434, 392, 333, 233, 218, 201, 181, 159, 133, 100, 59,  0};
  for (int x : gridX) {
    const bool decade = x == 900 || x == 566 || x == 233;
    ExpectLine(take(), decade ? DarkGrey : LightGrey, 1, {x, 0}, {x, H});
  }

  // Rows are 5 dB apart, about 42.7 pixels, counted from the mean on row 131. Rounding makes the
  // gaps 42 or 43.
  for (int y : {3, 45, 88, 131, 174, 216, 259}) ExpectLine(take(), MidGrey, 1, {0, y}, {W, y});

  // The mean line is three strokes on the same row, widest first, so the narrower ones stay
  // visible on top.
  ExpectLine(take(), White, 7, {0, 131}, {W, 131});
  ExpectLine(take(), Pink, 3, {0, 131}, {W, 131});
  ExpectLine(take(), Red, 1, {0, 131}, {W, 131});

  // Curves by index: point i on column round(i * 999 / 1000); the last on 998.
  // SPL 70 lies on row 216, the smoothed 75 on row 174.
  const struct {
    Rgb color;
    int width;
    int row;
  } passes[] = {{White, 5, 216}, {LightBlue, 3, 216}, {Blue, 1, 216},
                {White, 5, 174}, {MidGrey, 3, 174},   {Black, 1, 174}};
  // The horizontal step is 0.999 of a column: point 998 lands on 997.002 and point 999 on 998.001.
  // Checking both ends shows that the rounding does not drift along the curve.
  for (const auto& pass : passes) {
    const CanvasOp& curve = take();
    EXPECT_EQ(curve.kind, Kind::Polyline);
    EXPECT_EQ(curve.color, pass.color);
    EXPECT_EQ(curve.penWidth, pass.width);
    const std::vector<Px> pixels = PixelsOf(curve.points);
    ASSERT_EQ(pixels.size(), 1000u);
    EXPECT_EQ(pixels[0], (Px{0, pass.row}));
    EXPECT_EQ(pixels[1], (Px{1, pass.row}));
    EXPECT_EQ(pixels[998], (Px{997, pass.row}));
    EXPECT_EQ(pixels[999], (Px{998, pass.row}));
  }

  // Frequency labels, right to left; 6-pixel characters, 14-pixel text.
  const char* freqLabels[] = {"10 K", "8 K", "6 K", "5 K", "4 K", "3 K", "2 K", "1 K", "800", "600", "500",
                              "400",  "300", "200", "100", "80",  "70",  "60",  "50",  "40",  "30"};
  // Each label takes three ops: fill, text, frame. Only 21 of the 27 grid lines have one; 9 K, 7
  // K, 900, 700, 90 and 20 go without.
  for (const char* label : freqLabels) {
    const CanvasOp& fill = take();
    const CanvasOp& text = take();
    const CanvasOp& frame = take();
    EXPECT_EQ(text.text, label);
    EXPECT_EQ(fill.color, White);
    EXPECT_EQ(text.color, Black);
    EXPECT_EQ(text.cellColor, White);
    EXPECT_EQ(frame.kind, Kind::Polyline);
    EXPECT_EQ(frame.color, MidGrey);
    EXPECT_EQ(frame.penWidth, 1);
    if (std::string(label) == "10 K") {  // column 900, half width 12
      // The text is 4 * 6 = 24 wide and starts at 900 - 12 = 888, with 2 more pixels of fill on
      // either side. The frame's lower edge is on 299, the last row inside the box, while the fill
      // ends at the excluded 300.
      ExpectFill(fill, White, 886, 286, 914, 300);
      EXPECT_EQ(PixelsOf(text.points), (std::vector<Px>{{888, 286}}));
      EXPECT_EQ(PixelsOf(frame.points),
                (std::vector<Px>{{886, 286}, {914, 286}, {914, 299}, {886, 299}, {886, 286}}));
    }
  }

  // Level labels: none on row 3 (3 <= 14 div 2). LW = 6 * 6 + 7 = 43.
  const struct {
    const char* text;
    int row;
  } levelLabels[] = {{"+10 dB", 45}, {"+5 dB", 88}, {"0 dB", 131}, {"-5 dB", 174}, {"-10 dB", 216}, {"-15 dB", 259}};
  for (const auto& label : levelLabels) {
    const int y = label.row;
    // Texts are aligned to the right, 3 pixels from the frame: "0 dB" is 24 wide and starts at 43
    // - 24 - 3 = 16.
    const int tw = 6 * static_cast<int>(std::string(label.text).size());
    ExpectFill(take(), White, 0, y - 7, 43, y + 7);
    const CanvasOp& text = take();
    EXPECT_EQ(text.kind, Kind::Text);
    EXPECT_EQ(text.text, label.text);
    EXPECT_EQ(PixelsOf(text.points), (std::vector<Px>{{43 - tw - 3, y - 7}}));
    const CanvasOp& frame = take();
    EXPECT_EQ(frame.kind, Kind::Polyline);
    EXPECT_EQ(frame.color, MidGrey);
    EXPECT_EQ(PixelsOf(frame.points), (std::vector<Px>{{0, y - 7}, {43, y - 7}, {43, y + 7}, {0, y + 7}, {0, y - 7}}));
  }
  // Catches surplus ops, which the checks in sequence above would not notice.
  EXPECT_EQ(next, ops.size()) << "unexpected ops after the level labels";
}

// For 10 points on 844 columns the last one lies at 9 * 844 / 10 = 759.6, column 760. The case of
// 11 points on 5 columns shows that no points are merged, even where several share a column.
TEST(FrequencyPlot, CurvesEndOnColumnRoundOfNMinus1TimesWOverN) {
  struct Case {
    int n, width, lastX;
  } cases[] = {{1000, 999, 998}, {10, 844, 760}, {2001, 1920, 1919}, {11, 5, 5}};
  for (const Case& c : cases) {
    auto m = HandSetMeasurement();
    plotfixtures::FillLogFrequencies(m, c.n, 20.0, 20000.0);
    // The window holds point indices, so it has to follow the new number of points to stay within
    // the arrays.
    m.Figures.Window = PointWindow{0, c.n - 1, c.n};
    const auto ops = Paint(m, c.width, H);
    const auto blue = std::find_if(ops.rbegin(), ops.rend(), [](const CanvasOp& op) { return IsCurvePass(op, Blue); });
    ASSERT_NE(blue, ops.rend());
    EXPECT_EQ(ToPixel(blue->points.back().x), c.lastX) << c.n << " points on " << c.width;
    EXPECT_EQ(CurveSegments(ops, Blue), c.n - 1);
  }
}

TEST(FrequencyPlot, BandCoversTheWholeWidthForTheWholeMeasurement) {
  auto m = HandSetMeasurement();
  m.Figures.Window = PointWindow{0, 999, 1000};
  // Op 1 comes right after the background. The band's right edge is W + 1, the column of the last
  // frequency, and is not cut back to W.
  ExpectFill(Paint(m)[1], LightYellow, 0, 0, 1000, H);
}

// The range spans 4.8 dB around a mean of 82, so whole steps from 84 down to 80 fit inside it,
// giving offsets from +2 to -2.
TEST(FrequencyPlot, NarrowRangeStepsOneDb) {
  auto m = HandSetMeasurement();
  m.Figures.AllMaxSpl = 84.4;
  m.Figures.AllMinSpl = 79.6;
  m.Figures.Flatness.MeanSpl = 82.0;
  for (int i = 0; i < 1000; ++i) m.Points.Spl[i] = m.Reference[i] = 82.0;
  const auto texts = TextsOf(Paint(m));
  const std::vector<std::string> dbLabels(texts.end() - 5, texts.end());
  EXPECT_EQ(dbLabels, (std::vector<std::string>{"+2 dB", "+1 dB", "0 dB", "-1 dB", "-2 dB"}));
}

// A range of zero height offers nothing to scale by, so everything with a level goes to the middle
// row, and level grid and labels are left out. The frequency axis is unaffected.
TEST(FrequencyPlot, EqualSplEverywhereIsAFlatLineMidHeight) {
  auto m = HandSetMeasurement();
  for (int i = 0; i < 1000; ++i) m.Points.Spl[i] = m.Reference[i] = 80.0;
  m.Figures.AllMaxSpl = m.Figures.AllMinSpl = m.Figures.Flatness.MeanSpl = 80.0;
  const auto ops = Paint(m);
  EXPECT_EQ(CountIf(ops, IsLevelGridLine), 0);
  for (const auto& op : ops) {
    if (op.kind == Kind::Line && op.points[0].y == op.points[1].y) {
      EXPECT_EQ(op.points[0].y, H / 2);  // the mean line
    }
    // The point count picks out the curves; label frames have only five points.
    if (op.kind == Kind::Polyline && op.points.size() == 1000) {
      for (const Point& p : op.points) ASSERT_EQ(p.y, H / 2);  // both curves
    }
  }
  const auto texts = TextsOf(ops);
  EXPECT_EQ(texts.size(), 21u);  // the frequency labels, no level labels
  EXPECT_EQ(texts.front(), "10 K");
}

// The step depends on (height - 18) div 40, which is 0 at 57 pixels. The mean line needs no step,
// so its single red stroke must still be there.
TEST(FrequencyPlot, TooLowForALevelStepDrawsNoLevelGridOrLabels) {
  const auto m = HandSetMeasurement();
  for (int height : {57, 20, 1}) {
    const auto ops = Paint(m, W, height);
    EXPECT_EQ(CountIf(ops, IsLevelGridLine), 0) << height;
    for (const auto& t : TextsOf(ops)) EXPECT_EQ(t.find("dB"), std::string::npos) << height;
    EXPECT_EQ(CountIf(ops, [](const CanvasOp& op) { return op.color == Red; }), 1) << height;
  }
  // One pixel higher the step exists again: (58 - 18) div 40 = 1.
  EXPECT_GT(CountIf(Paint(m, W, 58), IsLevelGridLine), 0);
}

// Broken states: nothing read outside the arrays (the sanitizer build runs
// these), no hang, and the drawing bounded and inside the coordinate limit.
TEST(FrequencyPlot, BrokenStatesDrawBoundedAndSafely) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double Inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<void(PlotMeasurement&)> change;
    int width = W;
    int height = H;
    // What a case expects to see: the yellow band, the decade lines, and the number of blue
    // segments. The defaults describe the unbroken plot, so a case states only what its change
    // takes away.
    bool band = true;
    bool grid = true;
    int curveSegments = 999;
  } cases[] = {
      {"no points", [](PlotMeasurement& m) { m.Points = {}; m.Reference.clear(); }, W, H, false, false, 0},
      {"one point",
       [](PlotMeasurement& m) {
         plotfixtures::FillLogFrequencies(m, 1, 20.0, 20.0);
         m.Figures.Window = PointWindow{0, 0, 1};
       },
       W, H, false, false, 0},
      {"reference longer than the points",
       [](PlotMeasurement& m) {
         // The reference has 500 values more than there are points. The segment count is that of
         // the SPL curve, one less than its points.
         plotfixtures::FillLogFrequencies(m, MaxPoints, 20.0, 20000.0);
         m.Reference.resize(MaxPoints + 500, 75.0);
       },
       W, H, true, true, MaxPoints - 1},
      {"no reference curve", [](PlotMeasurement& m) { m.Reference.clear(); }},
      {"first frequency zero", [](PlotMeasurement& m) { m.Points.Freq[0] = 0.0; }, W, H, false, false},
      {"negative frequencies", [](PlotMeasurement& m) { for (double& f : m.Points.Freq) f = -f; }, W, H, false,
       false},
      {"descending", [](PlotMeasurement& m) { std::reverse(m.Points.Freq.begin(), m.Points.Freq.end()); }, W, H,
       false, false},
      {"last equals first", [](PlotMeasurement& m) { m.Points.Freq[999] = m.Points.Freq[0]; }, W, H, false, false},
      {"NaN last frequency", [](PlotMeasurement& m) { m.Points.Freq[999] = NaN; }, W, H, false, false},
      {"window frequency negative", [](PlotMeasurement& m) { m.Points.Freq[m.Figures.Window.First] = -5.0; }, W, H,
       false, true},
      {"StatsFirst -1", [](PlotMeasurement& m) { m.Figures.Window.First = -1; }, W, H, false, true},
      {"StatsLast N", [](PlotMeasurement& m) { m.Figures.Window.Last = 1000; }, W, H, false, true},
      {"StatsLast beyond the arrays", [](PlotMeasurement& m) { m.Figures.Window.Last = 1 << 30; }, W, H, false,
       true},
      {"StatsFirst after StatsLast",
       [](PlotMeasurement& m) { std::swap(m.Figures.Window.First, m.Figures.Window.Last); }, W, H, false, true},
      {"mean NaN", [](PlotMeasurement& m) { m.Figures.Flatness.MeanSpl = NaN; }},
      {"mean above the range", [](PlotMeasurement& m) { m.Figures.Flatness.MeanSpl = 1e300; }},
      {"range reversed", [](PlotMeasurement& m) { std::swap(m.Figures.AllMaxSpl, m.Figures.AllMinSpl); }},
      {"range infinite", [](PlotMeasurement& m) { m.Figures.AllMaxSpl = Inf; }},
      {"range at the reset values",
       [](PlotMeasurement& m) {
         // The maximum lies below the minimum here, so the range is reversed as well as huge.
         m.Figures.AllMaxSpl = -1e6;
         m.Figures.AllMinSpl = 1e6;
       }},
      {"wild SPL values",
       [](PlotMeasurement& m) {
         // Not-a-number and infinite levels do not break the curve: all 999 segments are still
         // expected, at finite positions.
         m.Points.Spl[3] = NaN;
         m.Points.Spl[4] = 1e300;
         m.Reference[5] = -Inf;
       }},
      {"levels too large for the step",
       [](PlotMeasurement& m) {
         // Doubles near 1e17 are 16 apart, so adding 5 dB to such a level gives the same number
         // again, and a loop that moves on by adding steps would never end.
         m.Figures.AllMaxSpl = 1e17 + 128;
         m.Figures.AllMinSpl = 1e17 - 128;
         m.Figures.Flatness.MeanSpl = 1e17;
       }},
      {"huge box", [](PlotMeasurement&) {}, INT_MAX, INT_MAX},
      {"tiny box", [](PlotMeasurement&) {}, 1, 1},
  };
  for (const Case& c : cases) {
    auto m = HandSetMeasurement();
    c.change(m);
    const auto ops = Paint(m, c.width, c.height);
    ASSERT_FALSE(ops.empty()) << c.what;
    EXPECT_EQ(ops[0].color, White) << c.what;
    // Leaves room for one op per point in each of six curve passes, plus 1000 for grid and labels.
    // A runaway loop would exceed it.
    EXPECT_LT(ops.size(), 6u * MaxPoints + 1000u) << c.what;
    for (const auto& op : ops) {
      for (const Point& p : op.points) {
        // Also rejects NaN coordinates, since any comparison with NaN is false.
        ASSERT_LE(std::abs(p.x), PixelLimit + MaxPlotSide) << c.what;
        ASSERT_LE(std::abs(p.y), PixelLimit + MaxPlotSide) << c.what;
      }
    }
    EXPECT_EQ(CountIf(ops, [](const CanvasOp& op) { return op.color == LightYellow; }), c.band ? 1 : 0)
        << c.what;
    EXPECT_EQ(CountIf(ops, [](const CanvasOp& op) { return op.kind == Kind::Line && op.color == DarkGrey; }) > 0,
              c.grid)
        << c.what;
    EXPECT_EQ(CurveSegments(ops, Blue), c.curveSegments) << c.what;
  }
}

// With no width or a negative height not even the white background is drawn, unlike the blank plot
// for a status without results.
TEST(FrequencyPlot, NoDrawingInAnEmptyBox) {
  const auto m = HandSetMeasurement();
  EXPECT_TRUE(Paint(m, 0, H).empty());
  EXPECT_TRUE(Paint(m, W, -3).empty());
}

TEST(FrequencyPlot, ImportedMeasurementKeepsLabelsInsideTheBox) {
  const auto m = plotfixtures::ImportedRoomResponse(960);
  ASSERT_EQ(m.Status, StatusOk);
  constexpr int width = 844;
  constexpr int height = 244;
  const auto ops = Paint(m, width, height);
  int levelLabels = 0;
  for (const auto& op : ops) {
    if (op.kind != Kind::Text) continue;
    EXPECT_GE(op.points[0].x, 0) << op.text;
    // Rebuilds the text's extent from the canvas's fixed cell, 6 pixels per character and 14 in
    // height, so the whole label is checked and not just its corner.
    EXPECT_LE(op.points[0].x + 6 * static_cast<int>(op.text.size()), width) << op.text;
    EXPECT_GE(op.points[0].y, 0) << op.text;
    EXPECT_LE(op.points[0].y + 14, height) << op.text;
    if (op.text.ends_with("dB")) ++levelLabels;
  }
  // Makes sure that level labels were in fact drawn, as the checks in the loop would pass without
  // any.
  EXPECT_GE(levelLabels, 3);
}

}  // namespace
}  // namespace kelvaran
