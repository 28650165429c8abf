#include "measure/compute/FieldMetrics.h"

#include <algorithm>
#include <cmath>

#include "platform/Errors.h"

namespace kelvaran {

namespace {

struct Pt {
  double f;
  double level;
};

using Pts = std::span<const Pt>;

// A point at 0 Hz or below has no place on a log axis, and a NaN or infinite
// value has no level to average, so such points are dropped rather than
// poisoning every figure. Sorting (stable, so repeated frequencies keep file
// order) changes nothing for an ascending export; for a descending or shuffled
// one it makes "first point" mean the lowest frequency, which is what F3/F6 and
// the slope range intend.
std::vector<Pt> UsablePoints(std::span<const double> freq, std::span<const double> level) {
  if (freq.size() != level.size()) throw ArgumentError("frequency and level counts differ");
  std::vector<Pt> pts;
  pts.reserve(freq.size());
  for (std::size_t i = 0; i < freq.size(); ++i) {
    if (std::isfinite(freq[i]) && freq[i] > 0.0 && std::isfinite(level[i])) pts.push_back({freq[i], level[i]});
  }
  const auto byFreq = [](const Pt& a, const Pt& b) { return a.f < b.f; };
  if (!std::is_sorted(pts.begin(), pts.end(), byFreq)) std::stable_sort(pts.begin(), pts.end(), byFreq);
  return pts;
}

// The points with lo <= f <= hi; contiguous because the points are sorted.
Pts Between(Pts pts, double lo, double hi) {
  const auto first = std::lower_bound(pts.begin(), pts.end(), lo, [](const Pt& p, double v) { return p.f < v; });
  const auto last = std::upper_bound(first, pts.end(), hi, [](double v, const Pt& p) { return v < p.f; });
  return Pts(first, last);
}

// Sums of a few thousand levels only overflow for absurd levels (~1e150 dB);
// such a figure is reported as missing rather than as inf or NaN.
std::optional<double> IfFinite(double v) {
  if (std::isfinite(v)) return v;
  return std::nullopt;
}

double MeanLevel(Pts pts) {
  double sum = 0.0;
  for (const Pt& p : pts) sum += p.level;
  return sum / static_cast<double>(pts.size());
}

// The mean of a band or range clamped to [min L, max L]. A summed mean of
// equal levels can land an ulp outside them; the clamp only takes back that
// rounding, so a flat stretch deviates by exactly 0 and a band is never
// negative. An overflowed mean stays inf, to be reported as missing.
double ClampedMean(Pts pts) {
  const double mean = MeanLevel(pts);
  if (!std::isfinite(mean)) return mean;
  const auto [lowest, highest] =
      std::minmax_element(pts.begin(), pts.end(), [](const Pt& a, const Pt& b) { return a.level < b.level; });
  return std::clamp(mean, lowest->level, highest->level);
}

// Compared value by value: a sum of squares over equal levels may come out
// as 1e-33 instead of 0 and must not decide this.
bool LevelsAllEqual(Pts pts) {
  return std::all_of(pts.begin(), pts.end(), [&](const Pt& p) { return p.level == pts.front().level; });
}

// Least-squares line L = a + b*x with x = log10 f, kept as centred sums:
// Sxx = sum (x - mx)^2, Sxy = sum (x - mx)(y - my), Syy = sum (y - my)^2, b = Sxy / Sxx.
struct LineFit {
  double sxx = 0.0;
  double syy = 0.0;
  double slopePerDecade = 0.0;  // b
  double r2 = 0.0;              // 1 - SS_res / Syy
};

// Sxx or Syy can still be 0 for distinct values whose logs or deviations are
// too close to resolve; the callers treat that as one frequency or one level.
LineFit FitLogLine(Pts pts) {
  const double n = static_cast<double>(pts.size());
  double sumX = 0.0;
  for (const Pt& p : pts) sumX += std::log10(p.f);
  const double meanX = sumX / n;
  const double meanY = MeanLevel(pts);
  LineFit fit;
  double sxy = 0.0;
  for (const Pt& p : pts) {
    const double dx = std::log10(p.f) - meanX;
    const double dy = p.level - meanY;
    fit.sxx += dx * dx;
    sxy += dx * dy;
    fit.syy += dy * dy;
  }
  if (fit.sxx == 0.0 || fit.syy == 0.0) return fit;
  fit.slopePerDecade = sxy / fit.sxx;
  // SS_res = sum (y - my - b (x - mx))^2, from the residuals themselves: the
  // shortcut Syy - Sxy^2/Sxx cancels badly on a nearly straight curve.
  double ssRes = 0.0;
  for (const Pt& p : pts) {
    const double r = p.level - meanY - fit.slopePerDecade * (std::log10(p.f) - meanX);
    ssRes += r * r;
  }
  fit.r2 = 1.0 - ssRes / fit.syy;
  return fit;
}

// Half-octave bands; NBD = mean over used bands holding a point of
// (1/n) sum |L_i - mean L|, band by band.
std::optional<double> NarrowBandDeviation(Pts pts) {
  if (pts.empty()) return std::nullopt;
  double sum = 0.0;
  int used = 0;
  for (const NbdBand& band : NbdBands(pts.front().f)) {
    const Pts in = Between(pts, band.loHz, band.hiHz);
    if (in.empty()) continue;
    const double mean = ClampedMean(in);
    double dev = 0.0;
    for (const Pt& p : in) dev += std::fabs(p.level - mean);
    sum += dev / static_cast<double>(in.size());
    ++used;
  }
  if (used == 0) return std::nullopt;
  return IfFinite(sum / used);
}

// SM = r^2 of L against log10 f over 100..16000 Hz, clamped to [0, 1]; a
// curve that is one level, or one frequency, is a perfect line.
std::optional<double> StraightLineFit(Pts all) {
  const Pts pts = Between(all, 100.0, 16000.0);
  if (pts.empty()) return std::nullopt;
  if (LevelsAllEqual(pts) || pts.front().f == pts.back().f) return 1.0;
  const LineFit fit = FitLogLine(pts);
  if (fit.sxx == 0.0 || fit.syy == 0.0) return 1.0;
  if (std::isnan(fit.r2)) return std::nullopt;
  return std::clamp(fit.r2, 0.0, 1.0);
}

// Over max(100, f_first) <= f <= min(12000, f_last):
// slope = b * (log10 F2 - log10 F1) / log2(F2 / F1) = b * log10 2 dB/octave,
// with b in dB/decade and F1, F2 the first and last selected frequencies.
std::optional<double> Slope(Pts all) {
  if (all.empty()) return std::nullopt;
  const Pts pts = Between(all, std::max(100.0, all.front().f), std::min(12000.0, all.back().f));
  if (pts.empty() || pts.front().f == pts.back().f) return std::nullopt;
  if (LevelsAllEqual(pts)) return 0.0;
  const LineFit fit = FitLogLine(pts);
  if (fit.sxx == 0.0) return std::nullopt;
  return IfFinite(fit.slopePerDecade * std::log10(2.0));
}

}  // namespace

std::vector<NbdBand> NbdBands(double lowestHz) {
  // centres 1290 / p^i and 1290 * p^i, p = 2^(1/2); edges centre / 2^(1/4), centre * 2^(1/4)
  const double p = std::sqrt(2.0);
  const double q = std::pow(2.0, 0.25);
  std::vector<double> centres;
  for (int i = 10; i >= 1; --i) centres.push_back(1290.0 / std::pow(p, i));
  centres.push_back(1290.0);
  for (int i = 1; i <= 10; ++i) centres.push_back(1290.0 * std::pow(p, i));

  const double from = std::max(100.0, lowestHz);
  std::vector<NbdBand> bands;
  for (double c : centres) {
    if (from <= c && c <= 12000.0) bands.push_back({c, c / q, c * q});
  }
  return bands;
}

FieldMetrics ComputeFieldMetrics(std::span<const double> freq, std::span<const double> level) {
  const std::vector<Pt> owned = UsablePoints(freq, level);
  const Pts pts(owned);

  FieldMetrics out;
  out.nbd_db = NarrowBandDeviation(pts);
  out.sm_r2 = StraightLineFit(pts);
  out.slope_db_per_octave = Slope(pts);

  // reference = mean L over 300..5000 Hz; band = max(max L - reference, reference - min L)
  const Pts mid = Between(pts, 300.0, 5000.0);
  if (mid.empty()) return out;
  const auto [lowest, highest] =
      std::minmax_element(mid.begin(), mid.end(), [](const Pt& a, const Pt& b) { return a.level < b.level; });
  const double reference = ClampedMean(mid);
  out.reference_level_db = IfFinite(reference);
  out.reference_band_db = IfFinite(std::max(highest->level - reference, reference - lowest->level));
  if (!out.reference_level_db) return out;

  // F3/F6: the first point with f < 300 and L >= reference - margin. When all
  // of them qualify that is the first point of the file.
  const Pts below = Between(pts, 0.0, std::nextafter(300.0, 0.0));
  const auto firstWithin = [&](double margin) -> std::optional<double> {
    for (const Pt& p : below) {
      if (p.level >= reference - margin) return p.f;
    }
    return std::nullopt;
  };
  out.f3_hz = firstWithin(3.0);
  out.f6_hz = firstWithin(6.0);
  return out;
}

}  // namespace kelvaran
