// The main window's plot with a target and a display smoothing: drawn only
// when chosen, and without them exactly the plot of today.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "PlotFixtures.h"
#include "RecordingCanvas.h"
#include "plot/FrequencyPlot.h"
#include "plot/MeasurementPlot.h"
#include "plot/PlotAxes.h"
#include "plot/PlotColors.h"
#include "plot/PlotReadout.h"

namespace kelvaran {
namespace {

std::vector<CanvasOp> Paint(const PlotInput& input) {
  RecordingCanvas canvas;
  PaintFrequencyResponse(canvas, input, 999, 300);
  return canvas.ops;
}

bool Same(const std::vector<CanvasOp>& a, const std::vector<CanvasOp>& b) {
  // The overload with both end iterators also compares lengths, so an extra or missing operation
  // counts as a difference. Points are compared exactly, with no tolerance.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CanvasOp& x, const CanvasOp& y) {
    return x.kind == y.kind && x.color == y.color && x.penWidth == y.penWidth && x.points == y.points &&
           x.text == y.text;
  });
}

// Asking for more than five points leaves out grid lines and closed rectangles, which take five,
// and keeps the curves. The pointers refer into ops, so the caller has to keep that vector alive
// while using them.
std::vector<const CanvasOp*> InColor(const std::vector<CanvasOp>& ops, Rgb color) {
  std::vector<const CanvasOp*> found;
  for (const CanvasOp& op : ops)
    if (op.kind == CanvasOp::Kind::Polyline && op.color == color && op.points.size() > 5) found.push_back(&op);
  return found;
}

TEST(PlotChoices, NothingChosenDrawsTodaysPlot) {
  const auto m = plotfixtures::HandSetMeasurement();
  EXPECT_TRUE(Same(Paint(PlotInputFor(m.Points, m.Reference, m.Figures, PlotChoices{})), Paint(plotfixtures::InputOf(m))));
  // Green is the target's colour, so its absence shows that no target slips in by default.
  EXPECT_TRUE(InColor(Paint(plotfixtures::InputOf(m)), plotcolor::Green).empty());
}

TEST(PlotChoices, TheTargetIsDrawnOnTopAndTheScaleHoldsIt) {
  const auto m = plotfixtures::HandSetMeasurement();
  PlotChoices choices;
  // A tilt from +5 dB above the scale's top to below its bottom.
  for (std::size_t i = 0; i < m.Points.Freq.size(); ++i) choices.Target.push_back(100.3 - 45.0 * i / 999.0);
  const PlotInput input = PlotInputFor(m.Points, m.Reference, m.Figures, choices);
  ASSERT_TRUE(input.Levels);
  // The hand-set figures span 60.2 to 95.3; the scale has to widen at both ends to hold the
  // target. The target averages 77.8, so a mean still at 80 shows that it does not enter the
  // figures.
  EXPECT_EQ(input.Levels->Max, 100.3);
  EXPECT_EQ(input.Levels->Min, 55.3);
  EXPECT_EQ(input.MeanLevel, 80.0);  // the figures stay the figures
  const std::vector<CanvasOp> ops = Paint(input);
  const auto target = InColor(ops, plotcolor::Green);
  ASSERT_EQ(target.size(), 1u);
  ASSERT_EQ(target[0]->points.size(), m.Points.Freq.size());
  // Built with the range and height of the painted plot, this axis gives the unrounded positions
  // that the polyline carries: the target starts on the top edge and ends on the bottom one.
  const LevelAxis axis(100.3, 55.3, 300);
  EXPECT_DOUBLE_EQ(target[0]->points.front().y, axis.Y(100.3));
  EXPECT_DOUBLE_EQ(target[0]->points.back().y, axis.Y(55.3));
  EXPECT_EQ(input.Curves.back().Name, "Target");  // over the measured and smoothed curves
}

TEST(PlotChoices, ADisplaySmoothingReplacesTheMeasuredCurveAndSaysSo) {
  const auto m = plotfixtures::HandSetMeasurement();
  PlotChoices choices;
  choices.Shown.assign(m.Points.Freq.size(), 77.0);
  choices.ShownNote = "Smoothing: 1/3 octave, power average";
  const PlotInput input = PlotInputFor(m.Points, m.Reference, m.Figures, choices);
  ASSERT_EQ(input.Curves.size(), 2u);
  for (double level : input.Curves[0].Points.Spl) EXPECT_EQ(level, 77.0);
  EXPECT_EQ(input.Curves[1].Points.Spl[10], m.Reference[10]);  // the report's reference stays
  const std::vector<CanvasOp> ops = Paint(input);
  EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](const CanvasOp& op) { return op.text == "Smoothing: 1/3 octave, power average"; }));
}

TEST(PlotChoices, TheSmoothingNoteHasAStripAboveEveryCurveAndTheReadoutFollows) {
  const auto m = plotfixtures::HandSetMeasurement();
  PlotChoices choices;
  // The measured curve, with a peak at the scale's top under the note.
  const std::span<const double> measured = m.Points.Levels();
  choices.Shown.assign(measured.begin(), measured.end());
  choices.Shown[990] = m.Figures.AllMaxSpl;
  choices.ShownNote = "Smoothing: 1/3 octave, power average";
  const PlotInput input = PlotInputFor(m.Points, m.Reference, m.Figures, choices);
  const std::vector<CanvasOp> ops = Paint(input);
  const auto isNote = [&](const CanvasOp& op) { return op.text == *choices.ShownNote; };
  const auto note = std::find_if(ops.begin(), ops.end(), isNote);
  ASSERT_NE(note, ops.end());
  const double noteBottom = note->points[0].y + 14;  // the recording canvas's text height
  double top = 300.0;
  for (const Rgb color : {plotcolor::Blue, plotcolor::Black})
    for (const CanvasOp* curve : InColor(ops, color))
      for (const Point& p : curve->points) top = std::min(top, p.y);
  // Clear of the note by more than the curves' white margin of 2 pixels.
  EXPECT_GT(top, noteBottom + 2);
  EXPECT_NEAR(top, 18.0, 1e-9);  // the scale's top on row TH + 4

  // The pointer reads the levels where they are drawn.
  const double maxLevel = input.Levels->Max;
  const PlotReadout at = ReadPlotAt(input, 999, 300, 500, 18.0, 14);
  ASSERT_TRUE(at.Level);
  EXPECT_NEAR(*at.Level, maxLevel, 1e-9);
  EXPECT_NEAR(*ReadPlotAt(input, 999, 300, 500, 300.0, 14).Level, input.Levels->Min, 1e-9);

  // Without the note, the scale is today's: its top on row 0.
  EXPECT_NEAR(*ReadPlotAt(PlotInputFor(m.Points, m.Reference, m.Figures), 999, 300, 500, 0.0, 14).Level, maxLevel,
              1e-9);
  // A box too low to spare the strip keeps the note over the curves.
  RecordingCanvas low;
  PaintFrequencyResponse(low, input, 999, 60);
  EXPECT_TRUE(std::any_of(low.ops.begin(), low.ops.end(), isNote));
  EXPECT_EQ(NoteStrip(input, 60, 14), 0);
  EXPECT_EQ(NoteStrip(input, 300, 14), 18);
}

}  // namespace
}  // namespace kelvaran
