// The comparison's view, without the window: each change computes what it
// touches once and tells the listeners once, and the cells, the order and
// the plot follow it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "view/CompareView.h"

namespace kelvaran {
namespace {

using test::ExportText;
using test::LogSpaced;
using test::PointsOf;

// 20 Hz .. 20 kHz with a ripple around `level`.
std::string RippleExport(double level) {
  // The ripple repeats about every 1.3 octaves (2 pi / 7 in ln f) and swings 3 dB either way, so
  // fractional-octave smoothing visibly changes it while `level` decides how files sort by mean.
  const std::vector<double> freqs = LogSpaced(20, 20000, 120);
  std::vector<double> spls;
  for (double f : freqs) spls.push_back(level + 3 * std::sin(std::log(f) * 7));
  return ExportText(PointsOf(freqs, spls));
}

// std::to_string writes six decimals, so -1 is passed on as "tilt:-1.000000".
TargetChoice Tilt(double slope) {
  TargetChoice choice;
  choice.target = LoadTarget("tilt:" + std::to_string(slope), Interpolation::LogFrequency);
  return choice;
}

// Holds a view with one listener that records each change it is told of, so a test can count the
// notifications as well as look at the results.
class CompareViewTest : public ::testing::Test {
 protected:
  CompareViewTest() {
    view.AddListener([this](const CompareChange& change) { told.push_back(change); });
  }

  // What the window does off its thread, here on this one.
  static ComparedFile Read(const CompareLoad& load) {
    // Uses the window and target stored in the load, not the view's present ones. A load kept back
    // while the view changes is therefore read with the old choices, as a slow read would be.
    return LoadComparedFile(load.Path, load.Low, load.High, load.Target ? &*load.Target : nullptr);
  }
  // Adds the files and reads each one.
  void AddAndLoad(const std::vector<std::string>& paths) {
    for (const CompareLoad& load : view.Add(paths)) view.Loaded(load, Read(load));
  }
  // The names as displayed: Order() holds indices into Rows(), so sorting is seen through it.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (std::size_t row : view.Order()) names.push_back(view.Rows()[row].Name);
    return names;
  }
  // `row` is an index into Rows(), not the place on display after sorting.
  std::string Cell(std::size_t row, int column) const {
    return view.Rows()[row].Cells[static_cast<std::size_t>(column)].Text;
  }

  // Declared first and so destroyed last: the files outlast the view that refers to them.
  test::ScratchDir dir;
  CompareView view;
  // Grows with each notification; tests clear it just before the change they want to examine.
  std::vector<CompareChange> told;
};

// Where the first figure stands while no target is set. A target's columns push the figures to the
// right, and FiguresStart() then gives their position.
constexpr int MeanColumn = CompareView::FirstFigureColumn;

// The steps run on one view and build on each other, so their order matters: the first fills
// `loads` for the next three, and later counts depend on the smoothing, target and sort already
// chosen.
TEST_F(CompareViewTest, OneChangeComputesWhatItTouchesOnceAndTellsOnce) {
  const std::vector<std::string> paths = {dir.Write("loud.txt", RippleExport(90)),
                                          dir.Write("quiet.txt", RippleExport(70)),
                                          dir.Write("broken.txt", "no numbers here\n")};
  std::vector<CompareLoad> loads;
  // Filled by the "read again" step and handed in by the one after it.
  CompareLoad stale;
  struct Step {
    const char* what;
    std::function<void()> change;
    // How much each counter must grow during the step, not its total.
    CompareView::Counts computed;  // cells (rows), smoothing (rows), order, plot
    CompareChange said;            // rows, cells, headers, order, plot
  };
  // Cells and smoothing count rows, order and plot count runs. The common window, for example,
  // recomputes all three rows' cells, then sorts and plots once. Reading a file again redoes its
  // cells at once but leaves the plot until the new read arrives, which also smooths that one
  // curve because 1/3 octave is still chosen.
  const Step steps[] = {
      {"three files", [&] { loads = view.Add(paths); }, {3, 0, 1, 0}, {true, true, false, true, false}},
      {"the first read", [&] { view.Loaded(loads[0], Read(loads[0])); }, {1, 0, 1, 1}, {false, true, false, true, true}},
      {"the second read", [&] { view.Loaded(loads[1], Read(loads[1])); }, {1, 0, 1, 1}, {false, true, false, true, true}},
      {"the broken one read", [&] { view.Loaded(loads[2], Read(loads[2])); }, {1, 0, 1, 1}, {false, true, false, true, true}},
      // The broken file has no curve to smooth.
      {"smoothing", [&] { view.SetSmoothing(ParseSmoothing("1/3")); }, {0, 2, 0, 1}, {false, false, false, false, true}},
      {"the common window", [&] { view.SetWindow(100, 5000); }, {3, 0, 1, 1}, {false, true, false, true, true}},
      {"a target", [&] { view.SetTarget(Tilt(-1)); }, {3, 0, 1, 0}, {false, true, true, true, false}},
      {"aligned levels", [&] { view.SetAlignLevels(true); }, {0, 0, 0, 1}, {false, false, false, false, true}},
      {"a row highlighted", [&] { view.SetHighlighted({view.Rows()[1].Id}); }, {0, 0, 0, 1}, {false, false, false, false, true}},
      {"sorted", [&] { view.SetSort(CompareView::FirstTargetColumn, true); }, {0, 0, 1, 0}, {false, false, false, true, false}},
      {"read again", [&] { stale = *view.Reload(paths[0]); }, {1, 0, 1, 0}, {false, true, false, true, false}},
      {"its new read", [&] { view.Loaded(stale, Read(stale)); }, {1, 1, 1, 1}, {false, true, false, true, true}},
      {"a row removed", [&] { view.Remove({view.Rows()[2].Id}); }, {0, 0, 1, 1}, {true, false, false, true, true}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Must be a copy. Computed() is bound by reference further down, and with a reference here too
    // the differences would be zero.
    const CompareView::Counts before = view.Computed();
    told.clear();
    step.change();
    const CompareView::Counts& now = view.Computed();
    EXPECT_EQ(now.Cells - before.Cells, step.computed.Cells);
    EXPECT_EQ(now.Smoothing - before.Smoothing, step.computed.Smoothing);
    EXPECT_EQ(now.Order - before.Order, step.computed.Order);
    EXPECT_EQ(now.Plot - before.Plot, step.computed.Plot);
    // Checks that a change is announced once, and guards told[0] below when nothing was announced.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].Rows, step.said.Rows);
    EXPECT_EQ(told[0].Cells, step.said.Cells);
    EXPECT_EQ(told[0].Headers, step.said.Headers);
    EXPECT_EQ(told[0].Order, step.said.Order);
    EXPECT_EQ(told[0].Plot, step.said.Plot);
  }

  // What changes nothing computes nothing and tells nobody: the same choice
  // again, or a read overtaken by a later one.
  const CompareView::Counts before = view.Computed();
  told.clear();
  view.SetAlignLevels(true);
  // Sets the highlight to what it already is; like the repeated alignment and sort around it, it
  // must be recognised as no change.
  view.SetHighlighted(view.Highlighted());
  view.SetSort(CompareView::FirstTargetColumn, true);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(view.Computed().Plot, before.Plot);
  EXPECT_EQ(view.Computed().Order, before.Order);
  // Two reloads of one path are under way at once. The second is delivered first, so the first
  // arrives too late and must be dropped without a new plot or a notification.
  const CompareLoad first = *view.Reload(paths[0]);
  told.clear();
  const CompareLoad second = *view.Reload(paths[0]);
  view.Loaded(second, Read(second));
  const int plots = view.Computed().Plot;
  // The reloads and the accepted read have told the listener by now; clearing leaves only what the
  // late read might add.
  told.clear();
  view.Loaded(first, Read(first));
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(view.Computed().Plot, plots);
}

// Row 0 is quiet.txt, row 1 Loud.txt and row 2 broken.txt, in the order added. The capital L is
// deliberate input for the name sort: by plain bytes "Loud" would come before "broken".
TEST_F(CompareViewTest, CellsOrderAndPlotFollowEachChange) {
  AddAndLoad({dir.Write("quiet.txt", RippleExport(70)), dir.Write("Loud.txt", RippleExport(90)),
              dir.Write("broken.txt", "no numbers here\n")});
  ASSERT_EQ(view.Rows().size(), 3u);
  EXPECT_EQ(view.Headers().front(), "Name");
  EXPECT_EQ(static_cast<int>(view.Headers().size()), CompareView::ColumnCount());
  EXPECT_EQ(Cell(0, CompareView::PointsColumn), "120");
  EXPECT_NE(Cell(0, CompareView::WindowColumn).find(" Hz (", 0), std::string::npos) << Cell(0, CompareView::WindowColumn);
  EXPECT_FALSE(view.Rows()[0].Failed);
  EXPECT_TRUE(view.Rows()[2].Failed);  // its error where the window would be
  EXPECT_FALSE(Cell(2, CompareView::WindowColumn).empty());
  EXPECT_TRUE(Cell(2, MeanColumn).empty());
  EXPECT_EQ(view.Plot().Curves.size(), 2u);
  // Kept for the comparison further down, where smoothing and highlighting must leave this text
  // unchanged.
  const std::string table = view.TableText();

  // By value either way, the empty cell last; names without case.
  struct Sort {
    int column;
    bool ascending;
    std::vector<std::string> names;
  };
  // The file without a mean stays last in both directions, so descending is not simply ascending
  // reversed. Column -1 brings back the order of adding, and it must come last here: the later
  // comparison with `table` relies on that order.
  for (const Sort& s : {Sort{MeanColumn, true, {"quiet.txt", "Loud.txt", "broken.txt"}},
                        Sort{MeanColumn, false, {"Loud.txt", "quiet.txt", "broken.txt"}},
                        Sort{CompareView::NameColumn, true, {"broken.txt", "Loud.txt", "quiet.txt"}},
                        Sort{-1, true, {"quiet.txt", "Loud.txt", "broken.txt"}}}) {
    view.SetSort(s.column, s.ascending);
    EXPECT_EQ(Names(), s.names) << s.column << (s.ascending ? " up" : " down");
    // The copied table and the saved report list the rows in that order.
    const std::string text = view.TableText();
    EXPECT_LT(text.find(s.names[0]), text.find(s.names[1]));
    const std::string csv = view.ReportText(OutputFormat::Csv);
    EXPECT_LT(csv.find(s.names[0]), csv.find(s.names[1]));
  }

  // The highlighted row stands out on top; smoothing and highlighting leave the table.
  view.SetHighlighted({view.Rows()[0].Id});
  // The last curve in the list is the one drawn on top, so highlighting moves quiet.txt to the
  // back.
  EXPECT_TRUE(view.Plot().Curves.back().Highlighted);
  EXPECT_EQ(view.Plot().Curves.back().Name, "quiet.txt");
  // A copy of the unsmoothed levels. Only two curves are plotted and the highlighted one is last,
  // so index 0 is Loud.txt.
  const std::vector<double> measured(view.Plot().Curves[0].Points.Spl);
  view.SetSmoothing(ParseSmoothing("1/3"));
  EXPECT_EQ(view.Plot().Note, "Smoothing: 1/3 octave, power average");
  EXPECT_NE(view.Plot().Curves[0].Points.Spl, measured);
  EXPECT_EQ(view.TableText(), table);
  // Given a set of row ids, the table is limited to those rows: quiet.txt is highlighted and
  // Loud.txt must be gone.
  EXPECT_EQ(view.TableText(&view.Highlighted()).find("Loud.txt"), std::string::npos);

  // A target's columns come after the window, and the sort stays with its column.
  view.SetSort(MeanColumn, true);
  view.SetTarget(Tilt(-1));
  EXPECT_EQ(view.Headers()[CompareView::FirstTargetColumn], "Target RMS error (dB)");
  // The new columns shift the figures, so the sort column's index has to move with them. Left
  // alone, it would now point at a target column.
  EXPECT_EQ(view.Headers()[static_cast<std::size_t>(view.SortColumn())], view.Headers()[view.FiguresStart()]);
  EXPECT_FALSE(Cell(0, CompareView::FirstTargetColumn).empty());
  EXPECT_TRUE(Cell(2, CompareView::FirstTargetColumn).empty());
  EXPECT_EQ(view.Rows()[0].Cells.size(), view.Headers().size());
  // Clearing the target takes its columns away again, and the sort index must return to where it
  // was.
  view.SetTarget(std::nullopt);
  EXPECT_EQ(view.SortColumn(), MeanColumn);
  EXPECT_EQ(static_cast<int>(view.Rows()[0].Cells.size()), CompareView::ColumnCount());

  // The common window: exactly the points inside it, the plot's band with it.
  view.SetWindow(100, 1000);
  ASSERT_TRUE(view.Plot().StatsBand);
  EXPECT_EQ(view.Plot().StatsBand->High, 1000.0);
  const std::string window = Cell(0, CompareView::WindowColumn);
  EXPECT_NE(window.find(" Hz ("), std::string::npos) << window;
  // Tests for a leading "10". Neighbouring points are about 6 % apart, so the first one at or
  // above 100 Hz lies below 107 Hz, and the cell shows that point's frequency.
  EXPECT_EQ(window.rfind("10", 0), 0u) << window;
}

// The load is made before the window and the target are chosen and so carries neither. Loaded has
// to apply the present choices to the result, or the row would show figures for the old window
// beside rows that follow the new one.
TEST_F(CompareViewTest, AReadThatEndsAfterAChangeIsBroughtToIt) {
  const std::string path = dir.Write("m.txt", RippleExport(80));
  const std::vector<CompareLoad> loads = view.Add({path});
  view.SetWindow(200, 2000);
  view.SetTarget(Tilt(-1));
  view.Loaded(loads[0], Read(loads[0]));
  const BandReport* band = WindowBand(*view.Rows()[0].File);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->lowHz, 200);
  EXPECT_EQ(band->highHz, 2000);
  // The target's presence is checked before its deviation is looked at.
  EXPECT_TRUE(band->target && band->target->deviation);
}

// Each file is analysed and described once; other windows and targets come
// from the analysis the row holds, and any format writes its one report.
TEST_F(CompareViewTest, EachFileIsAnalysedAndDescribedOnceWhateverTheChoices) {
  // The steps wrap the real functions and only add counting, so the reports written below are
  // genuine. The lambdas hold the counters by reference.
  int analyses = 0, descriptions = 0;
  ReportSteps steps;
  steps.analyse = [&](const std::string& p, std::string_view bytes, const ReportOptions& options) {
    ++analyses;
    return AnalyseForReport(p, bytes, options);
  };
  steps.describe = [&](std::shared_ptr<const Analysis> a, const ReportOptions& options) {
    ++descriptions;
    return DescribeAnalysis(std::move(a), options);
  };
  // Calls LoadComparedFile directly because the fixture's Read has no way to pass the counting
  // steps.
  for (const CompareLoad& load : view.Add({dir.Write("a.txt", RippleExport(80)), dir.Write("b.txt", RippleExport(70))}))
    view.Loaded(load, LoadComparedFile(load.Path, load.Low, load.High, nullptr, steps));
  view.SetWindow(100, 5000);
  view.SetTarget(Tilt(-1));
  view.SetSmoothing(ParseSmoothing("1/6"));
  view.SetWindow(200, 2000);
  view.SetTarget(Tilt(-2));
  // Looks for the second file in each format, which shows that the report covers more than the
  // first row.
  for (const OutputFormat format : {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json, OutputFormat::Markdown})
    EXPECT_NE(view.ReportText(format).find("b.txt"), std::string::npos);
  // Two files, so two of each: the five changes and four reports above must add none.
  EXPECT_EQ(analyses, 2);
  EXPECT_EQ(descriptions, 2);
  // The last window chosen did reach the row, so the low counts do not come from ignoring the
  // changes.
  EXPECT_EQ(WindowBand(*view.Rows()[1].File)->lowHz, 200);
}

// The legend needs one byte per character: C3 A9 in UTF-8 becomes the single Latin-1 byte E9,
// while the three bytes E2 82 AC have no Latin-1 equivalent and become one question mark.
TEST_F(CompareViewTest, TheLegendTakesTheNameInSingleBytes) {
  // The literal is split after \xA9 because a hex escape takes in as many hex digits as follow,
  // and the "c" of "cs" is one.
  AddAndLoad({dir.Write("b\xC3\xA9" "cs.txt", RippleExport(80)), dir.Write("\xE2\x82\xAC.txt", RippleExport(70))});
  ASSERT_EQ(view.Plot().Curves.size(), 2u);
  EXPECT_EQ(view.Rows()[0].Name, "b\xC3\xA9" "cs.txt");  // the table's, UTF-8
  EXPECT_EQ(view.Plot().Curves[0].Name, "b\xE9" "cs.txt");
  EXPECT_EQ(view.Plot().Curves[1].Name, "?.txt");  // beyond Latin-1
}

}  // namespace
}  // namespace kelvaran
