/*
 * Checks how a Measurement is reset and how a status is recorded in it. Scribble fills the fields
 * with values a reset must replace, and the first test then compares them one by one with their
 * starting values. The SetStatus tests cover the error log kept in StatsLines, including that
 * ClearMeasurement lets a new log begin with its own heading.
 */
#include <gtest/gtest.h>

#include "measure/read/Measurement.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

// Gives the fields values that differ from those expected after a reset, so one that
// ClearMeasurement misses shows up. A new field in Measurement needs a line here and a check in
// the test below. Adding 0.5 keeps even element 0 of the arrays away from zero.
void Scribble(Measurement& m) {
  for (int k = 0; k < MaxPoints; ++k) {
    m.Freq[k] = m.Spl[k] = m.Phase[k] = m.AbsDev[k] = m.SmoothSpl[k] = m.SmoothAbsDev[k] = k + 0.5;
  }
  m.LastDir = "/data/rew";
  m.MeasurementFileName = "/data/rew/left.txt";
  m.DecimalSeparator = ',';
  m.LineCount = 7;
  m.FirstDataLine = 3;
  m.PointCount = 99;
  m.AllMaxSpl = m.AllMinSpl = m.MeanSpl = m.MaxSpl = m.MinSpl = 1.25;
  m.LowFreqLimit = 500;
  m.HighFreqLimit = 501;
  m.StatsFirst = 4;
  m.StatsLast = 40;
  m.StatsCount = 37;
  m.MeanAbsDev = m.MedianAbsDev = m.Pct90AbsDev = m.Pct99AbsDev = 2.5;
  m.SmoothMeanAbsDev = m.SmoothMedianAbsDev = m.SmoothPct90AbsDev = m.SmoothPct99AbsDev = 3.5;
  m.ErrorLogStarted = true;
  m.Status = StatusOk;
  m.OctaveSpan = 9.9;
  m.PointsPerOctave = 96.5;
  m.HalfOctavePoints = 48;
  m.MeasurementLines = {"a"};
  m.StatsLines = {"b"};
  m.RawLines = {"c"};
}

TEST(ClearMeasurement, ResetsEverythingButTheUsersChoices) {
  auto m = test::NewMeasurement();
  Scribble(*m);
  ClearMeasurement(*m);

  // Runs over the full arrays up to MaxPoints and not just the first PointCount entries, so values
  // left behind by a longer file are found as well.
  for (int k = 0; k < MaxPoints; ++k) {
    ASSERT_EQ(m->Freq[k], 0.0) << k;
    ASSERT_EQ(m->Spl[k], 0.0) << k;
    ASSERT_EQ(m->Phase[k], 0.0) << k;
    ASSERT_EQ(m->AbsDev[k], 0.0) << k;
    ASSERT_EQ(m->SmoothSpl[k], 0.0) << k;
    ASSERT_EQ(m->SmoothAbsDev[k], 0.0) << k;
  }
  EXPECT_EQ(m->Status, 3);
  EXPECT_EQ(m->LineCount, 0);
  EXPECT_EQ(m->FirstDataLine, -1);
  EXPECT_EQ(m->PointCount, 0);
  // The maximum starts far below the minimum, so a level between the two limits is above the one
  // and below the other.
  EXPECT_EQ(m->AllMaxSpl, -1000000.0);
  EXPECT_EQ(m->AllMinSpl, 1000000.0);
  // The frequency limits return to 40 and 10000, so they do not count among the choices that
  // survive. Those are the three compared at the end.
  EXPECT_EQ(m->LowFreqLimit, 40);
  EXPECT_EQ(m->HighFreqLimit, 10000);
  EXPECT_EQ(m->StatsFirst, -1);
  EXPECT_EQ(m->StatsLast, -1);
  EXPECT_EQ(m->StatsCount, 0);
  EXPECT_EQ(m->MeanSpl, 0.0);
  EXPECT_EQ(m->MaxSpl, -1000000.0);
  EXPECT_EQ(m->MinSpl, 1000000.0);
  for (double v : {m->MeanAbsDev, m->MedianAbsDev, m->Pct90AbsDev, m->Pct99AbsDev, m->SmoothMeanAbsDev,
                   m->SmoothMedianAbsDev, m->SmoothPct90AbsDev, m->SmoothPct99AbsDev, m->OctaveSpan,
                   m->PointsPerOctave}) {
    EXPECT_EQ(v, 0.0);
  }
  EXPECT_EQ(m->HalfOctavePoints, 0);
  EXPECT_FALSE(m->ErrorLogStarted);
  EXPECT_TRUE(m->MeasurementLines.empty());
  EXPECT_TRUE(m->StatsLines.empty());
  EXPECT_TRUE(m->RawLines.empty());

  EXPECT_EQ(m->LastDir, "/data/rew");
  EXPECT_EQ(m->MeasurementFileName, "/data/rew/left.txt");
  EXPECT_EQ(m->DecimalSeparator, ',');
}

TEST(SetStatus, ErrorLogIsAppendedWithItsHeadingOnce) {
  const struct {
    const char* name;
    std::vector<std::int32_t> codes;
    TextList before;
    TextList after;
    std::int32_t status;
  } cases[] = {
      {"ok writes nothing", {0}, {}, {}, 0},
      {"empty file", {1}, {}, {"Error Log", " ", EmptyFileLine}, 1},
      {"too few points", {2}, {}, {"Error Log", " ", TooFewPointsLine}, 2},
      {"below an old report", {2}, {"report 1", "report 2"}, {"report 1", "report 2", "Error Log", " ", TooFewPointsLine}, 2},
      {"heading only once", {2, 2}, {}, {"Error Log", " ", TooFewPointsLine, TooFewPointsLine}, 2},
      {"other code: heading only", {3}, {}, {"Error Log", " "}, 3},
      {"0 after a failure keeps the log", {2, 0}, {}, {"Error Log", " ", TooFewPointsLine}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = test::NewMeasurement();
    m->StatsLines = c.before;
    // The codes go to the same measurement one after another. With {2, 2} the second call adds its
    // line but no heading; with {2, 0} the 0 changes Status and leaves the log as it was.
    for (auto code : c.codes) SetStatus(*m, code);
    EXPECT_EQ(m->StatsLines, c.after);
    EXPECT_EQ(m->Status, c.status);
  }
}

// The heading does not depend on StatsLines being empty, as the "below an old report" case shows.
// Clearing must therefore reset the log's started state along with the lines, or the second log
// would lack its heading.
TEST(SetStatus, ClearMeasurementStartsANewLog) {
  auto m = test::NewMeasurement();
  SetStatus(*m, 2);
  ClearMeasurement(*m);
  SetStatus(*m, 1);
  EXPECT_EQ(m->StatsLines, (TextList{"Error Log", " ", EmptyFileLine}));
}

}  // namespace
}  // namespace kelvaran
