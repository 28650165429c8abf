#pragma once
// The reference curve smoothness is measured against: the SPL curve after
// eight centred moving averages a quarter of half an octave wide each side,
// continued beyond its ends by the mean level of the half octave there.

#include <cstdint>
#include <span>
#include <vector>

namespace kelvaran {

// How many points an octave holds, from the first and last frequency:
//   OctaveSpan = log2(last / first)   (in extended precision)
//   PointsPerOctave = n / OctaveSpan
//   HalfOctavePoints = PointsPerOctave / 2, rounded half to even
struct OctaveGeometry {
  double OctaveSpan = 0.0;
  double PointsPerOctave = 0.0;
  std::int32_t HalfOctavePoints = 0;
};

// Throws an ArithmeticFault where the quotient or logarithm faults, and a
// CapacityError when half an octave holds more points than an int.
OctaveGeometry OctaveGeometryOf(double first, double last, std::int32_t n, char decimalSeparator);

// The pads beyond each end: the mean SPL of the first and of the last
// min(hop, n) points. HalfOctavePoints 0 is 0/0 (InvalidOperation).
struct EndPads {
  double Start = 0.0;
  double End = 0.0;
};
EndPads EndPadsOf(std::span<const double> spl, std::int32_t hop);

// Additions the smoothing may spend before it refuses a measurement; a
// normal 2001-point, 1/96-octave export needs about 0.4 million.
inline constexpr long long MaxSmoothingAdditions = 200'000'000;

// The whole reference curve of at least one point; throws an ArithmeticFault
// or CapacityError as its steps do. The separator only writes the numbers
// in a refusal's message.
std::vector<double> BuildReferenceCurve(std::span<const double> freq, std::span<const double> spl,
                                        char decimalSeparator);

// One pass of the centred moving average of `width` = 2 * half + 1 terms
// over `padded` (the curve with `half` pads each side); writes sum / width
// for every point to `out`. Terms are added in increasing order, so every
// machine gets the same bits. Throws an ArithmeticFault on an overflowing sum.
void MovingAveragePass(std::span<const double> padded, std::size_t width, std::span<double> out);

}  // namespace kelvaran
