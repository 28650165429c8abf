#pragma once
// The loudspeaker preference score of Olive (2004) from a set's curves, and
// its parts. A part is empty when a curve it needs is absent or holds no
// point in its range; the scores then are empty too.

#include <optional>
#include <span>

#include "measure/spin/SpinCurves.h"

namespace kelvaran {

struct PreferenceScore {
  std::optional<double> nbdOnDb;               // NBD of the on-axis curve
  std::optional<double> nbdPirDb;              // NBD of the estimated in-room response
  std::optional<double> smPirR2;               // r^2 of its straight-line fit, 100..16000 Hz
  std::optional<double> smPirSlopeNormalized;  // the same after tilting it to a fixed slope
  std::optional<double> lfxHz;                 // 10^LFX: the low-frequency extension
  std::optional<double> lfqDb;                 // low-frequency quality
  std::optional<double> score;
  std::optional<double> scoreWithSub;  // LFX of a subwoofer, log10 14.5
  std::optional<double> scoreSlopeNormalized;
  std::optional<double> scoreWithSubSlopeNormalized;
};

PreferenceScore ComputePreferenceScore(std::span<const double> freqHz, const SpinCurves& curves);

// The parts one at a time, for curves on freqHz (ascending). Empty when the
// range holds no point.
// 1 - SS_res / (SS_res + (ln 10)^2 Sxx) of the line fit of dB on log10 f
// over 100..16000 Hz: the r^2 of the curve tilted to -ln 10 dB a decade.
std::optional<double> SlopeNormalizedSm(std::span<const double> freqHz, std::span<const double> db);
// log10 of the low-frequency extension (from sound power and listening window).
std::optional<double> LowFrequencyExtension(std::span<const double> freqHz, std::span<const double> lw,
                                            std::span<const double> sp);
// Mean over the half-octave bands from 10^lfx to 300 Hz of |mean LW - mean SP|; 10 for no band.
double LowFrequencyQuality(std::span<const double> freqHz, std::span<const double> lw, std::span<const double> sp,
                           double lfx);

}  // namespace kelvaran
