// Field metrics and the band table on small curves worked out by hand, and on
// the real exports when they are there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

#include "measure/compute/BandTable.h"
#include "platform/Errors.h"
#include "measure/compute/FieldMetrics.h"
#include "measure/render/ReportText.h"
#include "measure/Analysis.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::LogSpaced;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

FieldMetrics Metrics(const std::vector<double>& f, const std::vector<double>& l) { return ComputeFieldMetrics(f, l); }

// 90 dB at 1 kHz, falling 1 dB per octave.
std::vector<double> Tilt(const std::vector<double>& f) {
  std::vector<double> l;
  for (double x : f) l.push_back(90.0 - std::log2(x / 1000.0));
  return l;
}

// Third-octave points 20 Hz..10 kHz (300 Hz in place of 315); flat 80 dB from
// 100 Hz up, falling 12 dB/octave below: 80 Hz is 76.137 dB, 63 Hz 72.0 dB.
const std::vector<double> kRollOffHz = {20,  25,  31.5, 40,   50,   63,   80,   100,  125,  160,
                                        200, 250, 300,  400,  500,  630,  800,  1000, 1250, 1600,
                                        2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};
std::vector<double> RollOff() {
  std::vector<double> l;
  for (double f : kRollOffHz) l.push_back(f < 100 ? 80.0 - 12.0 * std::log2(100.0 / f) : 80.0);
  return l;
}

void ExpectNear(const std::optional<double>& actual, const std::optional<double>& expected, double tol,
                const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(actual.has_value(), expected.has_value());
  if (expected) {
    EXPECT_NEAR(*actual, *expected, tol);
  }
}

void ExpectSame(const FieldMetrics& a, const FieldMetrics& b) {
  ExpectNear(a.nbd_db, b.nbd_db, 1e-12, "nbd");
  ExpectNear(a.sm_r2, b.sm_r2, 1e-12, "sm");
  ExpectNear(a.slope_db_per_octave, b.slope_db_per_octave, 1e-12, "slope");
  ExpectNear(a.reference_level_db, b.reference_level_db, 1e-12, "reference");
  ExpectNear(a.reference_band_db, b.reference_band_db, 1e-12, "band");
  ExpectNear(a.f3_hz, b.f3_hz, 0.0, "f3");
  ExpectNear(a.f6_hz, b.f6_hz, 0.0, "f6");
}

TEST(FieldMetrics, FlatCurveIsPerfect) {
  const auto f = LogSpaced(20, 20000, 481);
  const auto m = Metrics(f, std::vector<double>(f.size(), 80.0));
  EXPECT_EQ(m.nbd_db, 0.0);
  EXPECT_EQ(m.sm_r2, 1.0);
  EXPECT_EQ(m.slope_db_per_octave, 0.0);
  EXPECT_EQ(m.reference_level_db, 80.0);
  EXPECT_EQ(m.reference_band_db, 0.0);
  EXPECT_EQ(m.f3_hz, 20.0);  // every point below 300 Hz is within the margin
  EXPECT_EQ(m.f6_hz, 20.0);
}

// Means of many 0.010 values are not exactly 0.010; the equal-level rule
// must see through that.
TEST(FieldMetrics, ConstantSmallLevelIsStraightAndLevel) {
  const auto f = LogSpaced(20, 20000, 957);
  const auto m = Metrics(f, std::vector<double>(f.size(), 0.010));
  EXPECT_EQ(m.sm_r2, 1.0);
  EXPECT_EQ(m.slope_db_per_octave, 0.0);
  EXPECT_EQ(m.nbd_db, 0.0);
  EXPECT_EQ(m.reference_level_db, 0.010);
  EXPECT_EQ(m.reference_band_db, 0.0);
}

// Within a half-octave band a 1 dB/octave line spans 0.5 dB, evenly on a log
// axis: the mean absolute deviation of a uniform spread of width w is w/4.
TEST(FieldMetrics, TiltIsAStraightLine) {
  const auto f = LogSpaced(20, 20000, 957);
  const auto m = Metrics(f, Tilt(f));
  EXPECT_NEAR(*m.slope_db_per_octave, -1.0, 1e-9);
  EXPECT_NEAR(*m.sm_r2, 1.0, 1e-12);
  EXPECT_NEAR(*m.nbd_db, 0.125, 0.003);
  EXPECT_EQ(m.f3_hz, 20.0);  // it rises toward the bass
}

// Levels alternate 81, 79: a band of n points has a mean absolute deviation of
// 1 (n even) or 1 - 1/n^2 (n odd); the best line is flat and explains nothing.
TEST(FieldMetrics, RippleScoresLowOnTheStraightLineFit) {
  const auto f = LogSpaced(20, 20000, 957);
  std::vector<double> l;
  for (std::size_t i = 0; i < f.size(); ++i) l.push_back(i % 2 ? 79.0 : 81.0);
  const auto m = Metrics(f, l);
  EXPECT_GE(*m.nbd_db, 1.0 - 1.0 / (40.0 * 40.0));
  EXPECT_LE(*m.nbd_db, 1.0);
  EXPECT_LT(*m.sm_r2, 0.01);
  EXPECT_NEAR(*m.slope_db_per_octave, 0.0, 0.01);
  EXPECT_NEAR(*m.reference_level_db, 80.0, 0.01);
  EXPECT_NEAR(*m.reference_band_db, 1.0, 0.01);
}

TEST(FieldMetrics, F3AndF6AreTheFirstPointsWithinTheMargin) {
  const struct {
    const char* name;
    double at25Hz;  // NaN keeps the roll-off
    double below100;  // added to every level under 100 Hz
    std::optional<double> f3, f6;
  } cases[] = {
      {"roll-off", NaN, 0.0, 100.0, 80.0},
      // A bump near the bottom is found first, whatever follows it.
      {"early bump", 78.5, 0.0, 25.0, 25.0},
      {"bump within 6 dB only", 75.0, 0.0, 100.0, 25.0},
      // 100 Hz itself is 80 dB; below it nothing reaches 74 dB.
      {"deep roll-off", NaN, -20.0, 100.0, 100.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = RollOff();
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (kRollOffHz[i] < 100) l[i] += c.below100;
      if (kRollOffHz[i] == 25 && !std::isnan(c.at25Hz)) l[i] = c.at25Hz;
    }
    const auto m = Metrics(kRollOffHz, l);
    EXPECT_EQ(m.reference_level_db, 80.0);
    EXPECT_EQ(m.f3_hz, c.f3);
    EXPECT_EQ(m.f6_hz, c.f6);
  }
}

// 300 and 5000 Hz are in the reference range, 299 and 5001 Hz are not; only
// points strictly below 300 Hz can be F3/F6.
TEST(FieldMetrics, ReferenceRangeBounds) {
  const auto m = Metrics({299, 300, 1000, 5000, 5001}, {100, 70, 80, 84, 0});
  EXPECT_EQ(m.reference_level_db, 78.0);
  EXPECT_EQ(m.reference_band_db, 8.0);  // max(84 - 78, 78 - 70)
  EXPECT_EQ(m.f3_hz, 299.0);

  const auto none = Metrics({100, 200, 300, 1000}, {60, 60, 80, 80});
  EXPECT_EQ(none.f3_hz, std::nullopt);
  EXPECT_EQ(none.f6_hz, std::nullopt);

  const auto from300 = Metrics({300, 1000}, {80, 80});
  EXPECT_EQ(from300.reference_level_db, 80.0);
  EXPECT_EQ(from300.f3_hz, std::nullopt);
}

TEST(FieldMetrics, FileStartingAbove300Hz) {
  const auto f = LogSpaced(302, 20000, 582);
  const auto m = Metrics(f, Tilt(f));
  EXPECT_NEAR(*m.slope_db_per_octave, -1.0, 1e-9);
  EXPECT_TRUE(m.reference_level_db.has_value());
  EXPECT_EQ(m.f3_hz, std::nullopt);
  EXPECT_EQ(m.f6_hz, std::nullopt);
  // The lowest band (centre 322.5 Hz) only holds 302..383.5 Hz, 0.345 octave:
  // (10 * 0.125 + 0.345 / 4) / 11.
  EXPECT_NEAR(*m.nbd_db, 0.1215, 0.003);
}

TEST(FieldMetrics, FileStartingAbove6kHz) {
  const auto f = LogSpaced(6500, 20000, 156);
  const auto m = Metrics(f, Tilt(f));
  EXPECT_NEAR(*m.slope_db_per_octave, -1.0, 1e-9);
  EXPECT_NEAR(*m.sm_r2, 1.0, 1e-12);
  EXPECT_TRUE(m.nbd_db.has_value());
  EXPECT_EQ(m.reference_level_db, std::nullopt);
  EXPECT_EQ(m.reference_band_db, std::nullopt);
  EXPECT_EQ(m.f3_hz, std::nullopt);
  EXPECT_EQ(m.f6_hz, std::nullopt);
}

TEST(FieldMetrics, NbdBandsAreChosenByCentre) {
  const struct {
    double lowestHz;
    std::size_t count;
    double firstCentre, firstLo, lastHi;
  } cases[] = {
      {20, 14, 114.02, 95.88, 12272.6},  // centres 1290 * 2^(k/2), k = -7..6
      {114, 14, 114.02, 95.88, 12272.6},
      {115, 13, 161.25, 135.59, 12272.6},
      {302, 11, 322.50, 271.19, 12272.6},
      {6500, 2, 7297.34, 6136.3, 12272.6},
      {10321, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lowestHz);
    const auto bands = NbdBands(c.lowestHz);
    ASSERT_EQ(bands.size(), c.count);
    if (bands.empty()) continue;
    EXPECT_NEAR(bands.front().centreHz, c.firstCentre, 0.01);
    EXPECT_NEAR(bands.front().loHz, c.firstLo, 0.01);
    EXPECT_NEAR(bands.back().hiHz, c.lastHi, 0.1);
  }
}

TEST(FieldMetrics, NbdAveragesOnlyUsedBandsHoldingPoints) {
  // 1200/1300 Hz share the 1290 Hz band (deviation 1), 1800/1900 Hz the
  // 1824 Hz band (0); the bands above hold nothing and do not count.
  EXPECT_EQ(Metrics({1200, 1300, 1800, 1900}, {79, 81, 80, 80}).nbd_db, 0.5);

  // Wild levels below 95.88 Hz and above 12272.6 Hz lie outside every band.
  auto f = LogSpaced(20, 20000, 481);
  std::vector<double> l;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const bool outside = f[i] < 95.8 || f[i] > 12273.0;
    l.push_back(outside ? (i % 2 ? 60.0 : 100.0) : 80.0);
  }
  EXPECT_EQ(Metrics(f, l).nbd_db, 0.0);
}

TEST(FieldMetrics, NothingToMeasureGivesEmptyFigures) {
  const struct {
    const char* name;
    std::vector<double> f, l;
  } cases[] = {
      {"empty", {}, {}},
      {"only unusable points", {0, -20, NaN, 1000, Inf}, {80, 80, 80, NaN, 80}},
      {"only below 95 Hz", {20, 40, 90}, {70, 75, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = Metrics(c.f, c.l);
    ExpectSame(m, FieldMetrics{});
  }

  // One point: a perfect line through one frequency, with no slope.
  const auto one = Metrics({1000}, {80});
  EXPECT_EQ(one.sm_r2, 1.0);
  EXPECT_EQ(one.slope_db_per_octave, std::nullopt);
  EXPECT_EQ(one.nbd_db, std::nullopt);  // its band, centre 912 Hz, starts below the data
  EXPECT_EQ(one.reference_level_db, 80.0);
  EXPECT_EQ(one.f3_hz, std::nullopt);

  // Repeats of one frequency with different levels: still one frequency.
  const auto repeated = Metrics({1000, 1000, 1000}, {70, 80, 90});
  EXPECT_EQ(repeated.sm_r2, 1.0);
  EXPECT_EQ(repeated.slope_db_per_octave, std::nullopt);

  const std::vector<double> two{1, 2}, three{1, 2, 3};
  EXPECT_THROW(ComputeFieldMetrics(two, three), ArgumentError);
}

// Levels so large their sums overflow, or so small their squares vanish:
// every figure is a finite number or missing, never inf or NaN.
TEST(FieldMetrics, ExtremeLevelsGiveNoInfOrNaN) {
  const auto f = LogSpaced(20, 20000, 200);
  const struct {
    const char* name;
    double a, b;  // levels alternate a, b
  } cases[] = {
      {"huge", 1e308, 1e308},
      {"huge alternating", 1e308, -1e308},
      {"tiny alternating", 1e-320, 0.0},
      {"huge and normal", 1e308, 80.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> l;
    for (std::size_t i = 0; i < f.size(); ++i) l.push_back(i % 2 ? c.b : c.a);
    const auto m = Metrics(f, l);
    for (const auto& v : {m.nbd_db, m.sm_r2, m.slope_db_per_octave, m.reference_level_db, m.reference_band_db,
                          m.f3_hz, m.f6_hz}) {
      EXPECT_TRUE(!v || std::isfinite(*v)) << *v;
    }
    EXPECT_TRUE(!m.sm_r2 || (*m.sm_r2 >= 0.0 && *m.sm_r2 <= 1.0)) << *m.sm_r2;
    for (const auto& row : ComputeBandTable(f, l, 3, 20, 20000).rows) {
      for (const auto& v : {row.meanDb, row.maxAboveDb, row.maxBelowDb, row.meanAbsDevDb}) {
        EXPECT_TRUE(!v || std::isfinite(*v)) << *v;
      }
    }
  }
}

// Unusable points are dropped and the rest read in frequency order, so a
// reversed or polluted file gives the clean file's figures.
TEST(FieldMetrics, OddDataGivesTheCleanFigures) {
  const auto clean = Metrics(kRollOffHz, RollOff());
  auto f = kRollOffHz;
  auto l = RollOff();

  std::reverse(f.begin(), f.end());
  std::reverse(l.begin(), l.end());
  ExpectSame(Metrics(f, l), clean);

  const std::vector<std::pair<double, double>> junk = {{NaN, 80}, {0, 80}, {-50, 200}, {60, NaN}, {1000, -Inf}, {Inf, 1}};
  for (const auto& [jf, jl] : junk) {
    f.insert(f.begin() + 5, jf);
    l.insert(l.begin() + 5, jl);
  }
  ExpectSame(Metrics(f, l), clean);
}

TEST(FieldMetrics, TextLines) {
  FieldMetrics m;
  m.nbd_db = 1.23456;
  m.sm_r2 = 0.876543;
  m.slope_db_per_octave = -0.5;
  m.reference_level_db = 85.25;
  m.reference_band_db = 2.5;
  m.f3_hz = 45.5;
  EXPECT_EQ(FieldMetricsLines(m, ','), (std::vector<std::string>{
                                           "==== Field Metrics ====",
                                           "NBD, narrow-band deviation (100-12000 Hz) = 1,2346 dB",
                                           "SM, straight-line fit r^2 (100-16000 Hz) = 0,87654",
                                           "Slope, straight-line fit (100-12000 Hz) = -0,5 dB/octave",
                                           "Reference Level (300-5000 Hz) = 85,25 dB",
                                           "Reference Band = +/- 2,5 dB",
                                           "F3, lowest frequency reaching reference - 3 dB = 45,5 Hz",
                                           "F6, lowest frequency reaching reference - 6 dB = n/a",
                                       }));
  const auto empty = FieldMetricsLines(FieldMetrics{}, '.');
  EXPECT_EQ(empty[5], "Reference Band = n/a");
  EXPECT_EQ(empty[1], "NBD, narrow-band deviation (100-12000 Hz) = n/a");
}

std::vector<double> Centres(const BandTable& t) {
  std::vector<double> c;
  for (const auto& r : t.rows) c.push_back(r.centreHz);
  return c;
}

TEST(BandTable, CentresInsideTheWindow) {
  const std::vector<double> none;
  // N = 3 over 100..1000 Hz: 1000 * 2^(k/3), k = -9..0 (k = -10 is 99.21 Hz).
  const auto thirds = Centres(ComputeBandTable(none, none, 3, 100, 1000));
  const std::vector<double> expected{125, 157.49, 198.43, 250, 314.98, 396.85, 500, 629.96, 793.70, 1000};
  ASSERT_EQ(thirds.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(thirds[i], expected[i], 0.01) << i;

  const struct {
    int n;
    double low, high;
    std::size_t count;
    double first, last;
  } cases[] = {
      {1, 20, 20000, 10, 31.25, 16000},
      {3, 20, 20000, 29, 24.803, 16000},
      {6, 20, 20000, 59, 22.097, 17959},
      {1, 1000, 1000, 1, 1000, 1000},  // both bounds inclusive
      {1, 1001, 1999, 0, 0, 0},
      {3, 2000, 1000, 0, 0, 0},  // reversed window
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.low << ".." << c.high);
    const auto t = ComputeBandTable(none, none, c.n, c.low, c.high);
    EXPECT_EQ(t.bandsPerOctave, c.n);
    ASSERT_EQ(t.rows.size(), c.count);
    if (t.rows.empty()) continue;
    EXPECT_NEAR(t.rows.front().centreHz, c.first, 0.001 * c.first);
    EXPECT_NEAR(t.rows.back().centreHz, c.last, 0.001 * c.last);
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
      const auto& r = t.rows[i];
      EXPECT_NEAR(r.loHz, r.centreHz * std::exp2(-0.5 / c.n), 1e-9 * r.centreHz);
      EXPECT_NEAR(r.hiHz, r.centreHz * std::exp2(0.5 / c.n), 1e-9 * r.centreHz);
      if (i > 0) {
        EXPECT_EQ(r.loHz, t.rows[i - 1].hiHz);  // no gap, no overlap
      }
    }
  }
}

// Octave bands at 500, 1000, 2000 Hz: nothing in the first; 1, 2, 6 dB in
// the second (its lo edge included); the second's hi edge goes to the third.
TEST(BandTable, MembershipAndFigures) {
  const std::vector<double> none;
  const auto edges = ComputeBandTable(none, none, 1, 500, 2000);
  ASSERT_EQ(edges.rows.size(), 3u);
  const double lo = edges.rows[1].loHz, hi = edges.rows[1].hiHz;

  // The last two points are unusable and count nowhere.
  const std::vector<double> f{lo, 1000, std::nextafter(hi, 0.0), hi, 1100, -1200};
  const std::vector<double> l{1, 2, 6, 90, NaN, 80};
  const auto t = ComputeBandTable(f, l, 1, 500, 2000);

  EXPECT_EQ(t.rows[0].count, 0);
  EXPECT_EQ(t.rows[0].meanDb, std::nullopt);
  EXPECT_EQ(t.rows[0].meanAbsDevDb, std::nullopt);

  const auto& mid = t.rows[1];
  EXPECT_EQ(mid.count, 3);
  EXPECT_EQ(mid.meanDb, 3.0);
  EXPECT_EQ(mid.maxAboveDb, 3.0);
  EXPECT_EQ(mid.maxBelowDb, 2.0);
  EXPECT_EQ(mid.meanAbsDevDb, 2.0);  // (2 + 1 + 3) / 3

  const auto& top = t.rows[2];
  EXPECT_EQ(top.count, 1);
  EXPECT_EQ(top.meanDb, 90.0);
  EXPECT_EQ(top.maxAboveDb, 0.0);
  EXPECT_EQ(top.meanAbsDevDb, 0.0);
}

TEST(BandTable, RejectsBadArguments) {
  const std::vector<double> none, one{1.0};
  for (int n : {0, 2, 4, 12, 24, -3}) {
    EXPECT_THROW(ComputeBandTable(none, none, n, 20, 20000), ArgumentError) << n;
  }
  for (double bad : {0.0, -20.0, NaN, Inf}) {
    EXPECT_THROW(ComputeBandTable(none, none, 3, bad, 20000), ArgumentError) << bad;
    EXPECT_THROW(ComputeBandTable(none, none, 3, 20, bad), ArgumentError) << bad;
  }
  EXPECT_THROW(ComputeBandTable(one, none, 3, 20, 20000), ArgumentError);
}

// Every importable real export gives finite figures in their natural ranges.
TEST(FieldMetrics, RealExports) {
  if (!test::HaveSamples()) GTEST_SKIP() << "no shared samples at " << test::SamplesDir();
  int measured = 0;
  for (const auto& entry : std::filesystem::directory_iterator(test::SamplesDir())) {
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const Analysis a = Analyse(entry.path().string(), test::ReadBytes(entry.path()), AnalysisOptions{});
    // A failure is beyond the program's capacity; covered by the import tests.
    if (!a.FirstResults()) continue;
    ++measured;
    const WindowResults& r = *a.FirstResults();
    const std::span<const double> f = a.Points().Frequencies(), l = a.Points().Levels();
    const auto fm = ComputeFieldMetrics(f, l);
    ASSERT_TRUE(fm.nbd_db && fm.sm_r2 && fm.slope_db_per_octave);
    EXPECT_GE(*fm.nbd_db, 0.0);
    EXPECT_LT(*fm.nbd_db, r.AllMaxSpl - r.AllMinSpl + 1e-9);
    EXPECT_GE(*fm.sm_r2, 0.0);
    EXPECT_LE(*fm.sm_r2, 1.0);
    EXPECT_LT(std::fabs(*fm.slope_db_per_octave), 20.0);
    ASSERT_TRUE(fm.reference_level_db);
    EXPECT_GE(*fm.reference_level_db, r.AllMinSpl);
    EXPECT_LE(*fm.reference_level_db, r.AllMaxSpl);
    EXPECT_GE(*fm.reference_band_db, 0.0);
    if (fm.f3_hz) {
      EXPECT_GE(*fm.f3_hz, f.front());
      EXPECT_LT(*fm.f3_hz, 300.0);
      ASSERT_TRUE(fm.f6_hz);
      EXPECT_LE(*fm.f6_hz, *fm.f3_hz);  // a wider margin is met no later
    }
    if (f.front() >= 300.0) {
      EXPECT_FALSE(fm.f3_hz);
    }
  }
  EXPECT_GT(measured, 0);
}

}  // namespace
}  // namespace kelvaran
