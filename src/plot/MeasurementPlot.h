#pragma once
// The main window's plot of a measurement.

#include "Measurement.h"
#include "PlotInput.h"

namespace kelvaran {

// The measured SPL (blue) and its smoothed reference (black) over points
// 0..PointCount-1, placed by index; the mean line; the statistics window when
// it can be drawn; the scale AllMaxSpl..AllMinSpl. A measurement with Status
// other than 0 gives the default value: a white box.
PlotInput PlotInputFor(const Measurement& m);

}  // namespace kelvaran
