#pragma once
// The plot as a file: a PNG drawn by the window's own canvas, or an SVG
// drawn by the same plot code onto a vector canvas. The window's Export and
// Copy commands and kelvaran-plot all come through here.

#include <QFont>
#include <QImage>
#include <QString>
#include <optional>
#include <string>

#include "files/FileSave.h"
#include "plot/Painting.h"
#include "plot/PlotTitle.h"
#include "plot/PlotInput.h"

namespace kelvaran {

enum class PlotFormat { Png, Svg };

// The largest side of an exported plot, in logical pixels.
inline constexpr int MaxExportSide = 16384;

// The window's plot font: Arial, 11 pixels.
QFont PlotFont();

// By the path's extension (.png or .svg, any case); none for any other.
std::optional<PlotFormat> PlotFormatOf(const QString& path);

// Throws Error unless both sides lie in 1..MaxExportSide.
void CheckPlotSize(int width, int height);




// width x height logical pixels, painted exactly as the window paints them,
// on an image of devicePixelRatio times as many pixels. Throws Error when
// the size is out of range or the image cannot be had.
QImage PlotImage(const PlotInput& input, const QFont& font, int width, int height, qreal devicePixelRatio = 1.0);

// The same for any picture; the PlotInput forms paint the frequency plot.
QImage PlotImage(const Painting& painting, const QFont& font, int width, int height, qreal devicePixelRatio = 1.0);
std::string PlotPng(const Painting& painting, const QFont& font, int width, int height,
                    qreal devicePixelRatio = 1.0);
std::string PlotSvg(const Painting& painting, const QFont& font, int width, int height);
void ExportPlot(const QString& path, const Painting& painting, const QFont& font, int width, int height,
                qreal devicePixelRatio = 1.0, const ReplaceOptions& options = {});

// The encoded files.
std::string PlotPng(const PlotInput& input, const QFont& font, int width, int height,
                    qreal devicePixelRatio = 1.0);
std::string PlotSvg(const PlotInput& input, const QFont& font, int width, int height);

// Writes the plot in the format the path's extension names. The file is
// written whole beside the target and then renamed over it, so a failure
// leaves whatever was there untouched and no partial file behind. Throws
// Error (extension, size) or FileError (the write). `options` as the user
// agreed to them, when asked before replacing the file.
void ExportPlot(const QString& path, const PlotInput& input, const QFont& font, int width, int height,
                qreal devicePixelRatio = 1.0, const ReplaceOptions& options = {});

}  // namespace kelvaran
