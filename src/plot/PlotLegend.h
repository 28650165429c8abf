#pragma once
// The legend of a plot with several curves: a framed box at the top right,
// one row per curve, a short sample of its pen beside its name.

#include <vector>

#include "plot/Canvas.h"
#include "plot/PlotInput.h"

namespace kelvaran {

// Names are single-byte text, as the canvas takes it; a name wider than a
// third of the box is cut with "...". Rows that do not fit in the box end
// in a "+N more" row. A box too small for one row gets no legend.
void PaintPlotLegend(Canvas& canvas, const std::vector<PlotCurve>& curves, int width, int height);

}  // namespace kelvaran
