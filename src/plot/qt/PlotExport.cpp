/*
 * Draws a plot or any other painting into an image, PNG bytes, SVG bytes or a file. The PlotInput
 * forms wrap the input as a Painting and hand it to the general forms, so both take one path. PNG
 * goes through PlotImage and the encoder, SVG through a vector canvas given the same font's Qt
 * metrics, and ExportPlot picks between them by the path's extension.
 */
#include "plot/qt/PlotExport.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "platform/Errors.h"
#include "files/FileSave.h"
#include "plot/FrequencyPlot.h"
#include "plot/MeasurementPlot.h"
#include "image/PngEncoder.h"
#include "plot/qt/QtCanvas.h"
#include "plot/SvgCanvas.h"

namespace kelvaran {

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// Holds the input by reference: the painting must be used while the input lives, as the callers
// here do within one call.
Painting FrequencyResponse(const PlotInput& input) {
  return [&input](Canvas& canvas, int width, int height) { PaintFrequencyResponse(canvas, input, width, height); };
}

}  // namespace

QFont PlotFont() {
  QFont font("Arial");
  font.setPixelSize(11);
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

std::optional<PlotFormat> PlotFormatOf(const QString& path) {
  // Only what follows the last dot counts: "a.svg.PNG" is a PNG.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "png") return PlotFormat::Png;
  if (suffix == "svg") return PlotFormat::Svg;
  return std::nullopt;
}

void CheckPlotSize(int width, int height) {
  if (width < 1 || height < 1 || width > MaxExportSide || height > MaxExportSide) {
    throw ArgumentError("The plot size " + std::to_string(width) + " x " + std::to_string(height) +
                        " is out of range: each side takes 1 to " + std::to_string(MaxExportSide) + " pixels");
  }
}

QImage PlotImage(const PlotInput& input, const QFont& font, int width, int height, qreal devicePixelRatio) {
  return PlotImage(FrequencyResponse(input), font, width, height, devicePixelRatio);
}

QImage PlotImage(const Painting& painting, const QFont& font, int width, int height, qreal devicePixelRatio) {
  CheckPlotSize(width, height);
  // A ratio that is NaN, infinite or below 1 counts as 1, so the image never has fewer pixels than
  // the logical size.
  const qreal ratio = std::isfinite(devicePixelRatio) && devicePixelRatio >= 1.0 ? devicePixelRatio : 1.0;
  // Rounded up so that a fractional ratio loses no edge: 101 at 1.5 is 151.5, which becomes 152
  // pixels.
  QImage image(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
               QImage::Format_RGB32);
  // QImage reports a failed allocation as a null image rather than by throwing.
  if (image.isNull()) {
    throw CapacityError("Not enough memory for a plot of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels");
  }
  // Set before the painter opens, so that the painting works in logical pixels and Qt scales it
  // up.
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  {
    // In a scope of its own: the canvas batches its runs and draws the last of them in its
    // destructor, which needs the painter still active and must come before the image is returned.
    QtCanvas canvas(painter, font);
    painting(canvas, width, height);
  }
  return image;
}

std::string PlotPng(const PlotInput& input, const QFont& font, int width, int height, qreal devicePixelRatio) {
  return PlotPng(FrequencyResponse(input), font, width, height, devicePixelRatio);
}

std::string PlotPng(const Painting& painting, const QFont& font, int width, int height, qreal devicePixelRatio) {
  const QImage image = PlotImage(painting, font, width, height, devicePixelRatio);
  // Qt's own PNG writer takes several times as long as the painting.
  return EncodePng(image.width(), image.height(), reinterpret_cast<const std::uint32_t*>(image.constBits()),
                   image.bytesPerLine() / 4);
}

std::string PlotSvg(const PlotInput& input, const QFont& font, int width, int height) {
  return PlotSvg(FrequencyResponse(input), font, width, height);
}

std::string PlotSvg(const Painting& painting, const QFont& font, int width, int height) {
  CheckPlotSize(width, height);
  QImage device(1, 1, QImage::Format_RGB32);  // measures text as the PNG's canvas does
  const QFontMetrics metrics(font, &device);
  SvgFont svgFont;
  svgFont.Family = Utf8(font.family());
  // Qt gives -1 for a font sized in points; the metrics' height then stands in.
  svgFont.PixelSize = font.pixelSize() > 0 ? font.pixelSize() : metrics.height();
  svgFont.Ascent = metrics.ascent();
  svgFont.Height = metrics.ascent() + metrics.descent();
  // Refers to the local metrics, which are declared before the canvas and so outlive it.
  svgFont.Width = [&metrics](std::string_view text) {
    return metrics.horizontalAdvance(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  };
  SvgCanvas canvas(width, height, svgFont);
  painting(canvas, width, height);
  return canvas.Finish();
}

void ExportPlot(const QString& path, const PlotInput& input, const QFont& font, int width, int height,
                qreal devicePixelRatio, const ReplaceOptions& options) {
  ExportPlot(path, FrequencyResponse(input), font, width, height, devicePixelRatio, options);
}

void ExportPlot(const QString& path, const Painting& painting, const QFont& font, int width, int height,
                qreal devicePixelRatio, const ReplaceOptions& options) {
  const std::optional<PlotFormat> format = PlotFormatOf(path);
  // Checked before any drawing, so a wrong extension costs no rendering.
  if (!format) {
    throw Error("Cannot export the plot to \"" + Utf8(path) + "\": its name should end in .png or .svg",
                FaultKind::Output);
  }
  // The bytes are complete before the file is touched: an error in the size or the drawing leaves
  // the target as it was.
  const std::string bytes = *format == PlotFormat::Png ? PlotPng(painting, font, width, height, devicePixelRatio)
                                                       : PlotSvg(painting, font, width, height);
  ReplaceFileContents(QFile::encodeName(path).toStdString(), bytes, {}, options);
}

}  // namespace kelvaran
