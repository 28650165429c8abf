// The report tool's plots. Where kelvaran-plot-qt.so lies beside the program
// it draws them, through Qt as the window does; it is loaded at the first
// plot only. Without it (the Windows build, a build without Qt) SVG goes
// through the same painter path with the plot font's widths built in.

#include <array>
#include <mutex>

// The web module has no Qt to load either.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <unistd.h>
#endif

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

using QtRenderer = bool (*)(const Painting*, int png, int width, int height, std::string* out, std::string* error);

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
QtRenderer LoadQtRenderer() { return nullptr; }
#else
std::string OwnFolder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return ".";
  path.resize(static_cast<std::size_t>(n));
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

QtRenderer LoadQtRenderer() {
  static QtRenderer renderer = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    void* module = ::dlopen((OwnFolder() + "/kelvaran-plot-qt.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) renderer = reinterpret_cast<QtRenderer>(::dlsym(module, "kelvaran_render_painting"));
  });
  return renderer;
}
#endif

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

// UTF-8 decoded, each character below 256 as its Latin-1 byte and '?' for
// the rest, as the window converts a file name for plot text.
std::string PlotTitleText(const std::string& systemText) {
  std::string text;
  for (std::size_t i = 0; i < systemText.size();) {
    const auto c = static_cast<unsigned char>(systemText[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    unsigned code = length == 1 ? c : c & (0x7F >> length);
    bool valid = length == 1 ? c < 0x80 : i + length <= systemText.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(systemText[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    text += valid && code < 256 ? static_cast<char>(code) : '?';
    i += valid ? length : 1;
  }
  return text;
}

}  // namespace kelvaran
