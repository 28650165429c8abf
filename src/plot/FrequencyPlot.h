#pragma once
// The frequency-response plot: curves, mean line, statistics band and the
// two labelled grids, drawn onto a canvas.

#include "plot/Canvas.h"
#include "plot/PlotColors.h"
#include "plot/PlotInput.h"

namespace kelvaran {

// Redraws the whole width x height box from the input; keeps nothing between
// calls. The canvas's font is the plot font.
void PaintFrequencyResponse(Canvas& canvas, const PlotInput& input, int width, int height);

}  // namespace kelvaran
