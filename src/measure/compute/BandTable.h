#pragma once
// Fractional-octave band table of a measurement: how each band's levels sit
// around that band's own mean.

#include <optional>
#include <span>
#include <vector>

namespace kelvaran {

struct BandRow {
  double centreHz;
  double loHz;   // inclusive
  double hiHz;   // exclusive
  int count;     // points in the band; the figures are empty when it is 0
  std::optional<double> meanDb;
  std::optional<double> maxAboveDb;    // max L - mean, >= 0
  std::optional<double> maxBelowDb;    // mean - min L, >= 0
  std::optional<double> meanAbsDevDb;  // (1/n) sum |L - mean|
};

struct BandTable {
  int bandsPerOctave = 0;
  std::vector<BandRow> rows;  // ascending centre
};

// Bands with base-2 centres 1000 * 2^(k/N) inside [windowLowHz, windowHighHz]
// (inclusive); a point belongs to a band when lo <= f < hi. Points with a
// non-finite value or a frequency <= 0 are left out. A window with
// low > high gives no rows. Throws ArgumentError when N is not 1, 3
// or 6, a window bound is not a finite positive number, or the spans differ
// in length.
BandTable ComputeBandTable(std::span<const double> freq, std::span<const double> level, int bandsPerOctave,
                           double windowLowHz, double windowHighHz);

}  // namespace kelvaran
