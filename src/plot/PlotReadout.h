#pragma once
// What lies under a point of the plot: the inverse of the plot's placement,
// for a pointer's tooltip.

#include <cstddef>
#include <optional>

#include "plot/PlotInput.h"

namespace kelvaran {

struct PlotReadout {
  std::optional<double> Freq;   // Hz on the log axis at the pointer's column
  std::optional<double> Level;  // dB on the level scale at the pointer's row
  // The point of the first curve drawn nearest the pointer's column, as that
  // curve is placed (by index or by frequency).
  std::optional<std::size_t> Nearest;
};

// (x, y) in the plot's coordinates, for a box of width x height drawn by
// PaintFrequencyResponse with a font of that text height (ascent plus
// descent; it sizes the note's strip). Nothing for what the plot has no
// scale for.
PlotReadout ReadPlotAt(const PlotInput& input, int width, int height, double x, double y, int textHeight = 0);

}  // namespace kelvaran
