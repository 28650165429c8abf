// Real REW exports from the shared samples folder, when it is there.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "measure/compute/ReferenceCurve.h"
#include "measure/read/ParsedMeasurement.h"
#include "measure/render/ReportText.h"
#include "platform/Errors.h"
#include "session/Session.h"
#include "SessionSupport.h"
#include "TestSupport.h"
#include "measure/read/TextLines.h"

namespace kelvaran {
namespace {

using test::HaveSamples;
using test::SamplesDir;

// Decides which part of the import test applies to a file: full statistics, an import without
// results, or a refused Open.
enum class Outcome { Report, TooFewPoints, TooManyPoints };

struct Sample {
  const char* file;
  Outcome outcome;
  std::int32_t lines;
  // Counted from 1, and it is where the column header stands in the measurement lines. In the
  // Report rows lines minus this gives points, as in 963 - 14 = 949; the file with the trailing
  // blank has one point fewer, 956 instead of 957.
  std::int32_t firstDataLine;
  // What the session holds after Open, not what the file contains: the guitar file has 54559
  // points but stops at MaxPoints.
  std::int32_t points;
  // Compared for exact equality, so both frequencies need all the digits of the file. They are 0
  // in rows without a report, where they are not looked at.
  double firstHz;
  double lastHz;
};

void PrintTo(const Sample& s, std::ostream* os) { *os << s.file; }

const Sample kSamples[] = {
    {"excess-phase-flat-spl-96ppo-space-v5.20.14.txt", Outcome::Report, 963, 14, 949, 21.240234, 19944.832031},
    {"fullrange-imported-96ppo-from-41hz-tab-v5.20.13.txt", Outcome::Report, 872, 14, 858, 40.875885, 19896.974609},
    {"guitar-amp-linear-54559pts-comma-v5.31.3.txt", Outcome::TooManyPoints, 54573, 14, MaxPoints, 0, 0},
    {"iem-compensation-2col-nonascii-header-tab-v5.20.13.txt", Outcome::TooFewPoints, 495, 14, 0, 0, 0},
    {"iem-left-48ppo-from-1hz-tab-v5.20.13.txt", Outcome::Report, 702, 14, 688, 1.0, 19750.0},
    {"room-left-96ppo-space-delay-note-v5.31.3.txt", Outcome::Report, 971, 14, 957, 20.141602, 20037.846286},
    {"room-left-baseline-96ppo-space-comma-in-note-v5.31.3.txt", Outcome::Report, 971, 14, 957, 20.141602, 20037.846286},
    {"target-2col-48ppo-from-10hz-comma-v5.20.7.txt", Outcome::TooFewPoints, 543, 14, 0, 0, 0},
    {"target-2col-48ppo-tab-v5.30.9.txt", Outcome::TooFewPoints, 495, 14, 0, 0, 0},
    {"target-48ppo-crlf-no-source-line-tab-v5.20.3.txt", Outcome::Report, 493, 13, 480, 20.0, 19750.0},
    {"target-96ppo-space-zero-last-point-v5.20.5.txt", Outcome::Report, 972, 14, 958, 20.0, 20041.208984},
    {"target-imported-48ppo-crlf-tab-v5.20.txt", Outcome::Report, 494, 14, 480, 20.0, 19750.0},
    {"tweeter-farfield-96ppo-from-302hz-tab-v5.30.8.txt", Outcome::Report, 596, 14, 582, 302.039795, 20041.15625},
    {"woofer-farfield-96ppo-20hz-tab-v5.20.13.txt", Outcome::Report, 971, 14, 957, 20.0, 19896.974609},
    {"woofer-nearfield-sum-96ppo-to-5khz-tab-v5.31.3.txt", Outcome::Report, 773, 14, 759, 20.885475, 4974.243652},
    {"woofer-port-nearfield-sum-96ppo-trailing-blank-tab-v5.30.8.txt", Outcome::Report, 971, 14, 956, 20.144928, 19896.974609},
};

class RealExport : public ::testing::TestWithParam<Sample> {
 protected:
  void SetUp() override {
    if (!HaveSamples()) GTEST_SKIP() << "no shared samples at " << SamplesDir();
    path = (SamplesDir() / GetParam().file).string();
    // A new session for each file, so no limits or results carry over from one case to the next.
    session = test::NewSession('.');
  }
  std::string path;
  std::unique_ptr<MeasurementSession> session;
};

// Opens one file and follows its outcome. The first two outcomes return early, so everything from
// HasResults onwards holds for files with a full report.
TEST_P(RealExport, Imports) {
  const Sample& s = GetParam();
  if (s.outcome == Outcome::TooManyPoints) {
    const CommandResult r = session->Open(path);
    ASSERT_TRUE(r.Error);
    EXPECT_EQ(r.ErrorKind, FaultKind::Capacity);
    // The message has to contain this number; wording that drops it fails here.
    EXPECT_NE(r.Error->find("2001"), std::string::npos) << *r.Error;
    EXPECT_EQ(session->Status(), 3);
    // The points read before the limit are kept, but no statistics are shown for them, since they
    // would describe just a part of the curve.
    EXPECT_EQ(session->Current().Points().Size(), MaxPoints);
    EXPECT_TRUE(session->StatsLines().empty());
    return;
  }

  // Too few points is not an error of Open: the command succeeds, and the trouble shows in the
  // status and the statistics lines instead.
  EXPECT_FALSE(session->Open(path).Error);
  const Analysis& a = session->Current();
  const Curve& points = a.Points();
  EXPECT_EQ(a.Parsed.LineCount(), s.lines);
  EXPECT_EQ(a.Parsed.FirstDataLine, s.firstDataLine);
  EXPECT_EQ(points.Size(), s.points);
  EXPECT_EQ(session->RawLines(), SplitTextLines(test::ReadBytes(path)));
  // With a first data line of 14, index 13 holds the program's own column header, and index 12 is
  // still the file's line. The two checks together pin the exact place where the header ends.
  EXPECT_EQ(session->MeasurementLines()[s.firstDataLine - 1], ColumnHeaderLine);
  EXPECT_EQ(session->MeasurementLines()[s.firstDataLine - 2], session->RawLines()[s.firstDataLine - 2]);

  if (s.outcome == Outcome::TooFewPoints) {
    EXPECT_FALSE(session->HasResults());
    EXPECT_EQ(session->Status(), 2);
    // The log takes the place of the report, so whoever shows these lines needs no separate path
    // for the failure.
    EXPECT_EQ(session->StatsLines(), (TextList{"Error Log", " ", TooFewPointsLine}));
    return;
  }

  ASSERT_TRUE(session->HasResults());
  ASSERT_EQ(session->Status(), 0);
  EXPECT_EQ(points.Freq[0], s.firstHz);
  EXPECT_EQ(points.Freq[s.points - 1], s.lastHz);
  const TextList& stats = session->StatsLines();
  // Has to stop the test on failure, because the lines are indexed next.
  ASSERT_EQ(stats.size(), 20u);
  EXPECT_EQ(stats[0], std::string("REW Exported Measurement Filename = ") + s.file);
  EXPECT_EQ(stats[1], "Total Available Measurements = " + std::to_string(s.points));
  // Kept in a named variable because r refers into it for the rest of the test.
  const std::optional<WindowResults> results = session->Results();
  ASSERT_TRUE(results);
  const WindowResults& r = *results;
  // First and Last are both inclusive indices into the points, so Last has to stay below the size.
  EXPECT_GE(r.Window.First, 0);
  EXPECT_LE(r.Window.First, r.Window.Last);
  EXPECT_LT(r.Window.Last, points.Size());
  EXPECT_GE(r.Window.Count, 10);
  // The default limits are 40 and 10000 Hz, and the window may hold no point outside them, even
  // for the file that starts at 1 Hz.
  EXPECT_GE(points.Freq[r.Window.First], 40.0);
  EXPECT_LE(points.Freq[r.Window.Last], 10000.0);
  // The window is part of the curve, so its extremes can at most equal those of all points.
  EXPECT_LE(r.AllMinSpl, r.Flatness.MinSpl);
  EXPECT_LE(r.Flatness.MaxSpl, r.AllMaxSpl);
  for (double d : {r.Flatness.MeanAbsDev, r.Flatness.MedianAbsDev, r.Flatness.Pct90AbsDev, r.Flatness.Pct99AbsDev,
                   r.Smoothness.MeanAbsDev, r.Smoothness.MedianAbsDev, r.Smoothness.Pct90AbsDev,
                   r.Smoothness.Pct99AbsDev}) {
    EXPECT_GE(d, 0.0);
  }
  // This order holds for any data. The mean is left out of it because a few large deviations can
  // lift it above the median, as in the woofer report below: 2.604 against 1.7098.
  EXPECT_LE(r.Flatness.MedianAbsDev, r.Flatness.Pct90AbsDev);
  EXPECT_LE(r.Flatness.Pct90AbsDev, r.Flatness.Pct99AbsDev);
}

INSTANTIATE_TEST_SUITE_P(Samples, RealExport, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info) {
                           std::string name = info.param.file;
                           // Cuts four characters without looking at them, so every file in the
                           // table has to end in ".txt".
                           name.erase(name.size() - 4);  // ".txt"
                           for (auto& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Whole reports, checked against an independent calculation.
TEST(RealExportReport, WooferFarField) {
  if (!HaveSamples()) GTEST_SKIP() << "no shared samples";
  auto session = test::NewSession('.');
  session->Open((SamplesDir() / "woofer-farfield-96ppo-20hz-tab-v5.20.13.txt").string());
  const Curve& points = session->Current().Points();
  ASSERT_GT(points.Size(), 0);
  // 957 points from 20 to 19897 Hz span about 9.96 octaves, which makes 96 points per octave and
  // 48 per half octave.
  EXPECT_EQ(OctaveGeometryOf(points.Freq.front(), points.Freq.back(), points.Size(), '.').HalfOctavePoints, 48);
  // 40 Hz is itself a point, while the upper end is the last point not above 10000 Hz: the next
  // one, 1/96 octave higher, would lie near 10020.6 Hz. The 7.96 octaves between them give 764
  // steps and so 765 measurements.
  EXPECT_EQ(session->StatsLines(), test::Lines(R"(REW Exported Measurement Filename = woofer-farfield-96ppo-20hz-tab-v5.20.13.txt
Total Available Measurements = 957
Available Measurement Frequency Range:
     Lo Frequency = 20 Hz
     Hi Frequency = 19897 Hz
Stats Frequency Range:
     Lo Frequency = 40 Hz
     Hi Frequency = 9948.5 Hz
==== Flatness Stats ====
Mean SPL using 765 measurements = 93.133 dB
Max/Min Deviation (from Mean SPL) = +9.2088 / -8.5032 dB
Mean Absolute Deviation = 2.604 dB
Median Absolute Deviation = 1.7098 dB
90th Percentile Absolute Deviation = 6.7092 dB
99th Percentile Absolute Deviation = 8.7478 dB
==== Smoothness Stats ====
Smoothed Mean Abs Deviation = 0.52055 dB
Smoothed Median Abs Deviation = 0.32251 dB
Smoothed 90th Percentile Abs Deviation = 1.3446 dB
Smoothed 99th Percentile Abs Deviation = 2.0067 dB)"));
}

// The level is the same throughout, so the deviations are pure rounding error of the mean. It
// lands slightly below every point, which makes the minimum deviation negative behind its fixed
// minus sign. A change in how the levels are summed can change these digits.
TEST(RealExportReport, FlatSplGivesTinyDeviationsWithBothSigns) {
  if (!HaveSamples()) GTEST_SKIP() << "no shared samples";
  auto session = test::NewSession('.');
  session->Open((SamplesDir() / "excess-phase-flat-spl-96ppo-space-v5.20.14.txt").string());
  const TextList& stats = session->StatsLines();
  ASSERT_EQ(stats.size(), 20u);
  EXPECT_EQ(stats[9], "Mean SPL using 765 measurements = 0.01 dB");
  EXPECT_EQ(stats[10], "Max/Min Deviation (from Mean SPL) = +1.5613E-16 / --1.5613E-16 dB");
  EXPECT_EQ(stats[16], "Smoothed Mean Abs Deviation = 6.9389E-18 dB");
}

TEST(RealExportReport, LimitsMovedOnARoomMeasurement) {
  if (!HaveSamples()) GTEST_SKIP() << "no shared samples";
  auto session = test::NewSession('.');
  session->Open((SamplesDir() / "room-left-96ppo-space-delay-note-v5.31.3.txt").string());
  // Limits are set after Open so that they act on a loaded measurement; Repaint tells that the new
  // limits had an effect.
  ASSERT_TRUE(session->SetLimits(200, 2000).Repaint);
  ASSERT_TRUE(session->HasResults());
  // Skips the first six lines, up to the heading of the statistics range, and compares what the
  // limits can change.
  const TextList tail(session->StatsLines().begin() + 6, session->StatsLines().end());
  // The window ends on measured points inside the limits, so 200 and 2000 Hz become 200.1 and 1988
  // Hz. The next point up would lie near 2002 Hz.
  EXPECT_EQ(tail, test::Lines(R"(     Lo Frequency = 200.1 Hz
     Hi Frequency = 1988 Hz
==== Flatness Stats ====
Mean SPL using 319 measurements = 70.761 dB
Max/Min Deviation (from Mean SPL) = +6.7413 / -14.904 dB
Mean Absolute Deviation = 3.2588 dB
Median Absolute Deviation = 2.7893 dB
90th Percentile Absolute Deviation = 5.4283 dB
99th Percentile Absolute Deviation = 14.386 dB
==== Smoothness Stats ====
Smoothed Mean Abs Deviation = 2.1882 dB
Smoothed Median Abs Deviation = 1.8729 dB
Smoothed 90th Percentile Abs Deviation = 4.6751 dB
Smoothed 99th Percentile Abs Deviation = 8.8401 dB)"));
}

// With a comma as decimal separator the numbers of this file must be rejected, not misread. That
// leaves no points and the same status 2 as a file with too few.
TEST(RealExportReport, CommaSeparatorFindsNoPointsInAFullStopFile) {
  if (!HaveSamples()) GTEST_SKIP() << "no shared samples";
  auto session = test::NewSession(',');
  session->Open((SamplesDir() / "woofer-farfield-96ppo-20hz-tab-v5.20.13.txt").string());
  EXPECT_EQ(session->Current().Points().Size(), 0);
  EXPECT_EQ(session->Status(), 2);
}

}  // namespace
}  // namespace kelvaran
