/*
 * Paints onto small white images through QtCanvas and checks single pixels and pixel counts
 * against the canvas's drawing rules. PaintOn opens a painter and a canvas for each picture and
 * closes both before the image is read, since drawing may be held back until then. Thin lines and
 * rectangles leave out their end edges, while wide lines are round-ended and compared with a
 * distance formula. Other tests cover rounding, extreme coordinates and text cells, and the last
 * one paints a whole frequency plot and samples its layers.
 */
#include "plot/qt/QtCanvas.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "plot/FrequencyPlot.h"
#include "plot/MeasurementPlot.h"
#include "plot/PlotAxes.h"
#include "PlotFixtures.h"

namespace kelvaran {
namespace {

QFont PlotFont() {
  QFont font("Arial");
  // A size in pixels rather than points keeps the text metrics independent of the screen's
  // resolution.
  font.setPixelSize(11);
  return font;
}

QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Runs draw on a QtCanvas over the image; the canvas is gone (flushed) on return.
template <typename Draw>
void PaintOn(QImage& image, Draw draw) {
  QPainter painter(&image);
  QtCanvas canvas(painter, PlotFont());
  draw(canvas);
}

// The mask drops the alpha byte, which reads as 0xFF in this format, so colours compare with plain
// 0xRRGGBB values.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
// Packs the plot's colour in the same layout as Pixel returns, with no alpha bits.
constexpr QRgb ToQRgb(Rgb c) { return (QRgb(c.r) << 16) | (QRgb(c.g) << 8) | c.b; }
constexpr QRgb WhitePx = 0xFFFFFF;
constexpr QRgb BlackPx = 0x000000;

int CountOf(const QImage& image, QRgb color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += Pixel(image, x, y) == color;
  }
  return count;
}

TEST(QtCanvas, OnePixelLinesCoverTheStartAndStopShortOfTheEnd) {
  struct Case {
    const char* what;
    Point from, to;
    Point lastDrawn;
  } cases[] = {
      {"right", {2, 5}, {10, 5}, {9, 5}},   {"left", {10, 5}, {2, 5}, {3, 5}},
      {"down", {4, 1}, {4, 12}, {4, 11}},   {"up", {4, 12}, {4, 1}, {4, 2}},
      {"diagonal", {2, 2}, {8, 8}, {7, 7}}, {"shallow", {1, 3}, {15, 6}, {14, 6}},
      {"steep", {3, 2}, {5, 14}, {5, 13}},  {"steep up-left", {12, 14}, {9, 1}, {9, 2}},
  };
  for (const Case& c : cases) {
    QImage image = WhiteImage(20, 20);
    PaintOn(image, [&](Canvas& canvas) {
      canvas.SetPenColor({0, 0, 0});
      canvas.SetPenWidth(1);
      canvas.MoveTo(c.from.x, c.from.y);
      canvas.LineTo(c.to.x, c.to.y);
    });
    EXPECT_EQ(Pixel(image, c.from.x, c.from.y), BlackPx) << c.what;
    // The last pixel lies one step before the end on the longer axis, with the other coordinate
    // rounded: for the shallow line at x = 14, y is 3 + 13 * 3 / 14 = 5.8, so 6.
    EXPECT_EQ(Pixel(image, c.lastDrawn.x, c.lastDrawn.y), BlackPx) << c.what;
    EXPECT_EQ(Pixel(image, c.to.x, c.to.y), WhitePx) << c.what;
    // One pixel per step along the longer axis: the shallow line covers 14 columns and so 14
    // pixels, however many rows it climbs. More would mean doubled corners, fewer a gap.
    const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    EXPECT_EQ(CountOf(image, BlackPx), steps) << c.what << ": one pixel per step";
  }
}

TEST(QtCanvas, JoinedLinesAndFramesLeaveOutOnlyTheFinalEnd) {
  QImage image = WhiteImage(20, 20);
  const Point frame[] = {{2, 12}, {8, 12}, {8, 16}, {2, 16}, {2, 12}};
  PaintOn(image, [&](Canvas& canvas) {
    canvas.SetPenColor({0, 0, 0});
    canvas.SetPenWidth(1);
    canvas.MoveTo(2, 2);
    canvas.LineTo(10, 2);
    canvas.LineTo(10, 8);
    canvas.MoveTo(0, 0);  // ends the run; draws nothing
    // A one-pixel line of no length has only its end, which is left out, so the pixel stays white.
    // A wide pen draws a dot in the same case.
    canvas.LineTo(0, 0);
    canvas.Polyline(frame);
  });
  EXPECT_EQ(Pixel(image, 10, 2), BlackPx);  // the joint
  EXPECT_EQ(Pixel(image, 10, 7), BlackPx);
  EXPECT_EQ(Pixel(image, 10, 8), WhitePx);
  EXPECT_EQ(Pixel(image, 0, 0), WhitePx);
  for (Point corner : {Point{2, 12}, Point{8, 12}, Point{8, 16}, Point{2, 16}}) {
    EXPECT_EQ(Pixel(image, corner.x, corner.y), BlackPx) << corner.x << "," << corner.y;
  }
  // 8 pixels run along the top and 6 down the side, with the joint counted once. The frame's
  // outline is 6 + 4 + 6 + 4 = 20; its closing end is left out, but that corner was already drawn
  // as the start.
  EXPECT_EQ(CountOf(image, BlackPx), 8 + 6 + 20);
}

TEST(QtCanvas, WideLinesAreCentredAndRoundEnded) {
  QImage image = WhiteImage(30, 30);
  PaintOn(image, [&](Canvas& canvas) {
    canvas.SetPenColor({0, 0, 0});
    canvas.SetPenWidth(3);
    canvas.MoveTo(5, 10);
    canvas.LineTo(20, 10);
  });
  for (int y : {9, 10, 11}) {
    EXPECT_EQ(Pixel(image, 12, y), BlackPx) << y;
    EXPECT_EQ(Pixel(image, 5, y), BlackPx) << y;
    EXPECT_EQ(Pixel(image, 20, y), BlackPx) << y;
  }
  // With width 3 the radius is 1.5: pixel 21 is 1 from the end at 20 and covered, while 23 is 3
  // away and stays white. Unlike thin lines, a wide one covers its end point.
  EXPECT_EQ(Pixel(image, 21, 10), BlackPx);  // the cap
  EXPECT_EQ(Pixel(image, 4, 10), BlackPx);
  EXPECT_EQ(Pixel(image, 12, 8), WhitePx);
  EXPECT_EQ(Pixel(image, 12, 12), WhitePx);
  EXPECT_EQ(Pixel(image, 23, 10), WhitePx);
  EXPECT_EQ(Pixel(image, 2, 10), WhitePx);
}

// Distance from pixel centre p to the segment ab, coordinates being centres.
double DistanceToSegment(double px, double py, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSq = dx * dx + dy * dy;
  // t is the position along ab of the point nearest to p. For a segment of no length it is set to
  // 0, which avoids dividing by zero and leaves the distance to a.
  double t = lengthSq > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / lengthSq : 0.0;
  // Limiting t to the segment makes distances beyond an end count from that end point, which gives
  // the round caps.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

TEST(QtCanvas, WideLinesCoverExactlyThePixelsWithinHalfTheirWidth) {
  struct Case {
    const char* what;
    std::vector<Point> points;
  } cases[] = {
      {"dot", {{20, 20}, {20, 20}}},
      {"horizontal", {{5, 20}, {30, 20}}},
      {"vertical up", {{20, 35}, {20, 4}}},
      {"diagonal", {{4, 4}, {34, 34}}},
      {"shallow left", {{36, 18}, {3, 25}}},
      {"steep", {{18, 2}, {23, 37}}},
      {"zigzag", {{2, 20}, {3, 8}, {4, 30}, {5, 21}, {12, 21}, {13, 2}}},
      {"sharp turn back", {{5, 10}, {35, 14}, {6, 18}}},
      {"off the image", {{-20, -30}, {60, 70}}},
      {"to a far-off point", {{10, 20}, {1 << 28, 21}}},
  };
  // Even widths matter: with width 2 a horizontal line on row 20 covers rows 19 to 21, because the
  // outer two are at a distance of exactly 1.
  for (int width : {2, 3, 5, 7}) {
    for (const Case& c : cases) {
      QImage image = WhiteImage(40, 40);
      PaintOn(image, [&](Canvas& canvas) {
        canvas.SetPenColor({0, 0, 0});
        canvas.SetPenWidth(width);
        canvas.MoveTo(c.points[0].x, c.points[0].y);
        for (std::size_t i = 1; i < c.points.size(); ++i) canvas.LineTo(c.points[i].x, c.points[i].y);
      });
      int wrong = 0;
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
          double d = 1e9;
          for (std::size_t i = 1; i < c.points.size(); ++i) {
            // The nearest segment decides, so joints are round and overlapping segments count
            // once.
            d = std::min(d, DistanceToSegment(x, y, c.points[i - 1], c.points[i]));
          }
          // The small allowance keeps pixels exactly on the edge inside despite rounding. It has
          // to stay tiny: on the far-off line the centre has sunk by 20 / 2^28 = 7.5e-8 at x = 30,
          // so with width 2 row 19 is just outside there and must be white.
          const bool inside = d <= width / 2.0 + 1e-9;
          wrong += inside != (Pixel(image, x, y) == BlackPx);
        }
      }
      EXPECT_EQ(wrong, 0) << c.what << ", width " << width;
    }
  }
}

TEST(QtCanvas, ExtremeCoordinatesAreClippedNotOverflowed) {
  QImage image = WhiteImage(20, 20);
  const Point far[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {5, 5}};
  PaintOn(image, [&](Canvas& canvas) {
    canvas.SetPenColor({0, 0, 0});
    // These spans and pen widths overflow plain int arithmetic, since INT_MAX - INT_MIN does not
    // fit in an int. A loop over every step of such a line would also run for billions of turns.
    for (int width : {1, 7, INT_MAX}) {
      canvas.SetPenWidth(width);
      canvas.MoveTo(INT_MIN, 10);
      canvas.LineTo(INT_MAX, 10);
      canvas.Polyline(far);
    }
    canvas.SetBrushColor({0, 0, 0});
    canvas.FillRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  });
  // The rectangle spans the whole int range and must still fill all 20 * 20 pixels.
  EXPECT_EQ(CountOf(image, BlackPx), 400);
}

// The plot hands over unrounded positions and relies on ToPixel's rule here.
TEST(QtCanvas, CoordinatesRoundHalfToEven) {
  QImage image = WhiteImage(12, 12);
  PaintOn(image, [&](Canvas& canvas) {
    canvas.SetBrushColor({0, 0, 0});
    canvas.FillRect(1.5, 2.5, 4.5, 5.49);  // columns 2..3, rows 2..4
    canvas.SetPenColor({0, 0, 0});
    canvas.SetPenWidth(1);
    canvas.MoveTo(6.5, 10.4999);  // (6, 10) to (11, 10), 11 excluded
    // 9.5 rounds up to the even 10 and 10.4999 down to 10, so the line is level and covers columns
    // 6 to 10, five pixels. The rectangle adds 2 * 3.
    canvas.LineTo(10.5000001, 9.5);
  });
  EXPECT_EQ(Pixel(image, 2, 2), BlackPx);
  EXPECT_EQ(Pixel(image, 3, 4), BlackPx);
  EXPECT_EQ(Pixel(image, 6, 10), BlackPx);
  EXPECT_EQ(Pixel(image, 10, 10), BlackPx);
  EXPECT_EQ(CountOf(image, BlackPx), 2 * 3 + 5);
}

// The plot draws each curve pass as one polyline where it used to chain
// lines; the pixels must not change. Passes follow one another on the same
// vertices, and a buffer changed in between must not draw stale pixels.
TEST(QtCanvas, PolylineCoversTheSamePixelsAsChainedLines) {
  const std::vector<Point> points{{3.2, 30.7}, {9.5, 4.5}, {10.5, 36.2}, {17.49, 20.0}, {30.1, 21.6},
                                  {30.6, 2.0}, {36.0, 33.5}, {-50.0, 1e9}};
  // The vertices are passed by value, so moving one changes this copy alone, and both draws see
  // the same buffer address. A canvas that recognised earlier points by address alone would repeat
  // the old shape in red.
  const auto drawTwice = [](Canvas& canvas, int width, const std::function<void(Canvas&, const std::vector<Point>&)>& draw,
                            std::vector<Point> vertices) {
    canvas.SetPenWidth(width);
    canvas.SetPenColor({0, 0, 0});
    draw(canvas, vertices);
    vertices[3].y += 7.0;  // the same buffer, one vertex moved
    canvas.SetPenColor({255, 0, 0});
    draw(canvas, vertices);
  };
  const auto chain = [](Canvas& canvas, const std::vector<Point>& v) {
    canvas.MoveTo(v[0].x, v[0].y);
    for (std::size_t i = 1; i < v.size(); ++i) canvas.LineTo(v[i].x, v[i].y);
  };
  const auto polyline = [](Canvas& canvas, const std::vector<Point>& v) { canvas.Polyline(v); };
  for (int width : {1, 2, 3, 5, 7}) {
    QImage chained = WhiteImage(40, 40);
    QImage joined = WhiteImage(40, 40);
    PaintOn(chained, [&](Canvas& canvas) { drawTwice(canvas, width, chain, points); });
    PaintOn(joined, [&](Canvas& canvas) { drawTwice(canvas, width, polyline, points); });
    // Whole images are compared, so joints, the order of the passes and the left-out end all have
    // to agree, not just the number of pixels.
    EXPECT_EQ(chained, joined) << "width " << width;
    // Black survives only where the moved vertex takes the red pass off the first route, so these
    // counts show that both passes were drawn and that they differ.
    EXPECT_GT(CountOf(chained, BlackPx), 10) << "width " << width;
    EXPECT_GT(CountOf(chained, 0xFF0000), 40) << "width " << width;
  }
}

TEST(QtCanvas, FillRectLeavesOutTheRightAndBottomEdges) {
  QImage image = WhiteImage(10, 10);
  PaintOn(image, [&](Canvas& canvas) {
    canvas.SetBrushColor({0, 0, 0});
    canvas.FillRect(2, 3, 6, 7);
    canvas.FillRect(8, 8, 7, 9);  // reversed: nothing
  });
  EXPECT_EQ(Pixel(image, 2, 3), BlackPx);
  EXPECT_EQ(Pixel(image, 5, 6), BlackPx);
  // Columns 2 to 5 and rows 3 to 6 make 4 * 4 = 16. The reversed rectangle, with its left edge at
  // 8 and right edge at 7, must add nothing, not even with its edges swapped.
  EXPECT_EQ(CountOf(image, BlackPx), 16);
}

TEST(QtCanvas, TextCellIsFilledInTheBrushColour) {
  const QFontMetrics metrics(PlotFont());
  QImage image = WhiteImage(60, 30);
  int width = 0;
  int height = 0;
  PaintOn(image, [&](Canvas& canvas) {
    width = canvas.TextWidth("10 K");
    height = canvas.TextHeight("10 K");
    // The height belongs to the font, ascent plus descent, so texts with and without descenders
    // get equal cells.
    EXPECT_EQ(canvas.TextHeight("Hj"), height);
    canvas.SetBrushColor({255, 255, 224});
    canvas.SetFontColor({0, 0, 0});
    canvas.TextOut(10, 5, "10 K");
  });
  EXPECT_EQ(width, metrics.horizontalAdvance("10 K"));
  EXPECT_EQ(height, metrics.ascent() + metrics.descent());
  const QRgb yellow = 0xFFFFE0;
  EXPECT_EQ(Pixel(image, 10, 5), yellow);  // above the digits' tops
  EXPECT_EQ(Pixel(image, 10 + width - 1, 5 + height - 1), yellow);
  EXPECT_EQ(Pixel(image, 9, 5), WhitePx);
  EXPECT_EQ(Pixel(image, 10 + width, 5), WhitePx);
  EXPECT_EQ(Pixel(image, 10, 5 + height), WhitePx);
  // TextOut takes the cell's top left corner. Every pixel outside the cell stays white and every
  // one inside changes, so no glyph may spill over the edge.
  EXPECT_EQ(CountOf(image, WhitePx), 60 * 30 - width * height);
  // What is neither white nor yellow must be glyph, including the blended pixels at its edges.
  EXPECT_GT(width * height - CountOf(image, yellow), 10) << "glyphs drawn";
}

TEST(QtCanvas, PaintsTheFrequencyPlot) {
  using namespace plotcolor;
  const auto m = plotfixtures::HandSetMeasurement();
  // One column wider than the plot, so that column 999 exists and can show that the level lines
  // stop before it.
  QImage image = WhiteImage(1000, 300);
  PaintOn(image, [&](Canvas& canvas) { PaintFrequencyResponse(canvas, plotfixtures::InputOf(m), 999, 300); });

  // Row 60 lies between the level lines on rows 45 and 88 and clear of the curves, so these
  // samples meet only background, band and vertical lines.
  EXPECT_EQ(Pixel(image, 110, 60), ToQRgb(White));
  EXPECT_EQ(Pixel(image, 291, 60), ToQRgb(White));  // band: columns 292 .. 698
  EXPECT_EQ(Pixel(image, 292, 60), ToQRgb(LightYellow));
  EXPECT_EQ(Pixel(image, 698, 60), ToQRgb(LightYellow));
  EXPECT_EQ(Pixel(image, 699, 60), ToQRgb(White));
  // Column 566 is inside the band, so grey here shows that the grid is drawn over the fill.
  EXPECT_EQ(Pixel(image, 566, 60), ToQRgb(DarkGrey));  // 1 kHz
  EXPECT_EQ(Pixel(image, 392, 60), ToQRgb(LightGrey));  // 400 Hz
  EXPECT_EQ(Pixel(image, 998, 45), ToQRgb(MidGrey));  // level line, end pixel (999) not drawn
  EXPECT_EQ(Pixel(image, 999, 45), ToQRgb(White));
  // Mean line on row 131 over the band: red, pink margin, white margin.
  EXPECT_EQ(Pixel(image, 500, 131), ToQRgb(Red));
  EXPECT_EQ(Pixel(image, 500, 130), ToQRgb(Pink));
  EXPECT_EQ(Pixel(image, 500, 132), ToQRgb(Pink));
  EXPECT_EQ(Pixel(image, 500, 129), ToQRgb(White));
  EXPECT_EQ(Pixel(image, 500, 127), ToQRgb(LightYellow));
  // SPL curve on row 216, smoothed curve on row 174.
  EXPECT_EQ(Pixel(image, 500, 216), ToQRgb(Blue));
  EXPECT_EQ(Pixel(image, 500, 215), ToQRgb(LightBlue));
  EXPECT_EQ(Pixel(image, 500, 174), ToQRgb(Black));
  EXPECT_EQ(Pixel(image, 500, 173), ToQRgb(MidGrey));
  EXPECT_EQ(Pixel(image, 500, 172), ToQRgb(White));
  // Frame of the 10 kHz label: bottom row and left side.
  EXPECT_EQ(Pixel(image, 900, 299), ToQRgb(MidGrey));
}

}  // namespace
}  // namespace kelvaran

int main(int argc, char** argv) {
  // An existing setting is kept, so the tests can be run on another platform plugin; only without
  // one do they go offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
