#include "plot/qt/QtCanvas.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "plot/PlotAxes.h"

namespace kelvaran {

namespace {

// Far beyond any device; keeps the line arithmetic well inside 64 bits.
constexpr int CoordinateLimit = 1 << 24;
constexpr int MaxPenWidth = 1024;

// ToPixel keeps within +-PixelLimit, well inside CoordinateLimit.
static_assert(PixelLimit <= CoordinateLimit);

QPoint PixelOf(double x, double y) { return QPoint(ToPixel(x), ToPixel(y)); }

// ceil and floor for values well inside the int range.
int CeilToInt(double v) {
  const int i = static_cast<int>(v);
  return i + (v > i);
}

int FloorToInt(double v) {
  const int i = static_cast<int>(v);
  return i - (v < i);
}

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, const QFont& font)
    : painter_(painter), metrics_(font, painter.device()) {
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setFont(font);
  painter_.setBackgroundMode(Qt::TransparentMode);  // text cells are filled by TextOut

  const QPaintDevice* device = painter_.device();
  const QRect deviceRect = device ? QRect(0, 0, device->width(), device->height()) : QRect();
  bool invertible = false;
  const QTransform toLogical = painter_.combinedTransform().inverted(&invertible);
  visible_ = invertible ? toLogical.mapRect(deviceRect).adjusted(-1, -1, 1, 1) : QRect();
  if (painter_.hasClipping()) {
    visible_ &= painter_.clipBoundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  const auto rows = static_cast<std::size_t>(std::max(visible_.height(), 0));
  spanLeft_.assign(rows, 1);
  spanRight_.assign(rows, 0);
}

QtCanvas::~QtCanvas() {
  Flush();
  painter_.restore();
}

void QtCanvas::Flush() {
  for (int row = spanRowLo_; row <= spanRowHi_; ++row) {
    if (spanLeft_[row] <= spanRight_[row]) {
      runs_.emplace_back(QPoint(spanLeft_[row], visible_.top() + row),
                         QPoint(spanRight_[row], visible_.top() + row));
      spanLeft_[row] = 1;
      spanRight_[row] = 0;
    }
  }
  spanRowLo_ = 0;
  spanRowHi_ = -1;
  if (runs_.empty()) return;
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(pen_);
  painter_.drawRects(runs_.data(), static_cast<int>(runs_.size()));
  runs_.clear();
}

void QtCanvas::SetPenColor(Rgb color) {
  Flush();
  pen_ = ToQColor(color);
}

void QtCanvas::SetPenWidth(int width) {
  Flush();
  penWidth_ = std::clamp(width, 1, MaxPenWidth);
  // Half the width of the pen's disc, in whole pixels, k rows from its centre.
  const double r = penWidth_ / 2.0;
  discHalfWidth_.clear();
  for (int k = 0; k <= r; ++k) {
    discHalfWidth_.push_back(static_cast<int>(std::floor(std::sqrt(r * r - double(k) * k) + 1e-9)));
  }
}

void QtCanvas::SetBrushColor(Rgb color) { brush_ = ToQColor(color); }

void QtCanvas::SetFontColor(Rgb color) { font_ = ToQColor(color); }

void QtCanvas::FillRect(double left, double top, double right, double bottom) {
  Flush();
  const QPoint topLeft = PixelOf(left, top);
  const QPoint end = PixelOf(right, bottom);  // excluded
  if (end.x() <= topLeft.x() || end.y() <= topLeft.y()) return;
  const QPoint bottomRight(end.x() - 1, end.y() - 1);
  const QRect area = QRect(topLeft, bottomRight) & visible_;
  if (!area.isEmpty()) painter_.fillRect(area, brush_);
}

void QtCanvas::MoveTo(double x, double y) { pos_ = PixelOf(x, y); }

void QtCanvas::LineTo(double x, double y) {
  const QPoint to = PixelOf(x, y);
  AddSegment(pos_, to);
  pos_ = to;
}

// The same segments, in the same order, as MoveTo to the first point and
// LineTo through the rest: the pixels do not depend on which is used.
void QtCanvas::Polyline(std::span<const Point> points) {
  const bool same = points.size() == lastPolyline_.size() &&
                    (points.empty() || std::memcmp(points.data(), lastPolyline_.data(), points.size_bytes()) == 0);
  if (!same) {
    lastPolyline_.assign(points.begin(), points.end());
    lastPixels_.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) lastPixels_[i] = PixelOf(points[i].x, points[i].y);
  }
  for (std::size_t i = 1; i < lastPixels_.size(); ++i) AddSegment(lastPixels_[i - 1], lastPixels_[i]);
}

void QtCanvas::AddSegment(QPoint from, QPoint to) {
  if (penWidth_ <= 1) {
    AddThinSegment(from, to);
  } else {
    AddWideSegment(from, to);
  }
}

// One pixel per step along the longer axis, the end step left out; pixels
// in a row along that axis go out as one run. Only steps inside the visible
// area are visited, so a segment to a far-off point costs no more than the
// device's size.
void QtCanvas::AddThinSegment(QPoint from, QPoint to) {
  if (from == to) return;
  const long long dx = static_cast<long long>(to.x()) - from.x();
  const long long dy = static_cast<long long>(to.y()) - from.y();
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long steps = xMajor ? std::llabs(dx) : std::llabs(dy);
  const long long minorSpan = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int majorDir = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int minorDir = (xMajor ? dy : dx) > 0 ? 1 : -1;
  const long long majorStart = xMajor ? from.x() : from.y();
  const long long minorStart = xMajor ? from.y() : from.x();
  const long long visLo = xMajor ? visible_.left() : visible_.top();
  const long long visHi = xMajor ? visible_.right() : visible_.bottom();

  // Steps k = 0..steps-1 whose major coordinate majorStart + k * majorDir is visible.
  long long kLo = 0;
  long long kHi = steps - 1;
  if (majorDir > 0) {
    kLo = std::max(kLo, visLo - majorStart);
    kHi = std::min(kHi, visHi - majorStart);
  } else {
    kLo = std::max(kLo, majorStart - visHi);
    kHi = std::min(kHi, majorStart - visLo);
  }
  if (kLo > kHi) return;
  const auto emitRun = [&](long long kFirst, long long kLast, long long offset) {
    const long long minor = minorStart + offset * minorDir;
    const long long a = majorStart + kFirst * majorDir;
    const long long b = majorStart + kLast * majorDir;
    const int lo = static_cast<int>(std::min(a, b));
    const int hi = static_cast<int>(std::max(a, b));
    const QRect run = xMajor ? QRect(QPoint(lo, static_cast<int>(minor)), QPoint(hi, static_cast<int>(minor)))
                             : QRect(QPoint(static_cast<int>(minor), lo), QPoint(static_cast<int>(minor), hi));
    if (visible_.intersects(run)) runs_.push_back(run & visible_);
  };
  // Minor offset of step k: k * minorSpan / steps rounded half up, that is
  // (2 k minorSpan + steps) div (2 steps), kept as quotient and remainder.
  const long long denominator = 2 * steps;
  long long offset = (2 * kLo * minorSpan + steps) / denominator;
  long long remainder = (2 * kLo * minorSpan + steps) % denominator;
  long long runStart = kLo;
  long long runOffset = offset;
  for (long long k = kLo + 1; k <= kHi; ++k) {
    remainder += 2 * minorSpan;
    if (remainder >= denominator) {  // minorSpan <= steps: at most one carry
      remainder -= denominator;
      ++offset;
      emitRun(runStart, k - 1, runOffset);
      runStart = k;
      runOffset = offset;
    }
  }
  emitRun(runStart, kHi, runOffset);
}

// The pixels whose centres lie within half the pen width of the segment:
// per row, the union of the two end discs and the band between them (a
// convex shape, so the union is one run). Coordinates are pixel centres.
void QtCanvas::AddWideSegment(QPoint from, QPoint to) {
  const int reach = static_cast<int>(discHalfWidth_.size()) - 1;  // rows above and below
  const double r = penWidth_ / 2.0;
  const double eps = 1e-9;
  const double ax = from.x(), ay = from.y();
  const double dx = static_cast<double>(to.x()) - from.x();
  const double dy = static_cast<double>(to.y()) - from.y();
  const double lengthSq = dx * dx + dy * dy;
  const double length = std::sqrt(lengthSq);
  const double halfBand = r * length + eps;
  const double invDx = dx != 0.0 ? 1.0 / dx : 0.0;
  const double invDy = dy != 0.0 ? 1.0 / dy : 0.0;
  const double visibleLeft = visible_.left() - 1.0;
  const double visibleRight = visible_.right() + 1.0;

  const int rowLo = std::max(std::min(from.y(), to.y()) - reach, visible_.top());
  const int rowHi = std::min(std::max(from.y(), to.y()) + reach, visible_.bottom());
  for (int y = rowLo; y <= rowHi; ++y) {
    int left = INT_MAX;
    int right = INT_MIN;
    for (const QPoint c : {from, to}) {
      const int k = std::abs(y - c.y());
      if (k <= reach) {
        left = std::min(left, c.x() - discHalfWidth_[k]);
        right = std::max(right, c.x() + discHalfWidth_[k]);
      }
    }
    if (length > 0.0) {
      // Along the segment: 0 <= (p - a).d <= |d|^2; across it: |(p - a) x d| <= r |d|.
      const double ry = y - ay;
      double lo = -1e300;
      double hi = 1e300;
      if (dx != 0.0) {
        const double x0 = ax - ry * dy * invDx;
        const double x1 = ax + (lengthSq - ry * dy) * invDx;
        lo = std::min(x0, x1);
        hi = std::max(x0, x1);
      } else if (ry * dy < 0.0 || ry * dy > lengthSq) {
        lo = 1e300;  // a vertical segment: the row lies beyond its ends
        hi = -1e300;
      }
      if (dy != 0.0) {
        const double x0 = ax + (ry * dx - halfBand) * invDy;
        const double x1 = ax + (ry * dx + halfBand) * invDy;
        lo = std::max(lo, std::min(x0, x1));
        hi = std::min(hi, std::max(x0, x1));
      } else if (std::abs(ry * dx) > halfBand) {
        lo = 1e300;
      }
      if (lo <= hi) {
        // Kept near the visible columns before the integer conversion.
        const int first = CeilToInt(std::clamp(lo - eps, visibleLeft, visibleRight));
        const int last = FloorToInt(std::clamp(hi + eps, visibleLeft, visibleRight));
        if (first <= last) {
          left = std::min(left, first);
          right = std::max(right, last);
        }
      }
    }
    left = std::max(left, visible_.left());
    right = std::min(right, visible_.right());
    if (left <= right) AddSpan(y, left, right);
  }
}

// Joins the span to the row's open one when they touch; otherwise the open
// one is finished. Consecutive segments of a curve mostly overlap, so this
// keeps the batch near one run per row crossing.
void QtCanvas::AddSpan(int y, int x0, int x1) {
  const int row = y - visible_.top();
  int& left = spanLeft_[row];
  int& right = spanRight_[row];
  if (left > right) {
    left = x0;
    right = x1;
  } else if (x0 <= right + 1 && x1 >= left - 1) {
    left = std::min(left, x0);
    right = std::max(right, x1);
  } else {
    runs_.emplace_back(QPoint(left, y), QPoint(right, y));
    left = x0;
    right = x1;
  }
  if (spanRowLo_ > spanRowHi_) {
    spanRowLo_ = spanRowHi_ = row;
  } else {
    spanRowLo_ = std::min(spanRowLo_, row);
    spanRowHi_ = std::max(spanRowHi_, row);
  }
}

void QtCanvas::TextOut(double left, double top, std::string_view text) {
  Flush();
  const int x = ToPixel(left);
  const int y = ToPixel(top);
  const QString s = Latin1(text);
  const int width = metrics_.horizontalAdvance(s);
  const int height = metrics_.ascent() + metrics_.descent();
  if (width > 0 && height > 0) painter_.fillRect(QRect(x, y, width, height), brush_);
  painter_.setPen(font_);
  painter_.drawText(QPoint(x, y + metrics_.ascent()), s);
}

int QtCanvas::TextWidth(std::string_view text) { return metrics_.horizontalAdvance(Latin1(text)); }

int QtCanvas::TextHeight(std::string_view) { return metrics_.ascent() + metrics_.descent(); }

}  // namespace kelvaran
