// The window's view over a session, without the window: each change
// computes what it touches once, tells the listeners what it touched, and
// what the window shows follows it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SessionSupport.h"
#include "TestSupport.h"
#include "view/SessionView.h"

namespace kelvaran {
namespace {

using test::ExportText;
using test::LogSpaced;
using test::PointsOf;

TargetChoice Tilt(double slope) {
  TargetChoice choice;
  choice.target = LoadTarget("tilt:" + std::to_string(slope), Interpolation::LogFrequency);
  return choice;
}

// A response with some ripple, so that smoothing and the target differ from it.
std::string RippleExport(const std::string& header = {}) {
  const std::vector<double> freqs = LogSpaced(20, 20000, 300);
  std::vector<double> spls;
  for (double f : freqs) spls.push_back(80 + 3 * std::sin(std::log(f) * 7));
  return header + ExportText(PointsOf(freqs, spls));
}

class SessionViewTest : public ::testing::Test {
 protected:
  SessionViewTest() : session(test::NewSession()), view(*session) {}

  std::string Write(const std::string& name, const std::string& bytes) { return dir.Write(name, bytes); }

  test::ScratchDir dir;
  std::unique_ptr<MeasurementSession> session;
  SessionView view;
};

bool SameCounts(const SessionView::Counts& a, const SessionView::Counts& b) {
  return a.Metadata == b.Metadata && a.Smoothing == b.Smoothing && a.Target == b.Target && a.Stats == b.Stats &&
         a.Plot == b.Plot;
}

std::string Describe(const SessionView::Counts& c) {
  return "metadata " + std::to_string(c.Metadata) + ", smoothing " + std::to_string(c.Smoothing) + ", target " +
         std::to_string(c.Target) + ", stats " + std::to_string(c.Stats) + ", plot " + std::to_string(c.Plot);
}

SessionView::Counts Since(const SessionView::Counts& now, const SessionView::Counts& then) {
  return {now.Metadata - then.Metadata, now.Smoothing - then.Smoothing, now.Target - then.Target,
          now.Stats - then.Stats, now.Plot - then.Plot};
}

TEST_F(SessionViewTest, OneChangeComputesWhatItTouchesOnceAndNothingElse) {
  const std::string path = Write("m.txt", RippleExport());
  struct Step {
    const char* what;
    std::function<void()> change;
    SessionView::Counts computed;  // metadata, smoothing, target, stats, plot
    ViewChange told;
  };
  const Step steps[] = {
      {"smoothing before a file", [&] { view.SetSmoothing(ParseSmoothing("1/3")); }, {0, 0, 0, 0, 1}, {false, false, false, true}},
      {"target before a file", [&] { view.SetTarget(Tilt(-1)); }, {0, 0, 1, 1, 1}, {false, false, true, false}},
      {"open", [&] { session->Open(path); }, {1, 1, 1, 1, 1}, {true, true, false, false}},
      {"limits", [&] { session->SetLimits(100, 5000); }, {0, 0, 1, 1, 1}, {false, true, false, false}},
      {"a limit from a line", [&] { session->SetLowLimitFromLine(40); }, {0, 0, 1, 1, 1}, {false, true, false, false}},
      {"another smoothing", [&] { view.SetSmoothing(ParseSmoothing("1/6")); }, {0, 1, 1, 1, 1}, {false, false, false, true}},
      {"another target", [&] { view.SetTarget(Tilt(-2)); }, {0, 0, 1, 1, 1}, {false, false, true, false}},
      {"no target", [&] { view.SetTarget(std::nullopt); }, {0, 0, 0, 1, 1}, {false, false, true, false}},
      // Without a target the stats list does not show the smoothing.
      {"no smoothing", [&] { view.SetSmoothing(std::nullopt); }, {0, 0, 0, 0, 1}, {false, false, false, true}},
      {"open again", [&] { session->Open(path); }, {1, 0, 0, 1, 1}, {true, true, false, false}},
      {"a file that is not there", [&] { session->Open(path + ".gone"); }, {1, 0, 0, 1, 1}, {true, true, false, false}},
  };
  std::vector<ViewChange> told;
  view.AddListener([&](const ViewChange& change) { told.push_back(change); });
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const SessionView::Counts before = view.Computed();
    told.clear();
    step.change();
    const SessionView::Counts computed = Since(view.Computed(), before);
    EXPECT_TRUE(SameCounts(computed, step.computed)) << Describe(computed);
    ASSERT_EQ(told.size(), 1u);  // one notice per change
    EXPECT_EQ(told[0].Measurement, step.told.Measurement);
    EXPECT_EQ(told[0].Figures, step.told.Figures);
    EXPECT_EQ(told[0].Target, step.told.Target);
    EXPECT_EQ(told[0].Smoothing, step.told.Smoothing);
  }
}

TEST_F(SessionViewTest, ListenersAreToldInTurnUntilRemovedAndTheViewLeavesTheSession) {
  std::vector<int> heard;
  const int first = view.AddListener([&](const ViewChange&) { heard.push_back(1); });
  view.AddListener([&](const ViewChange&) { heard.push_back(2); });
  view.SetTarget(Tilt(-1));
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
  view.RemoveListener(first);
  heard.clear();
  session->Open(Write("m.txt", RippleExport()));
  EXPECT_EQ(heard, std::vector<int>{2});

  // A view gone stops following: the session's commands still run.
  auto other = std::make_unique<SessionView>(*session);
  int otherHeard = 0;
  other->AddListener([&](const ViewChange&) { ++otherHeard; });
  other.reset();
  heard.clear();
  EXPECT_FALSE(session->SetLimits(100, 5000).Error);
  EXPECT_EQ(otherHeard, 0);
  EXPECT_EQ(heard, std::vector<int>{2});
}

TEST_F(SessionViewTest, WhatTheWindowShowsFollowsEachChange) {
  EXPECT_TRUE(view.Plot().Curves.empty());  // a white box before any file
  EXPECT_TRUE(view.StatsShown().empty());
  const std::string header = "* Smoothing: 1/3 octave\n";
  ASSERT_FALSE(session->Open(Write("m.txt", RippleExport(header))).Error);
  ASSERT_TRUE(session->HasResults());

  // The report, then what the header says about it.
  const TextList& report = session->StatsLines();
  ASSERT_FALSE(view.Warnings().empty());
  EXPECT_TRUE(view.Metadata().IsSmoothed);
  ASSERT_EQ(view.StatsShown().size(), report.size() + 1 + view.Warnings().size());
  EXPECT_TRUE(std::equal(report.begin(), report.end(), view.StatsShown().begin()));
  EXPECT_EQ(view.StatsShown().back().rfind("Note: REW smoothed this export", 0), 0u);
  const PlotInput measured = view.Plot();
  ASSERT_FALSE(measured.Curves.empty());
  EXPECT_FALSE(measured.Note);

  // A target: its lines below the report, its curve on top of the plot.
  view.SetTarget(Tilt(-1));
  ASSERT_TRUE(view.TargetView());
  EXPECT_EQ(view.Plot().Curves.back().Name, "Target");
  ASSERT_GT(view.StatsShown().size(), report.size() + 1);
  EXPECT_EQ(view.StatsShown()[report.size()], "");
  EXPECT_EQ(view.StatsShown()[report.size() + 1], view.TargetView()->lines.front());

  // New limits: the report, the target's figures and the plot's band follow.
  const auto before = view.TargetView()->lines;
  ASSERT_FALSE(session->SetLimits(200, 2000).Error);
  EXPECT_NE(view.TargetView()->lines, before);
  EXPECT_EQ(view.StatsShown().front(), session->StatsLines().front());
  ASSERT_TRUE(view.Plot().StatsBand);

  // Smoothing: the plot's note and curve, and the target compared with it.
  view.SetSmoothing(ParseSmoothing("1/3"));
  EXPECT_EQ(view.Plot().Note, "Smoothing: 1/3 octave, power average");
  EXPECT_EQ(view.SmoothedLevels().size(), static_cast<std::size_t>(session->Current().Points().Size()));
  ASSERT_TRUE(view.TargetAsShown());
  EXPECT_TRUE(view.TargetAsShown()->smoothing);

  // Taking both away gives back the plot of the limits alone.
  view.SetTarget(std::nullopt);
  view.SetSmoothing(std::nullopt);
  EXPECT_FALSE(view.TargetView());
  EXPECT_TRUE(view.SmoothedLevels().empty());
  EXPECT_FALSE(view.Plot().Note);
  EXPECT_EQ(view.Plot().Curves.size(), measured.Curves.size());

  // A file that gives no report: the error log, a white box, no target.
  view.SetTarget(Tilt(-1));
  ASSERT_FALSE(session->Open(Write("few.txt", ExportText(PointsOf({100, 200, 300}, {80, 81, 82})))).Error);
  EXPECT_FALSE(session->HasResults());
  EXPECT_TRUE(view.Plot().Curves.empty());
  EXPECT_FALSE(view.TargetView());
  EXPECT_EQ(view.StatsShown().front(), session->StatsLines().front());
}

}  // namespace
}  // namespace kelvaran

namespace kelvaran {
namespace {

// The field metrics' figures over every point, made once per file; the band
// table once per change of the window or of the bands chosen.
TEST_F(SessionViewTest, FieldMetricsAndTheBandTableFollowTheFileTheLimitsAndTheBands) {
  EXPECT_FALSE(view.FieldFigures());
  EXPECT_FALSE(view.FieldBands());
  ASSERT_TRUE(session->Open(Write("m.txt", RippleExport())).Repaint);
  ASSERT_TRUE(view.FieldFigures());
  ASSERT_TRUE(view.FieldBands());
  const std::size_t thirds = view.FieldBands()->rows.size();
  const FieldMetrics figures = *view.FieldFigures();
  struct Step {
    const char* what;
    std::function<void()> change;
    int metrics, bands;  // computed
  };
  const Step steps[] = {
      {"limits", [&] { session->SetLimits(200, 2000); }, 0, 1},
      {"octave bands", [&] { view.SetBandsPerOctave(1); }, 0, 1},
      {"smoothing", [&] { view.SetSmoothing(ParseSmoothing("1/3")); }, 0, 0},
      {"open again", [&] { session->Open(Write("m.txt", RippleExport())); }, 1, 1},
  };
  std::vector<ViewChange> told;
  view.AddListener([&](const ViewChange& change) { told.push_back(change); });
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const SessionView::Counts before = view.Computed();
    told.clear();
    step.change();
    EXPECT_EQ(view.Computed().FieldMetrics - before.FieldMetrics, step.metrics);
    EXPECT_EQ(view.Computed().Bands - before.Bands, step.bands);
    EXPECT_EQ(told.size(), 1u);
  }
  // The limits leave the figures; the bands chosen stay across files.
  EXPECT_EQ(view.FieldFigures()->nbd_db, figures.nbd_db);
  EXPECT_EQ(view.BandsPerOctave(), 1);
  ASSERT_TRUE(view.FieldBands());
  EXPECT_LT(view.FieldBands()->rows.size() * 2, thirds);
  // The octave choice alone tells the listeners only that.
  told.clear();
  view.SetBandsPerOctave(6);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].Bands);
  EXPECT_FALSE(told[0].Measurement || told[0].Figures || told[0].Target || told[0].Smoothing);
  // No figures, no field metrics.
  session->Open(Write("bad.txt", "no numbers\n"));
  EXPECT_FALSE(view.FieldFigures());
  EXPECT_FALSE(view.FieldBands());
}

}  // namespace
}  // namespace kelvaran
