#include "plot/PlotAxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "measure/numbers/Rounding.h"

namespace kelvaran {

FrequencyAxis::FrequencyAxis(double firstFreq, double lastFreq, int width) {
  if (!(firstFreq > 0.0) || !(lastFreq > firstFreq) || !std::isfinite(lastFreq)) return;
  const double ratio = lastFreq / firstFreq;
  if (!std::isfinite(ratio) || !(ratio > 1.0)) return;
  // B = (Freq[N-1] / Freq[0]) ^ (1 / (W + 1))
  const double b = std::pow(ratio, 1.0 / (static_cast<double>(width) + 1.0));
  const double lnB = std::log(b);
  // A ratio too close to 1 for the width leaves B at 1: no column spacing.
  if (!std::isfinite(lnB) || !(lnB > 0.0)) return;
  valid_ = true;
  first_ = firstFreq;
  b_ = b;
  lnB_ = lnB;
}

double FrequencyAxis::X(double f) const {
  // x(f) = ln(f / Freq[0]) / ln(B)
  return ToCoordinate(std::log(f / first_) / lnB_);
}

// col(f) = round(ln(f / Freq[0]) / ln(B))
int FrequencyAxis::Column(double f) const { return ToPixel(X(f)); }

double FrequencyAxis::FrequencyAt(double x) const { return first_ * std::exp(x * lnB_); }

const std::array<GridFrequency, 36>& GridFrequencies() {
  static const std::array<GridFrequency, 36> table = [] {
    std::array<GridFrequency, 36> t{};
    int k = 0;
    for (int decade = 10000; decade >= 10; decade /= 10) {
      for (int m = 9; m >= 1; --m) t[k++] = {m * decade, m};
    }
    return t;
  }();
  return table;
}

std::vector<FrequencyLine> FrequencyGridLines(const FrequencyAxis& axis, int width) {
  std::vector<FrequencyLine> lines;
  if (!axis.Valid()) return lines;
  for (const GridFrequency& g : GridFrequencies()) {
    const int x = axis.Column(g.Hz);
    if (x < 0) break;        // no lower frequency is visited
    if (x > width) continue;
    lines.push_back({x, g.Multiplier == 1});
  }
  return lines;
}

std::string FrequencyLabelText(int hz) {
  return hz < 1000 ? std::to_string(hz) : std::to_string(hz / 1000) + " K";
}

std::vector<FrequencyLabel> PlaceFrequencyLabels(
    const FrequencyAxis& axis, int width, const std::function<int(std::string_view)>& textWidth) {
  std::vector<FrequencyLabel> labels;
  if (!axis.Valid()) return labels;
  int r = width;  // R: free right edge for the next label
  for (const GridFrequency& g : GridFrequencies()) {
    const int x = axis.Column(g.Hz);
    if (x < 0) break;
    if (x > width) continue;
    std::string text = FrequencyLabelText(g.Hz);
    const int tw = std::clamp(textWidth(text), 0, MaxPlotSide);
    const int hw = tw / 2;
    if (!(x + hw < r && x - hw >= 0)) continue;
    labels.push_back({x, hw, std::move(text)});
    r = x - hw - 4;
  }
  return labels;
}

LevelAxis::LevelAxis(double allMaxSpl, double allMinSpl, int height)
    : max_(allMaxSpl), min_(allMinSpl), height_(height) {
  if (!std::isfinite(allMaxSpl) || !std::isfinite(allMinSpl) || !(allMaxSpl > allMinSpl)) return;
  // ScaleY = H / (AllMaxSpl - AllMinSpl)
  const double scaleY = height / (allMaxSpl - allMinSpl);
  if (!std::isfinite(scaleY) || !(scaleY > 0.0)) return;
  valid_ = true;
  scaleY_ = scaleY;
}

double LevelAxis::Y(double level) const {
  if (!valid_) return height_ / 2;
  // y(v) = (AllMaxSpl - v) * ScaleY
  return ToCoordinate((max_ - level) * scaleY_);
}

// row(v) = round((AllMaxSpl - v) * ScaleY)
int LevelAxis::Row(double level) const { return ToPixel(Y(level)); }

double LevelAxis::LevelAt(double y) const { return max_ - y / scaleY_; }

std::optional<double> LevelStep(double allMaxSpl, double allMinSpl, int height, int textHeight) {
  const int divisor = (height - textHeight - 4) / 40;
  if (divisor <= 0) return std::nullopt;
  // g(TH) = (floor(AllMaxSpl) - ceil(AllMinSpl) + 1) div ((H - TH - 4) div 40), at least 1.
  // Kept in a double: whole numbers below 2^53 divide exactly, and a wild
  // range cannot overflow an integer.
  double g = std::trunc((std::floor(allMaxSpl) - std::ceil(allMinSpl) + 1.0) / divisor);
  if (!(g >= 1.0)) g = 1.0;
  return g;
}

std::vector<LevelRow> LevelRows(const LevelAxis& axis, double mean, double step, int skipUpTo,
                                int endRow) {
  std::vector<LevelRow> rows;
  if (!axis.Valid() || !std::isfinite(mean) || !(step >= 1.0)) return rows;
  // With the step chosen by LevelStep, the range holds fewer than
  // 4 * (H div 40) + 2 steps. The cap only matters for a mean far outside
  // the range, or levels so large that adding the step no longer changes
  // them. (A mean just outside is normal: the mean of equal values can
  // round past them.)
  const int maxVisits = 4 * (axis.Height() / 40) + 16;

  double level = mean;
  for (int visit = 0; visit < maxVisits && axis.Max() - (level + step) > 0; ++visit) level += step;

  for (int visit = 0; visit < maxVisits && level > axis.Min(); ++visit) {
    const int y = axis.Row(level);
    if (y <= skipUpTo) {
      // too close to the top: left out
    } else if (y >= endRow) {
      break;
    } else {
      rows.push_back({level, y});
    }
    level -= step;
  }
  return rows;
}

std::string LevelLabelText(double level, double mean) {
  double k = RoundHalfEven(level - mean);  // offset from the mean in whole dB
  if (k == 0.0) k = 0.0;                   // never "-0"
  char text[400];  // room for the digits of any double
  std::snprintf(text, sizeof text, "%s%.0f dB", k > 0.0 ? "+" : "", k);
  return text;
}

std::string AbsoluteLevelText(double level) {
  double k = RoundHalfEven(level);
  if (k == 0.0) k = 0.0;  // never "-0"
  char text[400];
  std::snprintf(text, sizeof text, "%.0f", k);
  return text;
}

}  // namespace kelvaran
