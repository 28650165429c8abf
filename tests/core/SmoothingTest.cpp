#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "measure/read/Import.h"
#include "platform/Errors.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::LogSpaced;
using test::NewMeasurement;
using test::WithPoints;

std::vector<double> Constant(int n, double v) { return std::vector<double>(static_cast<std::size_t>(n), v); }

// Ten points from 20 Hz to 320 Hz: four octaves, 2.5 points per octave.
TEST(ReferenceCurve, TenPointsOverFourOctaves) {
  std::vector<double> spike = Constant(10, 80.0);
  spike[4] = 89.0;
  std::vector<double> ramp;
  for (int k = 0; k < 10; ++k) ramp.push_back(k);
  const struct {
    const char* name;
    std::vector<double> spl;
    std::vector<std::pair<int, double>> smooth;
  } cases[] = {
      {"one raised point", spike, {{4, 80.0 + 41.0 / 27.0}}},
      {"SPL equal to the index", ramp, {{0, 0.676421}, {9, 8.323579}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextList lines{"* Freq(Hz) SPL(dB) Phase(degrees)"};
    const auto freqs = LogSpaced(20.0, 320.0, 10);
    for (int k = 0; k < 10; ++k) {
      lines.push_back(std::to_string(freqs[k]) + " " + std::to_string(c.spl[k]) + " 0");
    }
    auto m = NewMeasurement();
    test::ImportLines(*m, lines);
    // Only seven points lie at or above 40 Hz, so no report; the curve is built all the same.
    EXPECT_EQ(m->Status, 2);
    EXPECT_EQ(m->OctaveSpan, 4.0);
    EXPECT_EQ(m->PointsPerOctave, 2.5);
    EXPECT_EQ(m->HalfOctavePoints, 1);
    for (const auto& [index, value] : c.smooth) EXPECT_NEAR(m->SmoothSpl[index], value, 5e-7) << index;
  }
}

TEST(ReferenceCurve, HalfOctavePointsRoundsHalfToEven) {
  const struct {
    int n;
    double first, last;
    double pointsPerOctave;
    std::int32_t halfOctave;
  } cases[] = {
      {10, 100, 400, 5.0, 2},      // 2.5 -> 2
      {14, 100, 400, 7.0, 4},      // 3.5 -> 4
      {10, 20, 320, 2.5, 1},       // 1.25 -> 1
      {12, 100, 1600, 3.0, 2},     // 1.5 -> 2
      {22, 100, 400, 11.0, 6},     // 5.5 -> 6
      {26, 100, 400, 13.0, 6},     // 6.5 -> 6
      {10, 320, 20, -2.5, -1},
      {10, 400, 100, -5.0, -2},    // -2.5 -> -2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pointsPerOctave);
    auto m = WithPoints(LogSpaced(c.first, c.last, c.n), Constant(c.n, 80.0), {});
    BuildReferenceCurve(*m);
    EXPECT_DOUBLE_EQ(m->PointsPerOctave, c.pointsPerOctave);
    EXPECT_EQ(m->HalfOctavePoints, c.halfOctave);
  }
}

// A single raised point spreads HalfWidth points further each pass, so after
// the eight passes 16 * HalfWidth + 1 points are raised.
TEST(ReferenceCurve, HalfWidthIsAQuarterOfHalfAnOctaveAtLeastOne) {
  const struct {
    int n;
    double first, last;
    std::int32_t halfOctave;
    int halfWidth;
  } cases[] = {
      {30, 100, 3200, 3, 1},   // 3 div 4 = 0, raised to 1
      {32, 100, 1600, 4, 1},
      {28, 100, 400, 7, 1},
      {64, 100, 1600, 8, 2},
      {192, 100, 1600, 24, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.halfOctave);
    std::vector<double> spl = Constant(c.n, 0.0);
    spl[c.n / 2] = 1.0;
    auto m = WithPoints(LogSpaced(c.first, c.last, c.n), spl, {});
    BuildReferenceCurve(*m);
    ASSERT_EQ(m->HalfOctavePoints, c.halfOctave);
    int raised = 0;
    for (int k = 0; k < c.n; ++k) {
      if (m->SmoothSpl[k] != 0.0) {
        ++raised;
        EXPECT_LE(std::abs(k - c.n / 2), 8 * c.halfWidth) << k;
      }
    }
    EXPECT_EQ(raised, 16 * c.halfWidth + 1);
  }
}

TEST(ReferenceCurve, ConstantCurveStaysConstant) {
  for (double level : {80.0, -12.375, 74.3}) {
    SCOPED_TRACE(level);
    auto m = WithPoints(LogSpaced(20, 20000, 500), Constant(500, level), {});
    BuildReferenceCurve(*m);
    for (int k = 0; k < 500; ++k) ASSERT_DOUBLE_EQ(m->SmoothSpl[k], level) << k;
  }
}

TEST(ReferenceCurve, DescendingFrequenciesPadWithZero) {
  auto m = WithPoints(LogSpaced(320, 20, 10), Constant(10, 80.0), {});
  ASSERT_NO_THROW(BuildReferenceCurve(*m));
  EXPECT_EQ(m->OctaveSpan, -4.0);
  EXPECT_EQ(m->PointsPerOctave, -2.5);
  EXPECT_EQ(m->HalfOctavePoints, -1);
  // Window of three, ends continued by 0 dB.
  EXPECT_NEAR(m->SmoothSpl[0], 25.8862978204542, 1e-9);
  EXPECT_NEAR(m->SmoothSpl[9], 25.8862978204542, 1e-9);
  EXPECT_NEAR(m->SmoothSpl[4], 76.8785246151501, 1e-9);
}

TEST(ReferenceCurve, HalfAnOctaveLongerThanTheMeasurementPadsWithTheMeanOfAllPoints) {
  // 1000 Hz to 1050 Hz: about 142 points per octave, 71 in half an octave, for 10 points.
  std::vector<double> spl;
  for (int k = 0; k < 10; ++k) spl.push_back(k);
  auto m = WithPoints(LogSpaced(1000, 1050, 10), spl, {});
  BuildReferenceCurve(*m);
  EXPECT_EQ(m->HalfOctavePoints, 71);
  // Every window reaches past both ends, so the first pass already gives the mean.
  for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(m->SmoothSpl[k], 4.5) << k;
}

TEST(ReferenceCurve, NearlyEqualEndFrequenciesAreRefusedNotSmoothed) {
  const struct {
    const char* name;
    double first, last;
    const char* numbers;
  } cases[] = {
      // Half an octave beyond any 32-bit count.
      {"a tenth of a millihertz", 1000.0, 1000.0001, "(1.4427E-7 octaves, 1.387E10 points per octave)"},
      {"one ulp apart, descending", std::nextafter(1000.0, 2000.0), 1000.0, "(-1.64E-16 octaves, -1.2201E19 points per octave)"},
      // Countable, but a window of about 700000 points, 2001 times, eight times over.
      {"one hertz", 1000.0, 1001.0, "(0.001442 octaves, 1.3877E6 points per octave)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = WithPoints(Constant(MaxPoints, 1000.0), Constant(MaxPoints, 80.0), {});
    m->Freq[0] = c.first;
    m->Freq[MaxPoints - 1] = c.last;
    try {
      BuildReferenceCurve(*m);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("The measurement spans too narrow a frequency range for its 2001 points", 0), 0u)
          << message;
      EXPECT_NE(message.find(c.numbers), std::string::npos) << message;
      EXPECT_NE(message.find("such as 1/48 octave"), std::string::npos) << message;
    }
  }
}

TEST(ReferenceCurve, NearlyEqualDescendingEndsNeedOnlyANarrowWindow) {
  auto m = WithPoints(Constant(MaxPoints, 1001.0), Constant(MaxPoints, 80.0), {});
  m->Freq[MaxPoints - 1] = 1000.0;
  ASSERT_NO_THROW(BuildReferenceCurve(*m));
  EXPECT_LT(m->HalfOctavePoints, -100000);
}

TEST(ReferenceCurve, TooNarrowImportEndsWithStatusThree) {
  TextList lines{"* h"};
  for (int k = 0; k < MaxPoints - 1; ++k) lines.push_back("1000 80 0");
  lines.push_back("1000.0000001 80 0");
  auto m = NewMeasurement();
  EXPECT_THROW(test::ImportLines(*m, lines), Error);
  EXPECT_EQ(m->Status, 3);
  EXPECT_EQ(m->PointCount, MaxPoints);
  EXPECT_TRUE(m->StatsLines.empty());
}

// The smoothing as written, one term at a time: the pads are the means of
// the first and last HalfOctavePoints unsmoothed SPL values (of all points
// when there are fewer), 0 when HalfOctavePoints is negative; then eight
// passes of a centred moving average of 2 * HalfWidth + 1 terms over a
// scratch copy of the previous pass, the pads standing in beyond the ends.
std::vector<double> PlainReferenceCurve(const std::vector<double>& spl, int halfOctavePoints) {
  const int n = static_cast<int>(spl.size());
  std::vector<double> smooth = spl;
  double startPad = 0.0, endPad = 0.0;
  if (halfOctavePoints > 0) {
    const int count = std::min(halfOctavePoints, n);
    double sum = 0.0;
    for (int k = 0; k < count; ++k) sum += smooth[k];
    startPad = sum / count;
    sum = 0.0;
    for (int k = n - 1; k >= n - count; --k) sum += smooth[k];
    endPad = sum / count;
  }
  const int halfWidth = std::max(halfOctavePoints / 4, 1);
  std::vector<double> scratch(MaxPoints);
  for (int pass = 0; pass < 8; ++pass) {
    std::copy(smooth.begin(), smooth.end(), scratch.begin());
    for (int j = 0; j < n; ++j) {
      double sum = 0.0;
      for (int m = j - halfWidth; m <= j + halfWidth; ++m) sum += m < 0 ? startPad : m < n ? scratch[m] : endPad;
      smooth[j] = sum / (2 * halfWidth + 1);
    }
  }
  return smooth;
}

TEST(ReferenceCurve, BitForBitTheWrittenAlgorithm) {
  // The smoothing adds several sums side by side in vector lanes; each must
  // still add its own terms in order. Full-mantissa values with the odd
  // large one make any change of order show in the last bits.
  std::mt19937_64 rng(1234);
  std::uniform_real_distribution<double> level(-200.0, 200.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = std::uniform_int_distribution<int>(10, MaxPoints)(rng);
    const double pointsPerOctave = std::exp(std::log(2.0) + unit(rng) * std::log(300.0));  // 2 .. 600
    const double first = 1.0 + 999.0 * unit(rng);
    double last = first * std::exp2(n / pointsPerOctave);
    const bool descending = trial % 5 == 0;
    std::vector<double> spl;
    for (int k = 0; k < n; ++k) spl.push_back(unit(rng) < 0.01 ? level(rng) * 1e9 : level(rng));
    auto m = WithPoints(descending ? LogSpaced(last, first, n) : LogSpaced(first, last, n), spl, {});
    SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(n) + " points");
    BuildReferenceCurve(*m);

    const double span = static_cast<double>(std::log2(static_cast<long double>(m->Freq[n - 1]) / m->Freq[0]));
    const int halfOctave = static_cast<int>(std::nearbyint(n / span / 2.0));  // half to even
    ASSERT_EQ(m->HalfOctavePoints, halfOctave);
    const std::vector<double> expected = PlainReferenceCurve(spl, halfOctave);
    ASSERT_EQ(std::memcmp(m->SmoothSpl.data(), expected.data(), n * sizeof(double)), 0);
  }
}

}  // namespace
}  // namespace kelvaran
