#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "measure/compute/Stats.h"
#include "measure/compute/WindowResults.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::WithPoints;

std::vector<double> Constant(std::size_t n, double v) { return std::vector<double>(n, v); }

TEST(WindowSelection, Table) {
  const std::vector<double> tens{30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140};
  const std::vector<double> around500{400, 490, 500.5, 507, 600, 700, 800, 900, 1000, 1100, 1200, 1300};
  const std::vector<double> descending{20000, 15000, 9000, 5000, 2000, 1000, 500, 200, 100, 50, 30, 20};
  const struct {
    const char* name;
    const std::vector<double>& freqs;
    std::int32_t low, high;
    std::int32_t first, last, count, status;
    const char* windowLines = nullptr;  // report lines 7 and 8, when checked
  } cases[] = {
      {"both limits inclusive", tens, 40, 130, 1, 10, 10, 0,
       "     Lo Frequency = 40 Hz\n     Hi Frequency = 130 Hz"},
      {"nine points", tens, 40, 120, 1, 9, 9, 2},
      {"limits between points", tens, 35, 135, 1, 10, 10, 0},
      {"every point", tens, 0, 10000, 0, 11, 12, 0},
      {"next point above the high limit: runs to the last point", around500, 500, 501, 2, 11, 10, 0,
       "     Lo Frequency = 500.5 Hz\n     Hi Frequency = 1300 Hz"},
      {"first point inside is the last point", tens, 140, 10000, 11, 11, 1, 2},
      {"no point at or above the low limit", tens, 141, 10000, -1, 11, 0, 2},
      {"high limit below the low limit", tens, 40, 20, 1, 11, 11, 0},
      {"descending: the first point opens the window", descending, 40, 10000, 0, 11, 12, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = WithPoints(c.freqs, Constant(c.freqs.size(), 80.0), {});
    m->LowFreqLimit = c.low;
    m->HighFreqLimit = c.high;
    EXPECT_EQ(CalculateStats(*m), c.status == 0);
    EXPECT_EQ(m->Status, c.status);
    EXPECT_EQ(m->StatsFirst, c.first);
    EXPECT_EQ(m->StatsLast, c.last);
    EXPECT_EQ(m->StatsCount, c.count);
    if (c.status == 0) {
      ASSERT_EQ(m->StatsLines.size(), 20u);
      if (c.windowLines) {
        EXPECT_EQ(m->StatsLines[6] + "\n" + m->StatsLines[7], c.windowLines);
      }
    } else {
      EXPECT_EQ(m->StatsLines, (TextList{"Error Log", " ", TooFewPointsLine}));
    }
  }
}

// Ten points inside the default window with known deviations, one loud point
// below it and one quiet point above it.
class KnownWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const double dev[] = {-7, 4, -2.5, 6, -0.25, 1.25, -1, 3, 0.5, -4};            // sums to 0
    const double smooth[] = {0.5, -1.25, 0.125, 1.0, -0.375, 0.875, -0.25, 1.125, -0.625, 0.75};
    std::vector<double> freqs{30, 100, 150, 200, 300, 400, 500, 600, 700, 800, 1000, 12000};
    std::vector<double> spl{200}, smoothSpl{0};
    for (int k = 0; k < 10; ++k) {
      spl.push_back(80 + dev[k]);
      smoothSpl.push_back(80 + dev[k] + smooth[k]);
    }
    spl.push_back(-50);
    smoothSpl.push_back(0);
    m = WithPoints(freqs, spl, smoothSpl);
    m->MeasurementFileName = test::NativePath("/home/u/rew exports/left speaker.txt");
  }
  std::unique_ptr<Measurement> m;
};

TEST_F(KnownWindow, Results) {
  ASSERT_TRUE(CalculateStats(*m));
  EXPECT_EQ(m->Status, 0);
  EXPECT_EQ(m->StatsFirst, 1);
  EXPECT_EQ(m->StatsLast, 10);
  EXPECT_EQ(m->StatsCount, 10);
  EXPECT_EQ(m->MeanSpl, 80.0);
  EXPECT_EQ(m->MaxSpl, 86.0);
  EXPECT_EQ(m->MinSpl, 73.0);
  EXPECT_EQ(m->AllMaxSpl, 200.0);
  EXPECT_EQ(m->AllMinSpl, -50.0);
  EXPECT_DOUBLE_EQ(m->MeanAbsDev, 2.95);
  EXPECT_EQ(m->MedianAbsDev, 3.0);  // upper middle, not the average 2.75
  EXPECT_EQ(m->Pct90AbsDev, 6.0);
  EXPECT_EQ(m->Pct99AbsDev, 7.0);
  EXPECT_EQ(m->SmoothMeanAbsDev, 0.6875);
  EXPECT_EQ(m->SmoothMedianAbsDev, 0.75);
  EXPECT_EQ(m->SmoothPct90AbsDev, 1.125);
  EXPECT_EQ(m->SmoothPct99AbsDev, 1.25);
  const double sortedDev[] = {0.25, 0.5, 1, 1.25, 2.5, 3, 4, 4, 6, 7};
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(m->AbsDev[j], sortedDev[j]) << j;
    EXPECT_EQ(m->SmoothAbsDev[j], 0.125 * (j + 1)) << j;
  }
}

TEST_F(KnownWindow, Report) {
  ASSERT_TRUE(CalculateStats(*m));
  EXPECT_EQ(m->StatsLines, test::Lines(R"(REW Exported Measurement Filename = left speaker.txt
Total Available Measurements = 12
Available Measurement Frequency Range:
     Lo Frequency = 30 Hz
     Hi Frequency = 12000 Hz
Stats Frequency Range:
     Lo Frequency = 100 Hz
     Hi Frequency = 1000 Hz
==== Flatness Stats ====
Mean SPL using 10 measurements = 80 dB
Max/Min Deviation (from Mean SPL) = +6 / -7 dB
Mean Absolute Deviation = 2.95 dB
Median Absolute Deviation = 3 dB
90th Percentile Absolute Deviation = 6 dB
99th Percentile Absolute Deviation = 7 dB
==== Smoothness Stats ====
Smoothed Mean Abs Deviation = 0.6875 dB
Smoothed Median Abs Deviation = 0.75 dB
Smoothed 90th Percentile Abs Deviation = 1.125 dB
Smoothed 99th Percentile Abs Deviation = 1.25 dB)"));
}

TEST_F(KnownWindow, FailedLimitChangeKeepsTheOldReportAndGoesInert) {
  ASSERT_TRUE(CalculateStats(*m));
  const TextList report = m->StatsLines;

  m->LowFreqLimit = 150;  // 150 .. 1000 Hz: nine points
  EXPECT_FALSE(CalculateStats(*m));
  EXPECT_EQ(m->Status, 2);
  TextList expected = report;
  expected.insert(expected.end(), {"Error Log", " ", TooFewPointsLine});
  EXPECT_EQ(m->StatsLines, expected);
  EXPECT_EQ(m->StatsFirst, 2);
  EXPECT_EQ(m->StatsLast, 10);
  EXPECT_EQ(m->StatsCount, 9);
  // Results of the last good run stay.
  EXPECT_EQ(m->MeanSpl, 80.0);
  EXPECT_EQ(m->MedianAbsDev, 3.0);
  EXPECT_EQ(m->SmoothPct99AbsDev, 1.25);

  m->LowFreqLimit = 40;  // a good window again, but nothing runs until the next import
  EXPECT_FALSE(CalculateStats(*m));
  EXPECT_EQ(m->Status, 2);
  EXPECT_EQ(m->StatsCount, 9);
  EXPECT_EQ(m->StatsLines, expected);
}

TEST_F(KnownWindow, NothingRunsAfterAFailedImport) {
  for (std::int32_t status : {1, 2}) {
    SCOPED_TRACE(status);
    m->Status = status;
    m->StatsLines = {"log"};
    EXPECT_FALSE(CalculateStats(*m));
    EXPECT_EQ(m->Status, status);
    EXPECT_EQ(m->StatsFirst, -1);
    EXPECT_EQ(m->StatsLines, TextList{"log"});
    ShowStats(*m);
    EXPECT_EQ(m->StatsLines, TextList{"log"});
  }
}

TEST(Recalculation, ResultsDependOnlyOnPointsAndLimits) {
  std::vector<double> freqs, spl, smooth;
  for (int k = 0; k < 200; ++k) {
    freqs.push_back(20.0 * std::pow(2.0, k / 20.0));
    spl.push_back(75.0 + 6.0 * std::sin(k * 0.37) + (k % 7) * 0.3);
    smooth.push_back(75.0 + 5.0 * std::sin(k * 0.37));
  }
  auto fresh = [&](std::int32_t low, std::int32_t high) {
    auto m = WithPoints(freqs, spl, smooth);
    m->LowFreqLimit = low;
    m->HighFreqLimit = high;
    EXPECT_TRUE(CalculateStats(*m));
    return m->StatsLines;
  };
  const TextList wide = fresh(40, 10000);
  const TextList narrow = fresh(1000, 2000);
  ASSERT_NE(wide, narrow);

  auto m = WithPoints(freqs, spl, smooth);
  ASSERT_TRUE(CalculateStats(*m));
  EXPECT_EQ(m->StatsLines, wide);
  m->LowFreqLimit = 1000;
  m->HighFreqLimit = 2000;
  ASSERT_TRUE(CalculateStats(*m));
  EXPECT_EQ(m->StatsLines, narrow);
  m->LowFreqLimit = 40;
  m->HighFreqLimit = 10000;
  ASSERT_TRUE(CalculateStats(*m));
  EXPECT_EQ(m->StatsLines, wide);
}

// Window size, then the median, 90th- and 99th-percentile indices.
struct PercentileCase {
  std::int32_t n, median, p90, p99;
};
const PercentileCase PercentileCases[] = {
    {10, 5, 8, 9},    {11, 5, 9, 10},   {16, 8, 14, 15},     {26, 13, 22, 25},
    {51, 25, 45, 50}, {100, 50, 89, 98}, {151, 75, 135, 148}, {2001, 1000, 1800, 1980},
};

TEST(PercentileIndex, Table) {
  for (const auto& c : PercentileCases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(PercentileIndex(c.n, 0.9), c.p90);
    EXPECT_EQ(PercentileIndex(c.n, 0.99), c.p99);
  }
}

// The exact product (n - 1) * 9/10 or * 99/100, rounded half to even.
std::int32_t ExactIndex(std::int32_t n, std::int64_t num, std::int64_t den) {
  const std::int64_t p = static_cast<std::int64_t>(n - 1) * num;
  std::int64_t q = p / den;
  const std::int64_t r = p % den;
  if (2 * r > den || (2 * r == den && q % 2 == 1)) ++q;
  return static_cast<std::int32_t>(q);
}

TEST(PercentileIndex, MatchesTheExactProductForEveryWindowSize) {
  for (std::int32_t n = 10; n <= MaxPoints; ++n) {
    ASSERT_EQ(PercentileIndex(n, 0.9), ExactIndex(n, 9, 10)) << n;
    ASSERT_EQ(PercentileIndex(n, 0.99), ExactIndex(n, 99, 100)) << n;
  }
}

// Smoothed deviations 0.25 * (n-1-k) in reverse order, so the k-th smallest is 0.25 k.
TEST(PercentileIndex, UsedByTheCalculation) {
  for (const auto& c : PercentileCases) {
    SCOPED_TRACE(c.n);
    std::vector<double> freqs, spl, smooth;
    for (int k = 0; k < c.n; ++k) {
      freqs.push_back(100 + k);
      spl.push_back(70);
      smooth.push_back(70 + ((k % 2) ? 0.25 : -0.25) * (c.n - 1 - k));
    }
    auto m = WithPoints(freqs, spl, smooth);
    ASSERT_TRUE(CalculateStats(*m));
    ASSERT_EQ(m->StatsCount, c.n);
    EXPECT_EQ(m->SmoothMedianAbsDev, 0.25 * c.median);
    EXPECT_EQ(m->SmoothPct90AbsDev, 0.25 * c.p90);
    EXPECT_EQ(m->SmoothPct99AbsDev, 0.25 * c.p99);
    EXPECT_EQ(m->MedianAbsDev, 0.0);
  }
}

TEST(SortAndMedian, OnlyTheFirstCountEntriesAreSorted) {
  PointArray values;
  values.fill(-1.0);  // would sort to the front if touched
  const double unsorted[] = {8, 2, 6, 4, 10, 0};
  std::copy(std::begin(unsorted), std::end(unsorted), values.begin());

  const struct {
    std::int32_t count;
    std::vector<double> front;
    double median;
  } cases[] = {
      {0, {8, 2, 6, 4, 10, 0}, 8},
      {1, {8, 2, 6, 4, 10, 0}, 8},
      {2, {2, 8, 6, 4, 10, 0}, 8},  // even counts: the upper middle, no averaging
      {3, {2, 6, 8, 4, 10, 0}, 6},
      {4, {2, 4, 6, 8, 10, 0}, 6},
      {6, {0, 2, 4, 6, 8, 10}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    PointArray sorted = values;
    SortAscending(sorted, c.count);
    for (std::size_t k = 0; k < c.front.size(); ++k) EXPECT_EQ(sorted[k], c.front[k]) << k;
    for (std::size_t k = c.front.size(); k < sorted.size(); ++k) ASSERT_EQ(sorted[k], -1.0) << k;

    PointArray v = values;
    EXPECT_EQ(MedianOf(v, c.count), c.median);
    EXPECT_EQ(v, sorted);  // the caller relies on the order left behind
  }
}

}  // namespace
}  // namespace kelvaran
