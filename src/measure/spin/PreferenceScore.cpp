/*
 * Computes a loudspeaker preference score and the figures it is built from. ComputePreferenceScore
 * takes what each curve allows and leaves the rest unset, so a missing curve costs only the
 * results that depend on it. The bass limit travels as a base-10 logarithm from
 * LowFrequencyExtension into LowFrequencyQuality and the score, and becomes Hz only for the
 * result. The curves are read by the index of the frequency, so each one present needs a level for
 * every frequency, in ascending order.
 */
#include "measure/spin/PreferenceScore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/compute/FieldMetrics.h"

namespace kelvaran {

namespace {

// Score = 12.69 - 2.49 NBD_ON - 2.99 NBD_PIR - 4.31 LFX + 2.32 SM_PIR
double Score(double nbdOn, double nbdPir, double lfx, double sm) {
  return 12.69 - 2.49 * nbdOn - 2.99 * nbdPir - 4.31 * lfx + 2.32 * sm;
}

// Mean of the levels at the points with lo <= f <= hi (or f < hi when
// `openTop`); empty when there are none.
std::optional<double> MeanIn(std::span<const double> f, std::span<const double> db, double lo, double hi,
                             bool openTop = false) {
  double sum = 0.0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] >= lo && (openTop ? f[i] < hi : f[i] <= hi)) {
      sum += db[i];
      ++n;
    }
  }
  if (n == 0) return std::nullopt;
  return sum / static_cast<double>(n);
}

}  // namespace

// Fits a straight line of level over log10 f in three passes: the means, the slope, then what the
// line leaves over. All three must use the same frequency limits, or the sums would belong to
// different points.
std::optional<double> SlopeNormalizedSm(std::span<const double> f, std::span<const double> db) {
  double sumX = 0.0, sumY = 0.0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] < 100.0 || f[i] > 16000.0) continue;
    sumX += std::log10(f[i]);
    sumY += db[i];
    ++n;
  }
  if (n == 0) return std::nullopt;
  const double mx = sumX / static_cast<double>(n), my = sumY / static_cast<double>(n);
  double sxx = 0.0, sxy = 0.0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] < 100.0 || f[i] > 16000.0) continue;
    sxx += (std::log10(f[i]) - mx) * (std::log10(f[i]) - mx);
    sxy += (std::log10(f[i]) - mx) * (db[i] - my);
  }
  // Without any spread in frequency there is no slope to find, and 0 avoids dividing by zero.
  const double b = sxx > 0.0 ? sxy / sxx : 0.0;
  double ssRes = 0.0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] < 100.0 || f[i] > 16000.0) continue;
    const double r = db[i] - my - b * (std::log10(f[i]) - mx);
    ssRes += r * r;
  }
  // 1 - SS_res / (SS_res + (ln 10)^2 Sxx); a straight (or one-point) curve is 1.
  const double denominator = ssRes + std::numbers::ln10 * std::numbers::ln10 * sxx;
  // The fitted slope is not in the denominator, so tilting a curve leaves the result unchanged.
  // With sxx = 1 and ssRes = 5.3 it is about 1 - 5.3 / 10.6 = 0.5.
  return denominator > 0.0 ? 1.0 - ssRes / denominator : 1.0;
}

std::optional<double> LowFrequencyExtension(std::span<const double> f, std::span<const double> lw,
                                            std::span<const double> sp) {
  // ref = mean LW over 300..10000 Hz - 6 dB
  const auto mid = MeanIn(f, lw, 300.0, 10000.0);
  if (!mid || f.empty()) return std::nullopt;
  const double ref = *mid - 6.0;
  std::size_t low = 0;  // the points with f <= 300 Hz are [0, low)
  while (low < f.size() && f[low] <= 300.0) ++low;
  // The search goes upward from the lowest frequency. With ref 75 and levels 70, 74, 76, 80 at 20,
  // 30, 40, 50 Hz, the first run at or below ref ends before 40 Hz, and log10(40) is returned.
  // Dips above that are ignored.
  std::size_t i = 0;
  while (i < low && sp[i] > ref) ++i;
  // This is also the way out when the curve has no point up to 300 Hz.
  if (i == low) return std::log10(f.front());  // nothing at or below ref
  while (i < low && sp[i] <= ref) ++i;         // to the end of the first run
  // A run that lasts through the final point up to 300 Hz gives 300 Hz itself as the limit.
  return i < low ? std::log10(f[i]) : std::log10(300.0);
}

double LowFrequencyQuality(std::span<const double> f, std::span<const double> lw, std::span<const double> sp,
                           double lfx) {
  // Half-octave bands as for NBD: centre 1290 * 2^(k/2), edges centre * 2^(-/+1/4).
  const double lowest = std::pow(10.0, lfx);
  double sum = 0.0;
  int bands = 0;
  for (int k = -40; k <= 0; ++k) {
    const double centre = 1290.0 * std::pow(2.0, k / 2.0);
    const double lo = centre / std::pow(2.0, 0.25), hi = centre * std::pow(2.0, 0.25);
    // A band must lie wholly between the bass limit and 300 Hz. The highest that fits is k = -5,
    // about 191.8 to 271.2 Hz; with a limit of 40 Hz the lowest is k = -9, which starts near 47.9
    // Hz, so five bands remain.
    if (lo < lowest || hi > 300.0) continue;
    // The open top puts a point on a shared edge into the upper band only.
    const auto l = MeanIn(f, lw, lo, hi, true), s = MeanIn(f, sp, lo, hi, true);
    if (!l || !s) continue;
    sum += std::fabs(*l - *s);
    ++bands;
  }
  // When no band fits, as with a limit of 200 Hz, the result is a fixed 10 dB, not the 0 of a
  // perfect match.
  return bands == 0 ? 10.0 : sum / bands;
}

PreferenceScore ComputePreferenceScore(std::span<const double> freqHz, const SpinCurves& c) {
  PreferenceScore s;
  if (!c.onAxis.empty()) s.nbdOnDb = ComputeFieldMetrics(freqHz, c.onAxis).nbd_db;
  if (!c.estimatedInRoom.empty()) {
    const FieldMetrics pir = ComputeFieldMetrics(freqHz, c.estimatedInRoom);
    s.nbdPirDb = pir.nbd_db;
    s.smPirR2 = pir.sm_r2;
    s.smPirSlopeNormalized = SlopeNormalizedSm(freqHz, c.estimatedInRoom);
  }
  std::optional<double> lfx;
  if (!c.listeningWindow.empty() && !c.soundPower.empty()) {
    lfx = LowFrequencyExtension(freqHz, c.listeningWindow, c.soundPower);
    if (lfx) {
      s.lfxHz = std::pow(10.0, *lfx);
      s.lfqDb = LowFrequencyQuality(freqHz, c.listeningWindow, c.soundPower, *lfx);
    }
  }
  // Every score needs these three figures. What was found so far is still returned.
  if (!s.nbdOnDb || !s.nbdPirDb || !s.smPirR2) return s;
  // A fixed limit of 14.5 Hz stands in for the measured one, so the scores with a sub exist even
  // when lfx does not. Against a limit of 40 Hz it adds 4.31 * (1.602 - 1.161), about 1.9 points.
  const double sub = std::log10(14.5);
  if (lfx) s.score = Score(*s.nbdOnDb, *s.nbdPirDb, *lfx, *s.smPirR2);
  s.scoreWithSub = Score(*s.nbdOnDb, *s.nbdPirDb, sub, *s.smPirR2);
  if (!s.smPirSlopeNormalized) return s;
  if (lfx) s.scoreSlopeNormalized = Score(*s.nbdOnDb, *s.nbdPirDb, *lfx, *s.smPirSlopeNormalized);
  s.scoreWithSubSlopeNormalized = Score(*s.nbdOnDb, *s.nbdPirDb, sub, *s.smPirSlopeNormalized);
  return s;
}

}  // namespace kelvaran
