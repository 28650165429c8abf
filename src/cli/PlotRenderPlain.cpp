// The plots without Qt (the Windows build): SVG through the same painter
// path, the text measured with the plot font's advance widths built in.

#include <array>

#include "cli/PlotRender.h"
#include "platform/Errors.h"
#include "plot/FrequencyPlot.h"
#include "plot/SvgCanvas.h"

namespace kelvaran {

namespace {

// Advance widths in pixels of Arial (and the metric-compatible Liberation
// Sans) at 11 pixels, for Latin-1 codes 32 to 255, as Qt measures them on
// Linux; kerning is left out.
constexpr std::array<unsigned char, 224> ArialWidths = {
#include "cli/ArialWidths.inc"
};

int TextWidth(std::string_view latin1) {
  int width = 0;
  for (const char c : latin1) {
    const auto code = static_cast<unsigned char>(c);
    width += code >= 32 ? ArialWidths[code - 32] : 0;
  }
  return width;
}

}  // namespace

std::string RenderPlotSvg(const PlotInput& input, int width, int height) {
  SvgFont font;  // Arial, 11 pixels, as Qt measures it: ascent 10, descent 2
  font.Height = 12;
  font.Width = TextWidth;
  SvgCanvas canvas(width, height, font);
  PaintFrequencyResponse(canvas, input, width, height);
  return canvas.Finish();
}

std::string RenderPlotPng(const PlotInput&, int, int) {
  throw Error("This build of kelvaran-report draws SVG plots only; name the plot .svg");
}

// The path's bytes as Latin-1 where they are ASCII; '?' for the rest.
std::string PlotTitleText(const std::string& systemText) {
  std::string text;
  for (const char c : systemText) text += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return text;
}

}  // namespace kelvaran
