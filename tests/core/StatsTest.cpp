/*
 * Checks which points a pair of frequency limits selects from a measurement, and the flatness and
 * smoothness figures and report lines computed over them. Points arrive by two routes: Opened
 * sends them as export text through a session, which builds its own reference curve, while
 * WithPoints takes a hand-made reference so that the expected figures are known exactly. A window
 * needs ten points. With fewer, the session goes to status 2, keeps its last figures and report,
 * and stops recalculating. The percentile ranks are checked against integer arithmetic first, then
 * through the whole calculation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>

#include "measure/Analysis.h"
#include "measure/compute/WindowResults.h"
#include "measure/render/ReportText.h"
#include "session/Session.h"
#include "SessionSupport.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::WithPoints;

std::vector<double> Constant(std::size_t n, double v) { return std::vector<double>(n, v); }

// A session that opened these points as a REW export.
std::unique_ptr<MeasurementSession> Opened(const std::vector<double>& freqs, const std::vector<double>& spls,
                                           const std::string& path = "m.txt") {
  auto session = test::NewSession();
  // The points go through text and the session's import, so the tests below cover what a user's
  // file would give, not a curve put in place directly.
  const TextList lines = test::Lines(test::ExportText(test::PointsOf(freqs, spls)));
  session->OpenLines(path, lines, lines);
  return session;
}

// The window opens at the first point at or above the low limit and ends before the first later
// point above the high limit. If the very next point is already above it, the window runs to the
// end of the curve: with limits 500 and 501, 500.5 opens at index 2, 507 is too high, and the
// window becomes 2 to 11, ten points.
TEST(WindowSelection, Table) {
  const std::vector<double> tens{30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140};
  const std::vector<double> around500{400, 490, 500.5, 507, 600, 700, 800, 900, 1000, 1100, 1200, 1300};
  const std::vector<double> descending{20000, 15000, 9000, 5000, 2000, 1000, 500, 200, 100, 50, 30, 20};
  const struct {
    const char* name;
    const std::vector<double>& freqs;
    // Expected window as zero-based indices. Count is not always last - first + 1: when no point
    // reaches the low limit, first is -1, last is still 11 and count is 0.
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
    auto session = Opened(c.freqs, Constant(c.freqs.size(), 80.0));
    // A report has to exist before the limits move, because the refused rows expect it to be kept
    // with the error lines added below.
    ASSERT_TRUE(session->HasResults());  // the default window
    const TextList before = session->StatsLines();
    EXPECT_EQ(session->SetLimits(c.low, c.high).Repaint, c.status == 0);
    EXPECT_EQ(session->Status(), c.status);
    // Read for refused rows as well: the window's place is updated even when it holds too few
    // points to calculate.
    const PointWindow& w = session->Figures().Window;
    EXPECT_EQ(w.First, c.first);
    EXPECT_EQ(w.Last, c.last);
    EXPECT_EQ(w.Count, c.count);
    const TextList& lines = session->StatsLines();
    if (c.status == 0) {
      ASSERT_EQ(lines.size(), 20u);
      if (c.windowLines) {
        EXPECT_EQ(lines[6] + "\n" + lines[7], c.windowLines);
      }
    } else {
      TextList expected = before;
      expected.insert(expected.end(), {"Error Log", " ", TooFewPointsLine});
      EXPECT_EQ(lines, expected);
    }
  }
}

// Ten points inside the default window with known deviations, one loud point
// below it and one quiet point above it.
class KnownWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Binary fractions, so sums and differences around 80 are exact and most results can be
    // compared with EXPECT_EQ. With a sum of 0 the mean stays at exactly 80.
    const double dev[] = {-7, 4, -2.5, 6, -0.25, 1.25, -1, 3, 0.5, -4};            // sums to 0
    const double smooth[] = {0.5, -1.25, 0.125, 1.0, -0.375, 0.875, -0.25, 1.125, -0.625, 0.75};
    std::vector<double> freqs{30, 100, 150, 200, 300, 400, 500, 600, 700, 800, 1000, 12000};
    // The outer points, 200 dB at 30 Hz and -50 dB at 12000 Hz, lie outside the default limits.
    // They may show only in the extremes of the whole curve; in the window they would shift the
    // mean and every deviation.
    std::vector<double> spl{200}, smoothSpl{0};
    for (int k = 0; k < 10; ++k) {
      spl.push_back(80 + dev[k]);
      // The reference is the SPL plus smooth[k], so the smoothness deviations are the absolute
      // values of smooth: 0.125 to 1.25 in steps of 0.125, with mean 6.875 / 10 = 0.6875.
      smoothSpl.push_back(80 + dev[k] + smooth[k]);
    }
    spl.push_back(-50);
    smoothSpl.push_back(0);
    a = WithPoints(freqs, spl, smoothSpl);
    path = test::NativePath("/home/u/rew exports/left speaker.txt");
  }
  Analysis a;
  std::string path;
};

TEST_F(KnownWindow, Results) {
  const WindowReport report = ComputeWindow(a, WindowRequest{});
  ASSERT_TRUE(report.Results);
  EXPECT_FALSE(report.Failure);
  const WindowResults& r = *report.Results;
  EXPECT_EQ(r.Window.First, 1);
  EXPECT_EQ(r.Window.Last, 10);
  EXPECT_EQ(r.Window.Count, 10);
  EXPECT_EQ(report.FirstHz, 100.0);
  EXPECT_EQ(report.LastHz, 1000.0);
  EXPECT_EQ(r.Flatness.MeanSpl, 80.0);
  EXPECT_EQ(r.Flatness.MaxSpl, 86.0);
  EXPECT_EQ(r.Flatness.MinSpl, 73.0);
  EXPECT_EQ(r.AllMaxSpl, 200.0);
  EXPECT_EQ(r.AllMinSpl, -50.0);
  // The absolute deviations sum to 29.5, and 2.95 has no exact binary form, hence the tolerant
  // comparison here alone.
  EXPECT_DOUBLE_EQ(r.Flatness.MeanAbsDev, 2.95);
  EXPECT_EQ(r.Flatness.MedianAbsDev, 3.0);  // upper middle, not the average 2.75
  // Rank 9 * 0.9 = 8.1 rounds to index 8, which holds 6 in the sorted deviations; 9 * 0.99 = 8.91
  // rounds to index 9, which holds 7.
  EXPECT_EQ(r.Flatness.Pct90AbsDev, 6.0);
  EXPECT_EQ(r.Flatness.Pct99AbsDev, 7.0);
  EXPECT_EQ(r.Smoothness.MeanAbsDev, 0.6875);
  EXPECT_EQ(r.Smoothness.MedianAbsDev, 0.75);
  EXPECT_EQ(r.Smoothness.Pct90AbsDev, 1.125);
  EXPECT_EQ(r.Smoothness.Pct99AbsDev, 1.25);

  // The two buffers are filled by the call and come back sorted ascending, one entry for each
  // point of the window.
  std::vector<double> absDev(10), smoothAbsDev(10);
  const Curve& c = a.Points();
  ComputeWindowResults(c.Freq, c.Spl, a.Reference, r.Window, 40, 10000, absDev, smoothAbsDev);
  const double sortedDev[] = {0.25, 0.5, 1, 1.25, 2.5, 3, 4, 4, 6, 7};
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(absDev[j], sortedDev[j]) << j;
    EXPECT_EQ(smoothAbsDev[j], 0.125 * (j + 1)) << j;
  }
}

TEST_F(KnownWindow, Report) {
  const WindowReport report = ComputeWindow(a, WindowRequest{});
  ASSERT_TRUE(report.Results);
  EXPECT_EQ(ReportLines(path, *report.Results, '.'), test::Lines(R"(REW Exported Measurement Filename = left speaker.txt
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

// The session's figures are computed into the last window's: a window too
// small changes only where it lies.
TEST_F(KnownWindow, ATooSmallWindowKeepsTheLastFigures) {
  // The caller owns these figures, and both calls write into them. The second fails after moving
  // Window, so the struct then pairs the new place with the statistics of the old one.
  WindowResults figures;
  ASSERT_TRUE(ComputeWindow(a, WindowRequest{}, &figures).Results);
  const WindowReport small = ComputeWindow(a, WindowRequest{WindowRule::Limits, 150, 10000}, &figures);  // nine points
  EXPECT_FALSE(small.Results);
  EXPECT_TRUE(small.TooFewPoints());
  EXPECT_EQ(figures.Window.First, 2);
  EXPECT_EQ(figures.Window.Last, 10);
  EXPECT_EQ(figures.Window.Count, 9);
  EXPECT_EQ(figures.Flatness.MeanSpl, 80.0);
  EXPECT_EQ(figures.Flatness.MedianAbsDev, 3.0);
  EXPECT_EQ(figures.Smoothness.Pct99AbsDev, 1.25);
  // Still the limit of the successful run, not the 150 just asked for.
  EXPECT_EQ(figures.LowLimit, 40);
}

// The same points opened as a file, with the session's own reference curve.
TEST_F(KnownWindow, FailedLimitChangeKeepsTheOldReportAndGoesInert) {
  auto session = Opened(a.Points().Freq, a.Points().Spl, path);
  ASSERT_TRUE(session->HasResults());
  const TextList report = session->StatsLines();
  // A copy, since the session's own figures change with the next SetLimits.
  const WindowResults good = session->Figures();
  EXPECT_EQ(good.Flatness.MeanSpl, 80.0);
  EXPECT_EQ(good.Flatness.MedianAbsDev, 3.0);

  EXPECT_FALSE(session->SetLimits(150, 10000).Repaint);  // 150 .. 1000 Hz: nine points
  EXPECT_EQ(session->Status(), 2);
  TextList expected = report;
  expected.insert(expected.end(), {"Error Log", " ", TooFewPointsLine});
  EXPECT_EQ(session->StatsLines(), expected);
  EXPECT_EQ(session->Figures().Window.First, 2);
  EXPECT_EQ(session->Figures().Window.Last, 10);
  EXPECT_EQ(session->Figures().Window.Count, 9);
  // Results of the last good run stay.
  EXPECT_EQ(session->Figures().Flatness.MeanSpl, 80.0);
  EXPECT_EQ(session->Figures().Flatness.MedianAbsDev, 3.0);
  // Compared with the earlier run and not with 1.25, because this session smoothed its own
  // reference curve instead of taking the fixture's.
  EXPECT_EQ(session->Figures().Smoothness.Pct99AbsDev, good.Smoothness.Pct99AbsDev);
  // Results() is empty after a refusal, while Figures() still hands out the old numbers; code that
  // needs valid figures has to tell the two apart.
  EXPECT_FALSE(session->Results());

  // A good window again, but nothing runs until the next open.
  EXPECT_FALSE(session->SetLimits(40, 10000).Repaint);
  EXPECT_EQ(session->Status(), 2);
  EXPECT_EQ(session->Figures().Window.Count, 9);
  EXPECT_EQ(session->StatsLines(), expected);
}

TEST(FailedImport, NothingRunsAfterIt) {
  const struct {
    const char* name;
    TextList lines;
    std::int32_t status;
  } cases[] = {
      {"empty file", {}, StatusEmptyFile},
      {"too few points", {"* h", "100 80 0", "200 80 0"}, StatusTooFewPoints},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = test::NewSession();
    session->OpenLines("m.txt", c.lines, c.lines);
    ASSERT_EQ(session->Status(), c.status);
    const TextList log = session->StatsLines();
    // All three commands run while the list is being built, before the first check in the body.
    for (const CommandResult& r : {session->SetLimits(40, 10000), session->SetLowLimitFromLine(1),
                                   session->SetHighLimitFromLine(2)}) {
      EXPECT_FALSE(r.Repaint);
      EXPECT_FALSE(r.Error);
    }
    EXPECT_EQ(session->Status(), c.status);
    // No window was ever placed, so First is still -1.
    EXPECT_EQ(session->Figures().Window.First, -1);
    EXPECT_EQ(session->StatsLines(), log);
    EXPECT_FALSE(session->ClipboardText());
  }
}

TEST(Recalculation, ResultsDependOnlyOnPointsAndLimits) {
  std::vector<double> freqs, spl, smooth;
  for (int k = 0; k < 200; ++k) {
    // Twenty points per octave from 20 Hz: the wide limits hold 160 points, the narrow ones 20, so
    // both are well above the minimum of ten.
    freqs.push_back(20.0 * std::pow(2.0, k / 20.0));
    spl.push_back(75.0 + 6.0 * std::sin(k * 0.37) + (k % 7) * 0.3);
    smooth.push_back(75.0 + 5.0 * std::sin(k * 0.37));
  }
  // Straight from the analysis, each window on its own.
  const Analysis a = WithPoints(freqs, spl, smooth);
  auto fresh = [&](std::int32_t low, std::int32_t high) {
    const WindowReport w = ComputeWindow(a, WindowRequest{WindowRule::Limits, low, high});
    // EXPECT and an empty list, because ASSERT returns without a value and cannot be used in a
    // lambda that returns one.
    EXPECT_TRUE(w.Results);
    return w.Results ? ReportLines("m.txt", *w.Results, '.') : TextList{};
  };
  const TextList wide = fresh(40, 10000);
  const TextList narrow = fresh(1000, 2000);
  // If the two reports were equal, the comparisons below would pass even when a change of limits
  // did nothing.
  ASSERT_NE(wide, narrow);

  // As the session moves its limits: each window computed into the last one's figures.
  WindowResults figures;
  // Wide, narrow, then wide again: shrinking and growing would each reveal values left over from
  // the window before.
  for (const auto& [low, high, expected] : {std::tuple{40, 10000, &wide}, std::tuple{1000, 2000, &narrow},
                                            std::tuple{40, 10000, &wide}}) {
    SCOPED_TRACE(low);
    ASSERT_TRUE(ComputeWindow(a, WindowRequest{WindowRule::Limits, low, high}, &figures).Results);
    EXPECT_EQ(ReportLines("m.txt", figures, '.'), *expected);
  }

  // And the session itself, over the same points with its own reference curve.
  auto opened = [&](std::int32_t low, std::int32_t high) {
    auto session = Opened(freqs, spl);
    // Opening already calculates the default window of 40 to 10000, so limits are set only when
    // they differ.
    if (low != 40 || high != 10000) {
      EXPECT_TRUE(session->SetLimits(low, high).Repaint);
    }
    return session->StatsLines();
  };
  const TextList openedWide = opened(40, 10000);
  const TextList openedNarrow = opened(1000, 2000);
  auto session = Opened(freqs, spl);
  EXPECT_EQ(session->StatsLines(), openedWide);
  session->SetLimits(1000, 2000);
  EXPECT_EQ(session->StatsLines(), openedNarrow);
  session->SetLimits(40, 10000);
  EXPECT_EQ(session->StatsLines(), openedWide);
}

// Window size, then the median, 90th- and 99th-percentile indices.
struct PercentileCase {
  // Zero-based indices into the ascending deviations. The median is n / 2 in integer division, the
  // upper middle for even n: 10 gives 5.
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
  // Doubling the remainder compares it with one half without leaving integers. For n = 16, p = 135
  // gives q = 13 and r = 5, a tie with q odd, so 14; for n = 26, p = 225 gives q = 22 and the tie
  // stays at 22.
  if (2 * r > den || (2 * r == den && q % 2 == 1)) ++q;
  return static_cast<std::int32_t>(q);
}

TEST(PercentileIndex, MatchesTheExactProductForEveryWindowSize) {
  // Neither 0.9 nor 0.99 is exact in binary, so a floating-point product could fall on the wrong
  // side of a half at some sizes. Trying each size from the smallest window to the largest curve
  // leaves no such case out.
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
      // The signs alternate, so the expected order comes out only if absolute values are taken
      // before sorting.
      smooth.push_back(70 + ((k % 2) ? 0.25 : -0.25) * (c.n - 1 - k));
    }
    const WindowReport w = ComputeWindow(WithPoints(freqs, spl, smooth), WindowRequest{});
    ASSERT_TRUE(w.Results);
    const WindowResults& r = *w.Results;
    ASSERT_EQ(r.Window.Count, c.n);
    EXPECT_EQ(r.Smoothness.MedianAbsDev, 0.25 * c.median);
    EXPECT_EQ(r.Smoothness.Pct90AbsDev, 0.25 * c.p90);
    EXPECT_EQ(r.Smoothness.Pct99AbsDev, 0.25 * c.p99);
    EXPECT_EQ(r.Flatness.MedianAbsDev, 0.0);
  }
}

// Smoothed deviations equal to the reference itself (SPL 0 everywhere), over
// a window of the first `count` points: the median and the sorted values
// handed back.
TEST(SortAndMedian, OnlyTheWindowsDeviationsAreSorted) {
  const std::vector<double> freqs{100, 200, 300, 400, 500, 600};
  const std::vector<double> unsorted{8, 2, 6, 4, 10, 0};
  const std::vector<double> spl(freqs.size(), 0.0);

  const struct {
    std::int32_t count;
    std::vector<double> front;
    double median;
  } cases[] = {
      {1, {8}, 8},
      {2, {2, 8}, 8},  // even counts: the upper middle, no averaging
      {3, {2, 6, 8}, 6},
      {4, {2, 4, 6, 8}, 6},
      {6, {0, 2, 4, 6, 8, 10}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // The buffers are much longer than any window here, so sorting past the count would pull a -1
    // in front and change the median.
    std::vector<double> absDev(MaxPoints, -1.0), smoothAbsDev(MaxPoints, -1.0);  // -1 would sort to the front
    // Called directly, the calculation takes windows of one to six points; the minimum of ten is
    // applied before it, in ComputeWindow.
    const WindowResults r = ComputeWindowResults(freqs, spl, unsorted, PointWindow{0, c.count - 1, c.count}, 40,
                                                 10000, absDev, smoothAbsDev);
    for (std::size_t k = 0; k < c.front.size(); ++k) EXPECT_EQ(smoothAbsDev[k], c.front[k]) << k;
    // Entries past the window must keep their -1, which shows that nothing was written there
    // either.
    for (std::size_t k = c.front.size(); k < smoothAbsDev.size(); ++k) {
      ASSERT_EQ(smoothAbsDev[k], -1.0) << k;
      ASSERT_EQ(absDev[k], -1.0) << k;
    }
    EXPECT_EQ(r.Smoothness.MedianAbsDev, c.median);
    EXPECT_EQ(r.Flatness.MedianAbsDev, 0.0);
  }
}

}  // namespace
}  // namespace kelvaran
