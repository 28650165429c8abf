// The report tool's plots. Where kelvaran-plot-qt.so lies beside the program
// it draws them, through Qt as the window does; it is loaded at the first
// plot only. Without it (the Windows build, a build without Qt) SVG goes
// through the same painter path with the plot font's widths built in.

#include <array>
#include <mutex>

#include "plot/PlotRender.h"
#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/Program.h"
#include "plot/FrequencyPlot.h"
#include "plot/SvgCanvas.h"

namespace kelvaran {

namespace {

// Advance widths in pixels of Arial (and the metric-compatible Liberation
// Sans) at 11 pixels, for Latin-1 codes 32 to 255, as Qt measures them on
// Linux; kerning is left out.
constexpr std::array<unsigned char, 224> ArialWidths = {
#include "plot/ArialWidths.inc"
};

int TextWidth(std::string_view latin1) {
  int width = 0;
  for (const char c : latin1) {
    const auto code = static_cast<unsigned char>(c);
    width += code >= 32 ? ArialWidths[code - 32] : 0;
  }
  return width;
}

using QtRenderer = bool (*)(const Painting*, int png, int width, int height, std::string* out, std::string* error);

// The module is built beside the Linux program only: elsewhere there is
// nothing to load, and the platform says so.
QtRenderer LoadQtRenderer() {
  static QtRenderer renderer = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    renderer = reinterpret_cast<QtRenderer>(
        platform::ModuleFunction(platform::JoinPath(platform::ProgramFolder(), "kelvaran-plot-qt.so"),
                                 "kelvaran_render_painting"));
  });
  return renderer;
}

std::string ThroughQt(QtRenderer render, const Painting& painting, bool png, int width, int height) {
  std::string out, error;
  if (!render(&painting, png ? 1 : 0, width, height, &out, &error)) throw Error(error, FaultKind::Output);
  return out;
}

Painting FrequencyResponse(const PlotInput& input) {
  return [&input](Canvas& canvas, int width, int height) { PaintFrequencyResponse(canvas, input, width, height); };
}

}  // namespace


std::string RenderPlotSvg(const PlotInput& input, int width, int height) {
  return RenderSvg(FrequencyResponse(input), width, height);
}

std::string RenderPlotPng(const PlotInput& input, int width, int height) {
  return RenderPng(FrequencyResponse(input), width, height);
}

std::string RenderSvg(const Painting& painting, int width, int height) {
  if (const QtRenderer render = LoadQtRenderer()) return ThroughQt(render, painting, false, width, height);
  SvgFont font;  // Arial, 11 pixels, as Qt measures it: ascent 10, descent 2
  font.Height = 12;
  font.Width = TextWidth;
  SvgCanvas canvas(width, height, font);
  painting(canvas, width, height);
  return canvas.Finish();
}

std::string RenderPng(const Painting& painting, int width, int height) {
  if (const QtRenderer render = LoadQtRenderer()) return ThroughQt(render, painting, true, width, height);
  throw Error("This build of kelvaran-report draws SVG plots only (kelvaran-plot-qt.so is not beside it); "
              "name the plot .svg",
              FaultKind::Output);
}

}  // namespace kelvaran
