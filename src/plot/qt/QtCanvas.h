#pragma once
// The plot's canvas on a QPainter: a widget's paint event or a QImage.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <vector>

#include "plot/Canvas.h"

class QPainter;

namespace kelvaran {

// Every coordinate is rounded to a pixel with ToPixel, the plot's own rule,
// so a plot comes out as if it had been laid out in whole pixels.
//
// Lines are rasterised here into pixel runs and held back until something
// else is drawn or the pen changes, then handed to the painter in one batch;
// Flush and the destructor send what is left, so keep the painter active
// until then. The painter's state is restored on destruction.
//
// A 1-pixel line covers one pixel per step along its longer axis, end
// excluded. A wider line covers the pixels whose centres lie within half its
// width of the segment: round ends, and round joins where segments meet.
class QtCanvas final : public Canvas {
 public:
  QtCanvas(QPainter& painter, const QFont& font);
  ~QtCanvas() override;
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  // Draws the lines held back.
  void Flush();

  void SetPenColor(Rgb color) override;
  void SetPenWidth(int width) override;
  void SetBrushColor(Rgb color) override;
  void SetFontColor(Rgb color) override;

  void FillRect(double left, double top, double right, double bottom) override;
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void Polyline(std::span<const Point> points) override;

  void TextOut(double x, double y, std::string_view text) override;
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;

 private:
  void AddSegment(QPoint from, QPoint to);
  void AddThinSegment(QPoint from, QPoint to);
  void AddWideSegment(QPoint from, QPoint to);
  void AddSpan(int y, int x0, int x1);

  QPainter& painter_;
  QFontMetrics metrics_;
  QRect visible_;  // the device's area in the painter's coordinates
  QColor pen_{Qt::black};
  QColor brush_{Qt::white};
  QColor font_{Qt::black};
  int penWidth_ = 1;
  std::vector<int> discHalfWidth_{0};
  QPoint pos_;

  // A curve comes as several passes over the same vertices: the last
  // polyline's vertices and their pixels, reused while they match.
  std::vector<Point> lastPolyline_;
  std::vector<QPoint> lastPixels_;

  // Held back, all in the pen colour: finished runs, and per visible row the
  // open span of a wide line, which the next segment may extend.
  std::vector<QRect> runs_;
  std::vector<int> spanLeft_;
  std::vector<int> spanRight_;  // left > right: no open span
  int spanRowLo_ = 0;           // rows that may hold one, relative to the top
  int spanRowHi_ = -1;
};

}  // namespace kelvaran
