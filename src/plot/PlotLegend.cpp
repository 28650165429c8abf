/*
 * Lays out and paints the two forms of a plot's legend: a box inside the plot's top right corner,
 * and a list in a strip beside the plot. Both first work out how many rows fit, give up one for
 * the extra curve and one for a count if needed, then fill, draw the rows and frame them. The
 * list's strip is sized by LegendBesideWidth, whose answer of 0 means that there is no room for
 * it. Names are measured and cut through the canvas, so the layout follows its font.
 */
#include "plot/PlotLegend.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "plot/PlotAxes.h"
#include "plot/PlotColors.h"

namespace kelvaran {

namespace {

constexpr int Margin = 6;   // from the box's edges
constexpr int Padding = 4;  // inside the frame
constexpr int Sample = 24;  // length of the pen sample
constexpr int Gap = 6;      // between sample and name

// Held to 0..MaxPlotSide so that no width a canvas reports can turn the box inside out or swell
// the sums below.
int Measure(Canvas& canvas, std::string_view text) { return std::clamp(canvas.TextWidth(text), 0, MaxPlotSide); }

// The longest head of `name` that fits `room` with "..." after it. The
// widths of its heads grow with their length, so a binary search will do.
std::string Fitted(Canvas& canvas, const std::string& name, int room) {
  // A name that fits whole is returned without dots, so the search below runs only for names that
  // must lose something.
  if (Measure(canvas, name) <= room) return name;
  std::size_t lo = 0, hi = name.size();
  while (lo < hi) {
    // Rounded up, or lo = 0, hi = 1 would give mid = 0 and loop forever. If not even one character
    // fits, lo stays 0 and the result is "..." alone, which may be wider than the room.
    const std::size_t mid = (lo + hi + 1) / 2;
    if (Measure(canvas, std::string_view(name).substr(0, mid)) + Measure(canvas, "...") <= room) lo = mid;
    else hi = mid - 1;
  }
  return name.substr(0, lo) + "...";
}

// Passes go down in order, each over the one before, as a curve's strokes do. The pen is left at
// the last pass's colour and width.
void DrawSample(Canvas& canvas, const PlotCurve& curve, int left, double mid) {
  const std::array<Point, 2> sample = {Point{left + 0.0, mid}, Point{left + Sample + 0.0, mid}};
  for (const PenPass& pass : curve.Passes) {
    canvas.SetPenColor(pass.Color);
    canvas.SetPenWidth(pass.Width);
    canvas.Polyline(sample);
  }
}

// The right and bottom edges are excluded, as in FillRect, hence the - 1: the line runs on the
// outermost filled pixels. The fifth point closes the outline.
void DrawFrame(Canvas& canvas, int left, int top, int right, int bottom) {
  using namespace plotcolor;
  canvas.SetPenColor(MidGrey);
  canvas.SetPenWidth(1);
  const std::array<Point, 5> frame = {Point{left + 0.0, top + 0.0}, Point{right - 1.0, top + 0.0},
                                      Point{right - 1.0, bottom - 1.0}, Point{left + 0.0, bottom - 1.0},
                                      Point{left + 0.0, top + 0.0}};
  canvas.Polyline(frame);
}

constexpr int BesideGap = 4;  // between the plot area and the list

std::string ShownCount(std::size_t shown, std::size_t n) {
  std::string text = std::to_string(shown);
  text += " of ";
  text += std::to_string(n);
  text += " shown";
  return text;
}

}  // namespace

int LegendBesideWidth(Canvas& canvas, const std::vector<PlotCurve>& curves, int width, const PlotCurve* extra) {
  if (curves.empty() || width <= 0) return 0;
  // The count row is measured as "n of n", since the number shown never has more digits than n.
  int text = Measure(canvas, ShownCount(curves.size(), curves.size()));
  for (const PlotCurve& curve : curves) text = std::max(text, Measure(canvas, curve.Name));
  if (extra) text = std::max(text, Measure(canvas, extra->Name));
  // The narrowest useful list: a pen sample and room for about four wide letters and the dots. If
  // "..." and "m" both measure 9, that is 38 + 9 + 36 = 83, and with the gap 87: a box of 400
  // offers 100 and gets a list, one of 320 offers 80 and gets none.
  const int least = 2 * Padding + Sample + Gap + Measure(canvas, "...") + Measure(canvas, "m") * 4;
  const int wanted = BesideGap + 2 * Padding + Sample + Gap + text;
  const int most = width / 4;
  if (most < BesideGap + least) return 0;
  return std::min(wanted, most);
}

void PaintLegendBeside(Canvas& canvas, const std::vector<PlotCurve>& curves, int left, int width, int height,
                       const PlotCurve* extra) {
  using namespace plotcolor;
  // At least 1, so that the row height is never zero in the division below.
  const int th = std::clamp(canvas.TextHeight("Hj"), 1, MaxPlotSide);
  const int rowHeight = th + 2;
  int fit = (height - 2 * Padding) / rowHeight;
  const int boxLeft = left + BesideGap;
  if (curves.empty() || fit < 1 || boxLeft >= width) return;
  // The extra row only when a curve's row is left beside it.
  if (extra && fit < 2) extra = nullptr;
  // The extra row's place is taken off first. fit is still at least 1 here, so fit - 1 below
  // cannot go negative before its cast to an unsigned type.
  if (extra) --fit;

  // Indices in two passes, so that each group keeps the curves' own order.
  std::vector<std::size_t> order;
  order.reserve(curves.size());
  for (std::size_t i = 0; i < curves.size(); ++i)
    if (curves[i].Highlighted) order.push_back(i);
  for (std::size_t i = 0; i < curves.size(); ++i)
    if (!curves[i].Highlighted) order.push_back(i);
  const std::size_t n = order.size();
  // When the curves do not all fit, one row goes to the count: 500 curves with fit = 20 show 19,
  // while exactly 20 curves all show. With fit = 1 and several curves only the count appears.
  const std::size_t shown = n <= static_cast<std::size_t>(fit) ? n : static_cast<std::size_t>(fit - 1);

  canvas.SetBrushColor(White);
  canvas.FillRect(boxLeft, 0, width, height);
  canvas.SetFontColor(Black);
  const int textLeft = boxLeft + Padding + Sample + Gap;
  // Never less than the dots need, so that a fully cut name still fits its room.
  const int nameRoom = std::max(width - Padding - textLeft, Measure(canvas, "...") + 1);
  for (std::size_t row = 0; row < shown; ++row) {
    const PlotCurve& curve = curves[order[row]];
    const int y = Padding + static_cast<int>(row) * rowHeight;
    DrawSample(canvas, curve, boxLeft + Padding, y + rowHeight / 2);
    canvas.TextOut(textLeft, y + 1, Fitted(canvas, curve.Name, nameRoom));
  }
  // The next free row; the extra curve takes it and moves the count one further down.
  int next = static_cast<int>(shown);
  if (extra) {
    const int y = Padding + next++ * rowHeight;
    DrawSample(canvas, *extra, boxLeft + Padding, y + rowHeight / 2);
    canvas.TextOut(textLeft, y + 1, Fitted(canvas, extra->Name, nameRoom));
  }
  if (shown < n) canvas.TextOut(textLeft, Padding + next * rowHeight + 1, ShownCount(shown, n));
  DrawFrame(canvas, boxLeft, 0, width, height);
}

void PaintPlotLegend(Canvas& canvas, const std::vector<PlotCurve>& curves, int width, int height,
                     const PlotCurve* extra) {
  using namespace plotcolor;
  if (curves.empty()) return;
  const int th = std::clamp(canvas.TextHeight("Hj"), 1, MaxPlotSide);
  const int rowHeight = th + 2;
  // Clear of the frequency labels along the bottom.
  const int room = height - 2 * Margin - 2 * Padding - th;
  // A negative room gives zero or less here, and so no legend.
  int fit = room / rowHeight;
  if (fit < 1) return;
  if (extra && fit < 2) extra = nullptr;
  if (extra) --fit;

  const std::size_t n = curves.size();
  const std::size_t shown = n <= static_cast<std::size_t>(fit) ? n : static_cast<std::size_t>(fit - 1);
  // Used only when curves are left out: 10 curves with fit = 4 show 3 and "+7 more".
  std::string more(1, '+');
  more += std::to_string(n - shown);
  more += " more";

  const int nameRoom = std::max(width / 3, Measure(canvas, "...") + 1);
  std::vector<std::string> names;
  names.reserve(shown);
  int textWidth = shown < n ? Measure(canvas, more) : 0;
  for (std::size_t i = 0; i < shown; ++i) {
    // Cut once and kept: the box is as wide as its widest text, so all texts must be known before
    // anything is painted.
    names.push_back(Fitted(canvas, curves[i].Name, nameRoom));
    textWidth = std::max(textWidth, Measure(canvas, names.back()));
  }
  const std::string extraName = extra ? Fitted(canvas, extra->Name, nameRoom) : std::string();
  if (extra) textWidth = std::max(textWidth, Measure(canvas, extraName));
  const int rows = static_cast<int>(shown) + (shown < n ? 1 : 0) + (extra ? 1 : 0);
  const int right = width - Margin;
  const int left = right - (2 * Padding + Sample + Gap + textWidth);
  const int top = Margin;
  const int bottom = top + 2 * Padding + rows * rowHeight;
  // All so far was measuring, so a box that would pass the left edge leaves the plot untouched.
  if (left < 0) return;

  // The Qt canvas also fills behind each text with this brush, so it must stay white until the
  // last row is written.
  canvas.SetBrushColor(White);
  canvas.FillRect(left, top, right, bottom);
  canvas.SetFontColor(Black);
  for (std::size_t i = 0; i < shown; ++i) {
    const int y = top + Padding + static_cast<int>(i) * rowHeight;
    const double mid = y + rowHeight / 2;
    const std::array<Point, 2> sample = {Point{left + Padding + 0.0, mid}, Point{left + Padding + Sample + 0.0, mid}};
    for (const PenPass& pass : curves[i].Passes) {
      canvas.SetPenColor(pass.Color);
      canvas.SetPenWidth(pass.Width);
      canvas.Polyline(sample);
    }
    canvas.TextOut(left + Padding + Sample + Gap, y + 1, names[i]);
  }
  int next = static_cast<int>(shown);
  if (extra) {
    const int y = top + Padding + next++ * rowHeight;
    DrawSample(canvas, *extra, left + Padding, y + rowHeight / 2);
    canvas.TextOut(left + Padding + Sample + Gap, y + 1, extraName);
  }
  if (shown < n) canvas.TextOut(left + Padding + Sample + Gap, top + Padding + next * rowHeight + 1, more);

  DrawFrame(canvas, left, top, right, bottom);
}

}  // namespace kelvaran
