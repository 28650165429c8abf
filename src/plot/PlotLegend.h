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
// An extra row, such as the mean line's, follows the curves' and is kept
// when some of theirs are left out.
void PaintPlotLegend(Canvas& canvas, const std::vector<PlotCurve>& curves, int width, int height,
                     const PlotCurve* extra = nullptr);

// The legend beside the plot: the width of the list right of the plot area
// in a box `width` wide, gap included; 0 when the box is too narrow for it.
// At most a quarter of the box, so that the curves keep most of it.
int LegendBesideWidth(Canvas& canvas, const std::vector<PlotCurve>& curves, int width,
                      const PlotCurve* extra = nullptr);

// Paints that list from column `left` to `width`: highlighted curves first,
// then the rest in order, as many rows as the height holds; when some are
// left out, the last row says how many are shown ("19 of 500 shown"). Names
// too wide are cut with "...". The extra row follows the curves' shown,
// before the count, and is kept when some curves are left out.
void PaintLegendBeside(Canvas& canvas, const std::vector<PlotCurve>& curves, int left, int width, int height,
                       const PlotCurve* extra = nullptr);

}  // namespace kelvaran
