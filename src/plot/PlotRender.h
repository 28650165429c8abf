#pragma once
// The plot's bytes for kelvaran-report: through the Qt canvas where the
// build has it (the window's pixels and text metrics), else SVG alone with
// the plot font's metrics built in.

#include <string>

#include "plot/Painting.h"
#include "plot/PlotInput.h"
#include "plot/PlotTitle.h"

namespace kelvaran {

std::string RenderPlotSvg(const PlotInput& input, int width, int height);
// Throws an Error where this build has no raster canvas.
std::string RenderPlotPng(const PlotInput& input, int width, int height);
// The same for any picture, such as the directivity chart.
std::string RenderSvg(const Painting& painting, int width, int height);
std::string RenderPng(const Painting& painting, int width, int height);

}  // namespace kelvaran
