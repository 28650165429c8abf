#pragma once
// The window's target: the measurement held by a session compared with a
// chosen target over the session's statistics window, by the same code as
// kelvaran-report --target, and what the window shows of it.

#include <optional>
#include <string>
#include <vector>

#include "batch/TargetChoice.h"
#include "formats/TargetFigures.h"
#include "session/Session.h"

namespace kelvaran {

struct WindowTargetView {
  TargetFigures figures;
  // The target's level at each point of the measurement, aligned to it (the
  // offset added); empty when the comparison failed.
  std::vector<double> levels;
  // Shown below the report, after a blank line; never copied or saved.
  std::vector<std::string> lines;
};

// Nothing unless the session holds valid figures.
std::optional<WindowTargetView> CompareSessionWithTarget(const MeasurementSession& session, const TargetChoice& choice);
// The same with the measurement already prepared (smoothed) for the choice.
std::optional<WindowTargetView> CompareSessionWithTarget(const MeasurementSession& session, const TargetChoice& choice,
                                                         const TargetInput& input);

}  // namespace kelvaran
