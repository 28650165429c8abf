#pragma once
// The main window's plot of a measurement.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "measure/compute/WindowResults.h"
#include "measure/read/Curve.h"
#include "plot/PlotInput.h"

namespace kelvaran {

// The measured SPL (blue) and its smoothed reference (black), placed by
// index; the mean line; the statistics window when it can be drawn; the
// scale AllMaxSpl..AllMinSpl of the figures. Only for a measurement with
// figures: without, the plot is the default value, a white box.
PlotInput PlotInputFor(const Curve& points, std::span<const double> reference, const WindowResults& figures);

// What the user chose to see beside the figures; none of it changes them.
struct PlotChoices {
  // The measured levels as drawn instead of the points' own (the display
  // smoothing), one per point, and the note naming it.
  std::vector<double> Shown;
  std::optional<std::string> ShownNote;
  // The target's level at each point, aligned to the measurement: drawn on
  // top in green, the scale widened to hold it.
  std::vector<double> Target;
};

// The same plot with the choices drawn in; with none, exactly PlotInputFor.
PlotInput PlotInputFor(const Curve& points, std::span<const double> reference, const WindowResults& figures,
                       const PlotChoices& choices);

// An exported plot's title line: the file's name (its bytes as in the path)
// and the statistics window's limits.
std::string PlotTitleFor(const std::string& path, std::int32_t low, std::int32_t high);

// The plot's size in the window at its starting client size, 864 x 612:
// what an export is drawn at unless told otherwise.
inline constexpr int DefaultPlotWidth = 844;
inline constexpr int DefaultPlotHeight = 244;

}  // namespace kelvaran
