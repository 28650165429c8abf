#pragma once
// What every painting of a chart or map does first.

#include <algorithm>
#include <optional>

#include "plot/Canvas.h"
#include "plot/PlotAxes.h"
#include "plot/PlotColors.h"

namespace kelvaran {

struct PaintArea {
  int W = 0;
  int H = 0;
};

// The box as drawn (no side beyond MaxPlotSide), cleared to white, with
// black text and thin pens; nothing for an empty box.
inline std::optional<PaintArea> StartPainting(Canvas& canvas, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const PaintArea area{std::min(width, MaxPlotSide), std::min(height, MaxPlotSide)};
  canvas.SetBrushColor(plotcolor::White);
  canvas.FillRect(0, 0, area.W, area.H);
  canvas.SetFontColor(plotcolor::Black);
  canvas.SetPenWidth(1);
  return area;
}

// One text line's height, at least a pixel.
inline int LineHeight(Canvas& canvas) { return std::clamp(canvas.TextHeight("Hj"), 1, MaxPlotSide); }

}  // namespace kelvaran
