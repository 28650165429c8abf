#pragma once
// A canvas that writes an SVG document: lines and polylines as vector
// strokes with one vertex per point, text as <text>, and each named part of
// the plot as a <g id="..."> that a style sheet or an editor can restyle.
//
// Coordinates are written as given (to 1/100 pixel), not rounded to pixels.
// Strokes sit on pixel centres, half a pixel right of and below the given
// point, where a raster canvas puts its 1-pixel lines; fills and text cells
// keep their edges. The bytes depend only on the calls: no date, no name.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/Canvas.h"

namespace kelvaran {

// The plot font, as the toolkit measures it; the SVG names it and relies on
// the viewer having it (or one of the same metrics).
struct SvgFont {
  std::string Family = "Arial";
  int PixelSize = 11;
  int Ascent = 10;  // from the cell's top to the baseline
  int Height = 13;  // ascent plus descent
  std::function<int(std::string_view latin1)> Width;  // none: 6 pixels a character
};

class SvgCanvas final : public Canvas {
 public:
  // width x height: the document's size in pixels.
  SvgCanvas(int width, int height, SvgFont font);

  // The whole document, open groups closed. The canvas is done with after this.
  std::string Finish();

  void SetPenColor(Rgb color) override { pen_ = color; }
  void SetPenWidth(int width) override;
  void SetBrushColor(Rgb color) override { brush_ = color; }
  void SetFontColor(Rgb color) override { font_ = color; }

  void FillRect(double left, double top, double right, double bottom) override;
  void MoveTo(double x, double y) override { pos_ = {x, y}; }
  void LineTo(double x, double y) override;
  void Polyline(std::span<const Point> points) override;

  void TextOut(double x, double y, std::string_view text) override;
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;

  void BeginGroup(std::string_view name) override;
  void EndGroup() override;

 private:
  void AppendNumber(double v);
  void AppendStroke();

  std::string out_;
  SvgFont textFont_;
  Rgb pen_;
  Rgb brush_{255, 255, 255};
  Rgb font_;
  int penWidth_ = 1;
  Point pos_;
  int openGroups_ = 0;
  std::vector<std::string> groupIds_;

  // A curve comes as several passes over the same vertices: the last
  // polyline's vertices and their text, reused while they match.
  std::vector<Point> lastPolyline_;
  std::string lastPoints_;
};

}  // namespace kelvaran
