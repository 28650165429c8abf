// Averages of several positions: the three methods' known values, level
// alignment, curves on other grids, and what cannot be averaged.

#include <gtest/gtest.h>

#include <cmath>

#include "measure/compute/Average.h"
#include "platform/Errors.h"

namespace kelvaran {
namespace {

Curve Level(double db, double phase = 0.0, std::vector<double> freq = {100, 200, 400, 800}) {
  Curve c;
  c.Freq = std::move(freq);
  c.Spl.assign(c.Freq.size(), db);
  c.Phase = std::vector<double>(c.Freq.size(), phase);
  return c;
}

TEST(Average, KnownValuesOfTwoCurves) {
  const struct {
    double a, b;
    AverageMethod method;
    double expected;
  } cases[] = {
      {3, -3, AverageMethod::Rms, 0.9629},  {3, -3, AverageMethod::Db, 0},  {3, -3, AverageMethod::Vector, 0.5081},
      {20, -20, AverageMethod::Rms, 16.99}, {20, -20, AverageMethod::Db, 0}, {20, -20, AverageMethod::Vector, 14.07},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(AverageMethodName(c.method) + " of " + std::to_string(c.a) + " and " + std::to_string(c.b));
    const AverageResult r = AverageCurves({Level(c.a, 30), Level(c.b, 30)}, c.method);
    ASSERT_EQ(r.curve.Spl.size(), 4u);
    for (double db : r.curve.Spl) EXPECT_NEAR(db, c.expected, 0.005);
    EXPECT_NEAR(r.curve.Spl[0], c.expected, c.expected > 10 ? 0.005 : 5e-5);
    EXPECT_NEAR(r.curve.Phase->at(0), c.method == AverageMethod::Vector ? 30.0 : 0.0, 1e-9);
    EXPECT_TRUE(r.regridded.empty());
  }
}

TEST(Average, IdenticalCurvesGiveThatCurve) {
  Curve c{{20, 50, 1000, 20000}, {70, 91.5, -3, 200}, std::vector<double>{10, -170, 90, 179}};
  for (AverageMethod m : {AverageMethod::Rms, AverageMethod::Db, AverageMethod::Vector}) {
    const AverageResult r = AverageCurves({c, c, c}, m);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(r.curve.Spl[i], c.Spl[i], 1e-9) << AverageMethodName(m);
    if (m == AverageMethod::Vector) {
      for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(r.curve.Phase->at(i), c.Phase->at(i), 1e-9);
    }
  }
}

TEST(Average, AlignmentShiftsEachToTheFirstsLevel) {
  Curve a = Level(80), b = Level(70);
  b.Spl[3] = 64;  // 800 Hz lies outside the alignment band
  const struct {
    LevelAlignment alignment;
    double offset;
  } cases[] = {
      {{LevelAlignment::Kind::Band, 100, 400, 0}, 10},
      {{LevelAlignment::Kind::At, 0, 0, 200}, 10},
      {{LevelAlignment::Kind::At, 0, 0, std::sqrt(400.0 * 800.0)}, 13},  // 67 dB halfway in log f
  };
  for (const auto& c : cases) {
    const AverageResult r = AverageCurves({a, b}, AverageMethod::Db, c.alignment);
    ASSERT_EQ(r.offsetsDb.size(), 2u);
    EXPECT_EQ(r.offsetsDb[0], 0);
    EXPECT_NEAR(r.offsetsDb[1], c.offset, 1e-9) << LevelAlignmentName(c.alignment);
    EXPECT_NEAR(r.curve.Spl[0], 80 - (10 - c.offset) / 2, 1e-9);
  }
  EXPECT_THROW(AverageCurves({a, b}, AverageMethod::Db, {LevelAlignment::Kind::Band, 1000, 2000, 0}), AverageError);
  EXPECT_THROW(AverageCurves({a, b}, AverageMethod::Db, {LevelAlignment::Kind::At, 0, 0, 50}), AverageError);
}

// The second curve's own points: 30 dB at 300 Hz, which the first's grid
// (200 and 400 Hz) would have read as about 20. A band reaching beyond the
// shared range is named by the part it spans.
TEST(Average, AlignmentReadsEachCurvesOwnPointsAndNamesTheBandUsed) {
  const Curve first = Level(80);
  Curve second = Level(0, 0, {100, 300, 800});
  second.Spl = {0, 30, 0};
  const struct {
    LevelAlignment alignment;
    double offset;
    double lo, hi;  // the band as applied
  } cases[] = {
      {{LevelAlignment::Kind::At, 0, 0, 300}, 50, 0, 0},
      {{LevelAlignment::Kind::Band, 50, 400, 0}, 80 - (0 + 30 * std::log(2.0) / std::log(3.0) +
                                                       30 * (1 - std::log(4.0 / 3) / std::log(8.0 / 3))) / 3,
       100, 400},
      {{LevelAlignment::Kind::Band, 150, 5000, 0}, 0, 150, 800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(LevelAlignmentName(c.alignment));
    const AverageResult r = AverageCurves({first, second}, AverageMethod::Db, c.alignment);
    EXPECT_EQ(r.alignment.loHz, c.lo);
    EXPECT_EQ(r.alignment.hiHz, c.hi);
    if (c.offset != 0) {
      EXPECT_NEAR(r.offsetsDb[1], c.offset, 1e-9);
    }
  }
}

// The second curve lies on other points and ends early: the average takes
// the first's points up to 600 Hz, the second's level straight in log f.
TEST(Average, OtherGridsAreInterpolatedOntoTheFirstsWithinTheCommonRange) {
  Curve first = Level(60, 0, {100, 200, 400, 800});
  Curve second = Level(0, 0, {50, 141, 600});
  second.Spl = {0, 10, 20};  // 10 dB per 141/50 and per 600/141
  for (AverageMethod m : {AverageMethod::Db, AverageMethod::Vector}) {
    const AverageResult r = AverageCurves({first, second}, m);
    EXPECT_EQ(r.curve.Freq, (std::vector<double>{100, 200, 400}));
    EXPECT_EQ(r.regridded, (std::vector<std::size_t>{1}));
    if (m != AverageMethod::Db) continue;
    const double at200 = 10 + 10 * std::log(200.0 / 141) / std::log(600.0 / 141);
    EXPECT_NEAR(r.curve.Spl[1], (60 + at200) / 2, 1e-9);
  }
  EXPECT_THROW(AverageCurves({first, Level(0, 0, {1000, 2000})}, AverageMethod::Rms), AverageError);
}

TEST(Average, RefusesWhatItCannotAverage) {
  Curve noPhase = Level(0);
  noPhase.Phase.reset();
  EXPECT_THROW(AverageCurves({}, AverageMethod::Rms), AverageError);
  try {
    AverageCurves({Level(0), noPhase}, AverageMethod::Vector);
    ADD_FAILURE();
  } catch (const AverageError& e) {
    EXPECT_STREQ(e.what(), "measurement 2 has no phase column, which the vector average needs");
  }
  EXPECT_NO_THROW(AverageCurves({Level(0), noPhase}, AverageMethod::Rms));
  // equal and opposite: what is left is rounding, far below either
  EXPECT_LT(AverageCurves({Level(6, 0), Level(6, 180)}, AverageMethod::Vector).curve.Spl[0], -200);
  // loud levels stay finite
  EXPECT_NEAR(AverageCurves({Level(990), Level(990)}, AverageMethod::Rms).curve.Spl[0], 990, 1e-9);
}

}  // namespace
}  // namespace kelvaran
