#pragma once
// The main window's plot of a measurement.

#include <string>

#include "measure/read/Measurement.h"
#include "plot/PlotInput.h"

namespace kelvaran {

// The measured SPL (blue) and its smoothed reference (black) over points
// 0..PointCount-1, placed by index; the mean line; the statistics window when
// it can be drawn; the scale AllMaxSpl..AllMinSpl. A measurement with Status
// other than 0 gives the default value: a white box.
PlotInput PlotInputFor(const Measurement& m);

// An exported plot's title line: the file's name (its bytes as in the path)
// and the statistics window's limits.
std::string PlotTitleFor(const Measurement& m);

// The plot's size in the window at its starting client size, 864 x 612:
// what an export is drawn at unless told otherwise.
inline constexpr int DefaultPlotWidth = 844;
inline constexpr int DefaultPlotHeight = 244;

}  // namespace kelvaran
