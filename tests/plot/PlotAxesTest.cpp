/*
 * Checks the arithmetic that turns frequencies into pixel columns and levels into pixel rows,
 * mostly for a plot of 999 x 300. An axis is built from its two ends and a size, and reports
 * through Valid() whether those ends give a usable scale. The grid and label functions then take
 * that axis and list what to draw, right to left for frequencies and top down for levels. NaN,
 * infinite, equal or reversed input must still lead to a defined result: an empty list, a fallback
 * row or a bounded number of rows.
 */
#include "plot/PlotAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelvaran {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(ToPixel, RoundsHalfToEvenAndKeepsWildValuesInRange) {
  struct Case {
    double in;
    int out;
  } cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {130.77, 131}, {1e300, PixelLimit}, {-Inf, -PixelLimit},
      {NaN, -PixelLimit},
  };
  // Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Values no int can hold are
  // pinned to plus or minus PixelLimit, and NaN takes the negative limit, so a caller gets an
  // ordinary int for each of them.
  for (const Case& c : cases) EXPECT_EQ(ToPixel(c.in), c.out) << c.in;
}

TEST(FrequencyAxis, Columns20HzTo20kHzOn999Pixels) {
  const FrequencyAxis axis(20.0, 20000.0, 999);
  ASSERT_TRUE(axis.Valid());
  // B is the ratio between neighbouring columns, the (width + 1)th root of last / first. A column
  // is the rounded logarithm of f / first to base B: for 10 Hz that is 1000 * log10(0.5) / 3 =
  // -100.3, so -100. Frequencies beyond either end are not clamped; they give columns outside the
  // plot.
  EXPECT_DOUBLE_EQ(axis.B(), std::pow(1000.0, 1.0 / 1000.0));
  EXPECT_EQ(axis.Column(20.0), 0);
  EXPECT_EQ(axis.Column(20000.0), 1000);  // just past the right edge
  EXPECT_EQ(axis.Column(90000.0), 1218);
  EXPECT_EQ(axis.Column(10.0), -100);
}

TEST(FrequencyAxis, RejectsEndsThatGiveNoAxis) {
  struct Case {
    const char* what;
    double first, last;
    int width;
  } cases[] = {
      {"zero first", 0.0, 20000.0, 999},
      {"negative first", -20.0, 20000.0, 999},
      {"equal ends", 20.0, 20.0, 999},
      {"descending", 20000.0, 20.0, 999},
      {"NaN first", NaN, 20000.0, 999},
      {"infinite last", 20.0, Inf, 999},
      {"ratio overflows", 1e-300, 1e300, 999},
      {"ratio too close to 1 for the width", 20.0, 20.0 * (1.0 + 1e-15), MaxPlotSide},
  };
  // The last two cases have finite, ascending ends and still fail. 1e300 / 1e-300 overflows to
  // infinity, and the root of a ratio only about 1e-15 above 1 rounds to exactly 1, whose
  // logarithm is 0 and cannot divide.
  for (const Case& c : cases) EXPECT_FALSE(FrequencyAxis(c.first, c.last, c.width).Valid()) << c.what;
}

TEST(FrequencyGrid, LinesFor20HzTo20kHzAt999Pixels) {
  // 90 kHz .. 20 kHz fall beyond W; 10 Hz, at -100, ends the grid.
  const std::vector<int> expectedX{900, 884, 867, 848, 826, 799, 767, 725, 667, 566, 551, 534, 515, 492,
                                   466, 434, 392, 333, 233, 218, 201, 181, 159, 133, 100, 59,  0};
  const std::vector<int> decades{900, 566, 233};
  const auto lines = FrequencyGridLines(FrequencyAxis(20.0, 20000.0, 999), 999);
  // Of the 36 frequencies 27 remain: the eight from 90 to 20 kHz lie too far right and 10 Hz too
  // far left. The size is asserted because the loop indexes both lists.
  ASSERT_EQ(lines.size(), expectedX.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].X, expectedX[i]) << i;
    EXPECT_EQ(lines[i].Decade, std::find(decades.begin(), decades.end(), lines[i].X) != decades.end())
        << lines[i].X;
  }
}

TEST(FrequencyGrid, VisitsThirtySixFrequenciesDescending) {
  const auto& table = GridFrequencies();
  EXPECT_EQ(table.front().Hz, 90000);
  EXPECT_EQ(table[8].Hz, 10000);
  EXPECT_EQ(table[8].Multiplier, 1);
  EXPECT_EQ(table.back().Hz, 10);
  // Strictly falling order is what lets the grid stop at the first frequency left of the plot, and
  // labels be placed from right to left.
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i].Hz, table[i - 1].Hz);
}

TEST(FrequencyLabels, Texts) {
  struct Case {
    int hz;
    const char* text;
  } cases[] = {{90000, "90 K"}, {10000, "10 K"}, {1000, "1 K"}, {900, "900"}, {100, "100"}, {10, "10"}};
  for (const Case& c : cases) EXPECT_EQ(FrequencyLabelText(c.hz), c.text);
}

TEST(FrequencyLabels, PlacedRightToLeftWithSixPixelCharacters) {
  const auto sixPixels = [](std::string_view t) { return 6 * static_cast<int>(t.size()); };
  // A label is centred on its column. 9 K on 884 would end at 884 + 9 = 893, past 888 where 10 K
  // begins, so it is dropped; 8 K ends at 876 and fits, because a dropped label takes up no room.
  const auto labels = PlaceFrequencyLabels(FrequencyAxis(20.0, 20000.0, 999), 999, sixPixels);
  // 9 K, 7 K, 900, 700 and 90 would reach the label on their right; 20 Hz
  // (column 0) would run past the left edge.
  const std::vector<std::string> expected{"10 K", "8 K", "6 K", "5 K", "4 K", "3 K", "2 K",
                                          "1 K",  "800", "600", "500", "400", "300", "200",
                                          "100",  "80",  "70",  "60",  "50",  "40",  "30"};
  std::vector<std::string> texts;
  for (const auto& l : labels) texts.push_back(l.Text);
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(labels.front().X, 900);
  EXPECT_EQ(labels.front().HalfWidth, 12);
  EXPECT_EQ(labels.back().X, 59);
  EXPECT_EQ(labels.back().HalfWidth, 6);
}

TEST(FrequencyLabels, NoneOnAnInvalidAxis) {
  EXPECT_TRUE(PlaceFrequencyLabels(FrequencyAxis(), 999, [](std::string_view) { return 6; }).empty());
  EXPECT_TRUE(FrequencyGridLines(FrequencyAxis(), 999).empty());
}

TEST(LevelStep, Cases) {
  struct Case {
    const char* what;
    double max, min;
    int height, textHeight;
    std::optional<double> step;
  } cases[] = {
      {"35 dB over divisor 7", 95.3, 60.2, 300, 14, 5.0},
      {"quotient 0 raised to 1", 84.4, 79.6, 300, 14, 1.0},
      {"range count 0 raised to 1", 80.4, 80.1, 300, 14, 1.0},
      {"range count negative raised to 1", 80.3, 80.2, 300, 14, 1.0},
      {"divisor 1 at TH + 44", 95.3, 60.2, 58, 14, 35.0},
      {"one pixel lower: no step", 95.3, 60.2, 57, 14, std::nullopt},
      {"negative dividend truncates to 0", 95.3, 60.2, 10, 14, std::nullopt},
      {"far below: negative divisor", 95.3, 60.2, 0, 100, std::nullopt},
      {"NaN range", NaN, 60.2, 300, 14, 1.0},
  };
  // The cases fit a divisor of (height - textHeight - 4) div 40: 282 div 40 = 7, and 35 / 7 gives
  // a 5 dB step. At height 58 the dividend is exactly 40, at 57 it is 39 and the divisor 0, which
  // means no step at all rather than a step of 1.
  for (const Case& c : cases) EXPECT_EQ(LevelStep(c.max, c.min, c.height, c.textHeight), c.step) << c.what;
}

TEST(LevelAxis, RowsAndFlatFallback) {
  const LevelAxis axis(95.3, 60.2, 300);
  ASSERT_TRUE(axis.Valid());
  EXPECT_EQ(axis.Row(95.3), 0);
  EXPECT_EQ(axis.Row(60.2), 300);
  // (95.3 - 80) * 300 / 35.1 = 130.77, which rounds to 131.
  EXPECT_EQ(axis.Row(80.0), 131);

  struct Case {
    const char* what;
    double max, min;
  } flat[] = {{"equal", 80.0, 80.0}, {"reversed", 60.0, 80.0}, {"NaN", NaN, 80.0},
              {"infinite", Inf, 80.0}, {"range overflows", 1e308, -1e308}};
  for (const Case& c : flat) {
    // Without a usable range every level lands on the middle row, 150 of 301, even a NaN or one
    // far outside. 1e308 - -1e308 overflows to infinity, so finite ends alone do not make an axis
    // valid.
    const LevelAxis f(c.max, c.min, 301);
    EXPECT_FALSE(f.Valid()) << c.what;
    EXPECT_EQ(f.Row(c.max), 150) << c.what;
    EXPECT_EQ(f.Row(-1e300), 150) << c.what;
  }
}

std::vector<int> RowsOf(const std::vector<LevelRow>& rows) {
  std::vector<int> ys;
  for (const auto& r : rows) ys.push_back(r.Y);
  return ys;
}

TEST(LevelRows, FromTheHighestLevelBelowTheTopDown) {
  const LevelAxis axis(95.3, 60.2, 300);
  // Levels are the mean plus or minus whole steps, here 95 down to 65. The last two arguments
  // bound the rows: a row must be greater than the first and less than the second. 60 dB would
  // fall on row 302, beyond 282.
  const auto grid = LevelRows(axis, 80.0, 5.0, 0, 300 - 14 - 4);
  EXPECT_EQ(RowsOf(grid), (std::vector<int>{3, 45, 88, 131, 174, 216, 259}));
  EXPECT_DOUBLE_EQ(grid.front().Level, 95.0);
  EXPECT_DOUBLE_EQ(grid.back().Level, 65.0);
  // Labels leave out rows up to TH div 2.
  EXPECT_EQ(RowsOf(LevelRows(axis, 80.0, 5.0, 7, 282)), (std::vector<int>{45, 88, 131, 174, 216, 259}));
}

TEST(LevelRows, EndsAtTheBottomStrip) {
  // Levels 95 .. 65 as above; with the strip starting at row 216 the level on
  // 216 ends the list.
  EXPECT_EQ(RowsOf(LevelRows(LevelAxis(95.3, 60.2, 300), 80.0, 5.0, 0, 216)),
            (std::vector<int>{3, 45, 88, 131, 174}));
}

TEST(LevelRows, MeanIsTheHighestWhenTheNextStepIsNotBelowTheTop) {
  struct Case {
    const char* what;
    double max;
    int skipUpTo;
    std::vector<int> rows;
  } cases[] = {
      // ScaleY 300 / 20.5: the mean on row round(7.3) = 7.
      {"row 7 gets a line", 80.5, 0, {7, 80, 154, 227}},
      {"but no label while TH div 2 is 7", 80.5, 7, {80, 154, 227}},
      // Mean on the top edge: row 0 gets nothing.
      {"row 0 gets no line", 80.0, 0, {75, 150, 225}},
  };
  for (const Case& c : cases) {
    // 80 + 5 is above both tops, so the mean itself starts the list. With the top at 80.5, 75 dB
    // follows on 5.5 * 300 / 20.5 = 80.5, just under the half, so row 80.
    const auto rows = LevelRows(LevelAxis(c.max, 60.0, 300), 80.0, 5.0, c.skipUpTo, 282);
    EXPECT_EQ(RowsOf(rows), c.rows) << c.what;
  }
}

TEST(LevelRows, NoneWithoutAUsableScaleOrMean) {
  EXPECT_TRUE(LevelRows(LevelAxis(80.0, 80.0, 300), 80.0, 1.0, 0, 282).empty());
  EXPECT_TRUE(LevelRows(LevelAxis(95.3, 60.2, 300), NaN, 5.0, 0, 282).empty());
}

TEST(LevelRows, MeanRoundedJustPastTheTopStillSteps) {
  // Equal SPLs across the window can average to one ulp above AllMaxSpl.
  const double mean = std::nextafter(80.0, 100.0);
  // The mean is off the scale by one ulp and rounds to row 0, yet the steps below it must still
  // appear.
  EXPECT_EQ(RowsOf(LevelRows(LevelAxis(80.0, 60.0, 300), mean, 5.0, 0, 282)),
            (std::vector<int>{75, 150, 225}));
}

TEST(LevelRows, MeanFarOutsideTheRangeIsBounded) {
  const LevelAxis axis(95.3, 60.2, 300);
  for (double mean : {1e300, -1e300, 1e6}) {
    // From a mean of 1e6 it takes about 200,000 steps of 5 dB to get down to the scale. The limit
    // of 4 * 7 + 16 = 44 rows holds however far away the mean is.
    EXPECT_LE(LevelRows(axis, mean, 5.0, 0, 282).size(), 4u * (300 / 40) + 16) << mean;
  }
}

TEST(LevelRows, StaysBoundedWhenTheStepIsLostInTheLevel) {
  // At 1e17 a 1 dB step is below the resolution of a double: adding it
  // changes nothing, and only the visit cap ends the loops.
  const auto rows = LevelRows(LevelAxis(1e17 + 128.0, 1e17 - 128.0, 300), 1e17, 1.0, 0, 282);
  // Doubles near 1e17 are 16 apart, so the ends 128 either side are exact and the axis is valid,
  // while adding 1 rounds back to the same level.
  EXPECT_LE(rows.size(), 4u * (300 / 40) + 16);
}

TEST(LevelLabels, OffsetFromTheMeanInWholeDb) {
  struct Case {
    double level, mean;
    const char* text;
  } cases[] = {
      {90.0, 80.0, "+10 dB"}, {80.0, 80.0, "0 dB"},  {75.0, 80.0, "-5 dB"}, {79.7, 80.0, "0 dB"},
      {82.5, 80.0, "+2 dB"},  {83.5, 80.0, "+4 dB"}, {-1e300, 0.0, nullptr},
  };
  for (const Case& c : cases) {
    // The offset rounds half to even, so +2.5 reads +2 and +3.5 reads +4. An offset of -0.3 must
    // read 0 dB, without a minus sign. The huge one takes 1 sign, 301 digits and 3 characters for
    // the unit, 305 in all.
    const std::string text = LevelLabelText(c.level, c.mean);
    if (c.text) {
      EXPECT_EQ(text, c.text);
    } else {
      EXPECT_EQ(text.substr(0, 2), "-1");  // all 301 digits, no cast to int
      EXPECT_EQ(text.size(), 305u);
    }
  }
}

}  // namespace
}  // namespace kelvaran
