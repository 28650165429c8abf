#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "measure/compute/ReferenceCurve.h"
#include "measure/read/ParsedMeasurement.h"
#include "platform/Errors.h"
#include "platform/Extended.h"
#include "session/Session.h"
#include "SessionSupport.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::LogSpaced;

std::vector<double> Constant(int n, double v) { return std::vector<double>(static_cast<std::size_t>(n), v); }

OctaveGeometry GeometryOf(const std::vector<double>& freqs) {
  return OctaveGeometryOf(freqs.front(), freqs.back(), static_cast<std::int32_t>(freqs.size()), '.');
}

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
    auto session = test::NewSession();
    session->OpenLines("m.txt", lines, lines);
    // Only seven points lie at or above 40 Hz, so no report; the curve is built all the same.
    EXPECT_EQ(session->Status(), 2);
    const Analysis& a = session->Current();
    const OctaveGeometry g = GeometryOf(a.Points().Freq);
    EXPECT_EQ(g.OctaveSpan, 4.0);
    EXPECT_EQ(g.PointsPerOctave, 2.5);
    EXPECT_EQ(g.HalfOctavePoints, 1);
    ASSERT_EQ(a.Reference.size(), 10u);
    for (const auto& [index, value] : c.smooth) EXPECT_NEAR(a.Reference[index], value, 5e-7) << index;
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
    const auto freqs = LogSpaced(c.first, c.last, c.n);
    EXPECT_NO_THROW(BuildReferenceCurve(freqs, Constant(c.n, 80.0), '.'));
    const OctaveGeometry g = GeometryOf(freqs);
    EXPECT_DOUBLE_EQ(g.PointsPerOctave, c.pointsPerOctave);
    EXPECT_EQ(g.HalfOctavePoints, c.halfOctave);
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
    const auto freqs = LogSpaced(c.first, c.last, c.n);
    const std::vector<double> smooth = BuildReferenceCurve(freqs, spl, '.');
    ASSERT_EQ(GeometryOf(freqs).HalfOctavePoints, c.halfOctave);
    ASSERT_EQ(smooth.size(), spl.size());
    int raised = 0;
    for (int k = 0; k < c.n; ++k) {
      if (smooth[k] != 0.0) {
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
    const std::vector<double> smooth = BuildReferenceCurve(LogSpaced(20, 20000, 500), Constant(500, level), '.');
    ASSERT_EQ(smooth.size(), 500u);
    for (int k = 0; k < 500; ++k) ASSERT_DOUBLE_EQ(smooth[k], level) << k;
  }
}

TEST(ReferenceCurve, DescendingFrequenciesPadWithZero) {
  const auto freqs = LogSpaced(320, 20, 10);
  std::vector<double> smooth;
  ASSERT_NO_THROW(smooth = BuildReferenceCurve(freqs, Constant(10, 80.0), '.'));
  const OctaveGeometry g = GeometryOf(freqs);
  EXPECT_EQ(g.OctaveSpan, -4.0);
  EXPECT_EQ(g.PointsPerOctave, -2.5);
  EXPECT_EQ(g.HalfOctavePoints, -1);
  const EndPads pads = EndPadsOf(Constant(10, 80.0), g.HalfOctavePoints);
  EXPECT_EQ(pads.Start, 0.0);
  EXPECT_EQ(pads.End, 0.0);
  // Window of three, ends continued by 0 dB.
  ASSERT_EQ(smooth.size(), 10u);
  EXPECT_NEAR(smooth[0], 25.8862978204542, 1e-9);
  EXPECT_NEAR(smooth[9], 25.8862978204542, 1e-9);
  EXPECT_NEAR(smooth[4], 76.8785246151501, 1e-9);
}

TEST(ReferenceCurve, HalfAnOctaveLongerThanTheMeasurementPadsWithTheMeanOfAllPoints) {
  // 1000 Hz to 1050 Hz: about 142 points per octave, 71 in half an octave, for 10 points.
  std::vector<double> spl;
  for (int k = 0; k < 10; ++k) spl.push_back(k);
  const auto freqs = LogSpaced(1000, 1050, 10);
  const std::vector<double> smooth = BuildReferenceCurve(freqs, spl, '.');
  EXPECT_EQ(GeometryOf(freqs).HalfOctavePoints, 71);
  // Every window reaches past both ends, so the first pass already gives the mean.
  ASSERT_EQ(smooth.size(), 10u);
  for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(smooth[k], 4.5) << k;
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
    std::vector<double> freqs = Constant(MaxPoints, 1000.0);
    freqs.front() = c.first;
    freqs.back() = c.last;
    try {
      BuildReferenceCurve(freqs, Constant(MaxPoints, 80.0), '.');
      ADD_FAILURE() << "no error";
    } catch (const CapacityError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("The measurement spans too narrow a frequency range for its 2001 points", 0), 0u)
          << message;
      EXPECT_NE(message.find(c.numbers), std::string::npos) << message;
      EXPECT_NE(message.find("such as 1/48 octave"), std::string::npos) << message;
    }
  }
}

TEST(ReferenceCurve, NearlyEqualDescendingEndsNeedOnlyANarrowWindow) {
  std::vector<double> freqs = Constant(MaxPoints, 1001.0);
  freqs.back() = 1000.0;
  ASSERT_NO_THROW(BuildReferenceCurve(freqs, Constant(MaxPoints, 80.0), '.'));
  EXPECT_LT(GeometryOf(freqs).HalfOctavePoints, -100000);
}

TEST(ReferenceCurve, TooNarrowImportEndsWithStatusThree) {
  TextList lines{"* h"};
  for (int k = 0; k < MaxPoints - 1; ++k) lines.push_back("1000 80 0");
  lines.push_back("1000.0000001 80 0");
  auto session = test::NewSession();
  const CommandResult r = session->OpenLines("m.txt", lines, lines);
  ASSERT_TRUE(r.Error);
  EXPECT_EQ(r.ErrorKind, FaultKind::Capacity);
  EXPECT_EQ(session->Status(), 3);
  EXPECT_EQ(session->Current().Points().Size(), MaxPoints);
  EXPECT_TRUE(session->StatsLines().empty());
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
    const auto freqs = descending ? LogSpaced(last, first, n) : LogSpaced(first, last, n);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(n) + " points");
    const std::vector<double> smooth = BuildReferenceCurve(freqs, spl, '.');

    const double span = static_cast<double>(Log2(Extended(freqs[n - 1]) / freqs[0]));
    const int halfOctave = static_cast<int>(std::nearbyint(n / span / 2.0));  // half to even
    ASSERT_EQ(GeometryOf(freqs).HalfOctavePoints, halfOctave);
    const std::vector<double> expected = PlainReferenceCurve(spl, halfOctave);
    ASSERT_EQ(smooth.size(), expected.size());
    ASSERT_EQ(std::memcmp(smooth.data(), expected.data(), n * sizeof(double)), 0);
  }
}

}  // namespace
}  // namespace kelvaran
