#pragma once
// The few drawing operations the plot needs, so that the drawing itself can
// be tested without a windowing toolkit.
//
// Coordinates are doubles, so that a vector canvas can take positions as they
// are; a raster canvas rounds each one to a pixel with ToPixel (PlotAxes.h).
// The plot hands over only finite values, within PixelLimit + MaxPlotSide.
//
// Pixel conventions every canvas follows, on the rounded coordinates: origin
// at the top-left, y downward, drawing outside the box clipped. FillRect
// covers columns left..right-1 and rows top..bottom-1. A 1-pixel line from a
// to b covers a and stops short of b; wider lines have round caps and joins.
// Text is placed by the top-left corner of its cell, and the cell behind the
// glyphs is painted in the brush colour.

#include <cstdint>
#include <span>
#include <string_view>

namespace kelvaran {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

struct Point {
  double x = 0.0;
  double y = 0.0;
  friend constexpr bool operator==(Point, Point) = default;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void SetPenColor(Rgb color) = 0;
  virtual void SetPenWidth(int width) = 0;
  virtual void SetBrushColor(Rgb color) = 0;
  virtual void SetFontColor(Rgb color) = 0;

  virtual void FillRect(double left, double top, double right, double bottom) = 0;
  virtual void MoveTo(double x, double y) = 0;
  // A line from the current position; the end becomes the current position.
  virtual void LineTo(double x, double y) = 0;
  // Lines through consecutive points; the current position is not used or moved.
  virtual void Polyline(std::span<const Point> points) = 0;

  virtual void TextOut(double x, double y, std::string_view text) = 0;
  virtual int TextWidth(std::string_view text) = 0;
  // The font's line height (ascent plus descent): the same for every string.
  virtual int TextHeight(std::string_view text) = 0;

  // What follows, up to the matching EndGroup, is one named part of the plot
  // ("band", "mean", "measured"...), so a vector file can be restyled part by
  // part. Groups nest. Canvases that draw pixels ignore them.
  virtual void BeginGroup(std::string_view /*name*/) {}
  virtual void EndGroup() {}
};

}  // namespace kelvaran
