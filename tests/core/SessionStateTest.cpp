// What an open clears and what the error log keeps, through the session the
// window and the report tool drive.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "measure/render/ReportText.h"
#include "session/Session.h"
#include "SessionSupport.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

// 30 points from 100 Hz to 1000 Hz, numbers written with `sep`.
TextList GoodLines(char sep = '.') {
  // The levels cycle through 70, 70.75, 71.5 and 72.25 dB, so k = 5 gives 70.75.
  std::vector<double> spl;
  for (int k = 0; k < 30; ++k) spl.push_back(70.0 + (k % 4) * 0.75);
  std::string text = test::ExportText(test::PointsOf(test::LogSpaced(100.0, 1000.0, 30), spl));
  // Every full stop changes, whether in a number or a header line, so the session that reads the
  // text needs the same separator.
  for (auto& c : text) {
    if (c == '.') c = sep;
  }
  return test::Lines(text);
}

// Two lines but no data row: the list is not empty, so opening it ends in StatusTooFewPoints
// rather than StatusEmptyFile.
const TextList HeaderOnly{"* Measurement data measured by REW V5.20.13", "* Freq(Hz) SPL(dB) Phase(degrees)"};

// Each case opens a good file and narrows the limits first, so that the failing open has a report,
// figures and limits to clear.
TEST(SessionReset, AnOpenClearsTheLastMeasurementButKeepsTheUsersChoices) {
  const struct {
    const char* name;
    TextList lines;
    std::int32_t status;
    // Empty for the arithmetic fault: 1e999 is beyond the range of a double, and such a fault
    // leaves no line in the list.
    TextList stats;
  } cases[] = {
      {"empty file", {}, StatusEmptyFile, {"Error Log", " ", EmptyFileLine}},
      {"too few points", HeaderOnly, StatusTooFewPoints, {"Error Log", " ", TooFewPointsLine}},
      {"arithmetic fault", {"* h", "1e999 1 0"}, StatusReset, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = test::NewSession(',');
    session->Start("/data/rew");
    ASSERT_FALSE(session->OpenLines("/data/rew/left.txt", GoodLines(','), GoodLines(',')).Error);
    // Neither limit is a default (40 and 10000), so the later checks prove a reset. About 19 of
    // the 30 points lie between 200 and 900 Hz, enough for the ten a report needs.
    ASSERT_FALSE(session->SetLimits(200, 900).Error);
    ASSERT_TRUE(session->HasResults());
    ASSERT_EQ(session->Figures().LowLimit, 200);

    session->OpenLines("/data/rew/right.txt", c.lines, c.lines);
    EXPECT_EQ(session->Status(), c.status);
    EXPECT_EQ(session->StatsLines(), c.stats);  // the old report is gone
    EXPECT_FALSE(session->Results());
    EXPECT_EQ(session->LowLimit(), 40);
    EXPECT_EQ(session->HighLimit(), 10000);

    const WindowResults& f = session->Figures();
    EXPECT_EQ(f.LowLimit, 40);
    EXPECT_EQ(f.HighLimit, 10000);
    EXPECT_EQ(f.Window.First, -1);
    EXPECT_EQ(f.Window.Last, -1);
    EXPECT_EQ(f.Window.Count, 0);
    EXPECT_EQ(f.PointCount, 0);
    // With no points the extremes are crossed, the maximum far below any real level and the
    // minimum far above, so the first level compared would replace both.
    EXPECT_EQ(f.AllMaxSpl, -1000000.0);
    EXPECT_EQ(f.AllMinSpl, 1000000.0);
    EXPECT_EQ(f.Flatness.MeanSpl, 0.0);
    EXPECT_EQ(f.Flatness.MaxSpl, -1000000.0);
    EXPECT_EQ(f.Flatness.MinSpl, 1000000.0);
    for (double v : {f.FirstHz, f.LastHz, f.Flatness.MeanAbsDev, f.Flatness.MedianAbsDev, f.Flatness.Pct90AbsDev,
                     f.Flatness.Pct99AbsDev, f.Smoothness.MeanAbsDev, f.Smoothness.MedianAbsDev,
                     f.Smoothness.Pct90AbsDev, f.Smoothness.Pct99AbsDev}) {
      EXPECT_EQ(v, 0.0);
    }
    // Only the new file's lines; no reference curve outlives its points.
    EXPECT_EQ(session->MeasurementLines().size(), c.lines.size());
    EXPECT_EQ(session->RawLines(), c.lines);
    EXPECT_TRUE(session->Current().Reference.empty());
    if (c.status == StatusEmptyFile) {
      EXPECT_EQ(session->Current().Parsed.FirstDataLine, -1);
      EXPECT_EQ(session->Current().Points().Size(), 0);
    }

    EXPECT_EQ(session->LastDir(), "/data/rew");
    // The path moves to the new file even though its open failed.
    EXPECT_EQ(session->FileName(), "/data/rew/right.txt");
    EXPECT_EQ(session->DecimalSeparator(), ',');
  }
}

// The error log goes below whatever the list shows; its heading comes once
// between two opens.
TEST(SessionErrorLog, AppendedBelowTheListWithItsHeadingOnce) {
  const TextList good = GoodLines();
  const struct {
    const char* name;
    std::function<void(MeasurementSession&)> steps;
    bool reportFirst;
    TextList log;
    std::int32_t status;
  } cases[] = {
      {"ok writes nothing", [&](MeasurementSession& s) { s.OpenLines("m.txt", good, good); }, true, {}, StatusOk},
      {"empty file", [](MeasurementSession& s) { s.OpenLines("m.txt", {}, {}); }, false,
       {"Error Log", " ", EmptyFileLine}, StatusEmptyFile},
      {"too few points", [](MeasurementSession& s) { s.OpenLines("m.txt", HeaderOnly, HeaderOnly); }, false,
       {"Error Log", " ", TooFewPointsLine}, StatusTooFewPoints},
      {"below an old report",
       [&](MeasurementSession& s) {
         s.OpenLines("m.txt", good, good);
         // SetLimits, unlike an open, leaves the old report in the list, so the log lands under
         // it.
         s.SetLimits(500, 600);  // four points
       },
       true, {"Error Log", " ", TooFewPointsLine}, StatusTooFewPoints},
      {"a new open starts a new log",
       [](MeasurementSession& s) {
         s.OpenLines("m.txt", HeaderOnly, HeaderOnly);
         // If this open did not clear the list, the too-few-points line would still stand above
         // the new one.
         s.OpenLines("m.txt", {}, {});
       },
       false, {"Error Log", " ", EmptyFileLine}, StatusEmptyFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = test::NewSession();
    c.steps(*session);
    TextList expected;
    if (c.reportFirst) {
      AnalysisOptions options;
      // The expected report is worked out apart from the session, with default options; it also
      // serves the narrowed case, whose SetLimits call produced no new report.
      const Analysis a = AnalyseLines("m.txt", good, good, options);
      ASSERT_TRUE(a.Windows.front().Results);
      expected = ReportLines("m.txt", *a.Windows.front().Results, '.');
      ASSERT_EQ(expected.size(), 20u);
    }
    expected.insert(expected.end(), c.log.begin(), c.log.end());
    // Comparing the whole list catches a repeated heading as well as a misplaced log.
    EXPECT_EQ(session->StatsLines(), expected);
    EXPECT_EQ(session->Status(), c.status);
  }
}

}  // namespace
}  // namespace kelvaran
