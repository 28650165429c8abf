/*
 * Compares a session's measurement with a chosen target over the statistics window: the shorter
 * overload prepares the smoothed input and passes it to the longer one, which computes the
 * figures, the aligned levels and the text lines.
 */
#include "batch/WindowTarget.h"

namespace kelvaran {

std::optional<WindowTargetView> CompareSessionWithTarget(const MeasurementSession& session, const TargetChoice& choice) {
  if (!session.HasResults()) return std::nullopt;
  const Analysis& measured = session.Current();
  return CompareSessionWithTarget(session, choice,
                                  PrepareTargetInput(choice.smoothing, measured.Points(), measured.PointsProblem));
}

std::optional<WindowTargetView> CompareSessionWithTarget(const MeasurementSession& session, const TargetChoice& choice,
                                                         const TargetInput& input) {
  if (!session.HasResults()) return std::nullopt;
  const Curve& points = session.Current().Points();
  WindowTargetView view;
  view.figures = CompareWindowWithTarget(choice, input, points, session.Figures().Window, session.LowLimit(),
                                         session.HighLimit(), 0);
  // Without a deviation there is no offset to align by, so levels stays empty. Otherwise it gets
  // one entry per frequency, at the same index as in points.Freq.
  if (view.figures.deviation) {
    view.levels.reserve(points.Freq.size());
    for (double f : points.Freq) view.levels.push_back(TargetLevel(choice.target, f) + view.figures.deviation->offsetDb);
  }
  view.lines = TargetBlockLines(view.figures, session.DecimalSeparator());
  return view;
}

}  // namespace kelvaran
