#pragma once
// The frequency-response plot: curves, mean line, statistics band and the
// two labelled grids, drawn onto a canvas.

#include "plot/Canvas.h"
#include "plot/PlotAxes.h"
#include "plot/PlotColors.h"
#include "plot/PlotInput.h"

namespace kelvaran {

// Redraws the whole width x height box from the input; keeps nothing between
// calls. The canvas's font is the plot font.
void PaintFrequencyResponse(Canvas& canvas, const PlotInput& input, int width, int height);

// The rows at the top of a box `height` high that the curves leave to the
// note, for a plot font of text height `textHeight`: 0 without a note, and
// when the levels give no scale or the box is too low to spare them (the
// note then lies over the curves).
int NoteStrip(const PlotInput& input, int height, int textHeight);

// The level axis the plot draws with: Levels over the box, below the note's
// strip (Max on row NoteStrip, Min on row H).
LevelAxis PlotLevelAxis(const PlotInput& input, int height, int textHeight);

}  // namespace kelvaran
