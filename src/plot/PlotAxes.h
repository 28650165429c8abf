#pragma once
// Where things go on the frequency-response plot: frequency columns, level
// rows, grid and label positions. Pure arithmetic, no drawing.

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaran {

// Coordinates handed to a canvas stay within +-PixelLimit, so that sums of a
// coordinate and a label size can never overflow an int.
inline constexpr int PixelLimit = 1 << 20;
// Larger boxes are drawn as if they were this size; no screen comes close.
inline constexpr int MaxPlotSide = 1 << 16;

// A canvas coordinate: v kept within +-PixelLimit, not rounded. NaN, a value
// that has no place, goes to -PixelLimit: out of sight.
inline double ToCoordinate(double v) {
  constexpr double limit = PixelLimit;
  // std::min(NaN, limit) is NaN and std::max(-limit, NaN) is -limit.
  return std::max(-limit, std::min(v, limit));
}

// The pixel of a coordinate: ToCoordinate(v) rounded half to even, as
// RoundHalfEven does. ToPixel(ToCoordinate(v)) == ToPixel(v). Inline and
// free of branches: a raster canvas rounds every vertex of every pass, and
// the fractions are too random to predict.
inline int ToPixel(double v) {
  const double c = ToCoordinate(v);
  const int toZero = static_cast<int>(c);  // c is well inside the int range
  const int floor = toZero - static_cast<int>(c < toZero);
  const double fraction = c - floor;  // exact
  // round(c) = floor + 1 when fraction > 1/2, or = 1/2 and floor is odd
  const int up = (static_cast<int>(fraction > 0.5) | (static_cast<int>(fraction == 0.5) & floor)) & 1;
  return floor + up;
}

// Logarithmic frequency axis over the columns 0..W+1.
class FrequencyAxis {
 public:
  FrequencyAxis() = default;  // not valid
  FrequencyAxis(double firstFreq, double lastFreq, int width);

  // False unless 0 < firstFreq < lastFreq, both finite, give a usable B.
  bool Valid() const { return valid_; }
  double B() const { return b_; }
  // The unrounded column of f, through ToCoordinate; the axis must be valid.
  // Not positive f lies far left.
  double X(double f) const;
  // col(f) = ToPixel(X(f)); f must be positive, the axis valid.
  int Column(double f) const;
  // The frequency at column x: the inverse of X; the axis must be valid.
  double FrequencyAt(double x) const;

 private:
  bool valid_ = false;
  double first_ = 1.0;
  double b_ = 1.0;
  double lnB_ = 1.0;
};

struct GridFrequency {
  int Hz;
  int Multiplier;  // 1 on a decade
};

// 90000, 80000, ..., 10000, 9000, ..., 10 Hz: the descending visit order of
// the grid and of its labels.
const std::array<GridFrequency, 36>& GridFrequencies();

struct FrequencyLine {
  int X;
  bool Decade;  // drawn darker
};

// The grid's vertical lines, highest frequency first.
std::vector<FrequencyLine> FrequencyGridLines(const FrequencyAxis& axis, int width);

// "10 K", "800", ...
std::string FrequencyLabelText(int hz);

struct FrequencyLabel {
  int X;          // the frequency's column, the label's centre
  int HalfWidth;  // text width div 2
  std::string Text;
};

// The labels that fit, placed right to left: each must end left of the box
// of the one before it (of column W for the first) and must not start left
// of column 0. textWidth measures a label text in the plot font.
std::vector<FrequencyLabel> PlaceFrequencyLabels(
    const FrequencyAxis& axis, int width, const std::function<int(std::string_view)>& textWidth);

// Vertical level scale: AllMaxSpl on row 0, AllMinSpl on row H.
class LevelAxis {
 public:
  LevelAxis(double allMaxSpl, double allMinSpl, int height);

  // False when the range gives no usable ScaleY (equal, reversed or
  // non-finite bounds); every level then lies on the middle row.
  bool Valid() const { return valid_; }
  double ScaleY() const { return scaleY_; }
  double Max() const { return max_; }
  double Min() const { return min_; }
  int Height() const { return height_; }
  // The unrounded row of a level, through ToCoordinate.
  double Y(double level) const;
  // row(v) = ToPixel(Y(v)).
  int Row(double level) const;
  // The level at row y: the inverse of Y; the axis must be valid.
  double LevelAt(double y) const;

 private:
  bool valid_ = false;
  double max_;
  double min_;
  int height_;
  double scaleY_ = 0.0;
};

// g(TH), the level step in whole dB for text height TH; none when the plot
// is too low to divide (less than TH + 44 pixels).
std::optional<double> LevelStep(double allMaxSpl, double allMinSpl, int height, int textHeight);

struct LevelRow {
  double Level;
  int Y;
};

// The levels MeanSpl + k * step, from the highest below AllMaxSpl down to the
// last above AllMinSpl, with skipUpTo < y < endRow; the first level at or
// below row endRow ends the list. Empty unless the axis is valid and the
// mean finite.
std::vector<LevelRow> LevelRows(const LevelAxis& axis, double mean, double step, int skipUpTo,
                                int endRow);

// "+10 dB", "0 dB", "-5 dB": the level's offset from the mean in whole dB.
std::string LevelLabelText(double level, double mean);
// "86", "-3": the level itself in whole dB, for an axis captioned with its unit.
std::string AbsoluteLevelText(double level);

}  // namespace kelvaran
