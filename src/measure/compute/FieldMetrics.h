#pragma once
// Published single-curve loudspeaker figures (narrow-band deviation, straight-
// line fit, slope, reference level, F3/F6), computed on the whole measurement
// regardless of the statistics window.

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvaran {

// A figure is empty when the measurement holds no point its definition can use.
struct FieldMetrics {
  std::optional<double> nbd_db;               // narrow-band deviation, 100 Hz..12 kHz
  std::optional<double> sm_r2;                // r^2 of the straight-line fit, 100 Hz..16 kHz
  std::optional<double> slope_db_per_octave;  // that line's slope, 100 Hz..12 kHz
  std::optional<double> reference_level_db;   // mean level, 300..5000 Hz
  std::optional<double> reference_band_db;    // largest distance from it there
  std::optional<double> f3_hz;                // first point below 300 Hz within 3 dB of it
  std::optional<double> f6_hz;                // ... within 6 dB
};

// freq and level are the points in file order (Hz, dB). Points with a
// frequency <= 0 or a non-finite value are left out, and the rest are taken in
// ascending frequency order, which is file order for any REW export. Throws
// ArgumentError when the spans differ in length.
FieldMetrics ComputeFieldMetrics(std::span<const double> freq, std::span<const double> level);

// One half-octave band of the narrow-band deviation.
struct NbdBand {
  double centreHz;
  double loHz;
  double hiHz;
};

// The bands the narrow-band deviation uses for a measurement whose lowest
// frequency is lowestHz: centres 1290 * 2^(k/2), k = -10..10, kept when
// max(100, lowestHz) <= centre <= 12000.
std::vector<NbdBand> NbdBands(double lowestHz);

}  // namespace kelvaran
