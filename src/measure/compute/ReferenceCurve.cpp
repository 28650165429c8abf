#include "measure/compute/ReferenceCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "measure/numbers/Rounding.h"
#include "measure/numbers/NumberText.h"
#include "platform/Errors.h"
#include "platform/Extended.h"

namespace kelvaran {

namespace {

// Spans so small that half an octave holds more points than an int, or more
// than the smoothing can average in reasonable time. The numbers go through
// the report's format: fixed notation would print a tiny span as 0.000000.
[[noreturn]] void ThrowTooNarrowToSmooth(std::int32_t n, const OctaveGeometry& g, char separator) {
  throw CapacityError("The measurement spans too narrow a frequency range for its " + std::to_string(n) +
                      " points to be smoothed (" + FormatReportNumber(g.OctaveSpan, separator) + " octaves, " +
                      FormatReportNumber(g.PointsPerOctave, separator) +
                      " points per octave). Export it from REW with a log-spaced frequency step, "
                      "such as 1/48 octave");
}

double MeanOrFault(double sum, int count) {
  if (!std::isfinite(sum)) throw ArithmeticFault(ArithmeticFault::Operation::Overflow);
  return sum / count;
}

void Store(std::span<double> out, std::size_t j, double sum, double divisor) {
  if (!std::isfinite(sum)) throw ArithmeticFault(ArithmeticFault::Operation::Overflow);
  out[j] = sum / divisor;
}

}  // namespace

OctaveGeometry OctaveGeometryOf(double firstHz, double lastHz, std::int32_t n, char decimalSeparator) {
  const Extended first = firstHz;
  const Extended last = lastHz;
  if (first == 0) {
    throw ArithmeticFault(last == 0 ? ArithmeticFault::Operation::InvalidOperation
                                       : ArithmeticFault::Operation::DivisionByZero);
  }
  const Extended ratio = last / first;
  if (ratio == 0) throw ArithmeticFault(ArithmeticFault::Operation::DivisionByZero);
  if (ratio < 0) throw ArithmeticFault(ArithmeticFault::Operation::InvalidOperation);
  OctaveGeometry g;
  g.OctaveSpan = static_cast<double>(Log2(ratio));
  if (g.OctaveSpan == 0.0) throw ArithmeticFault(ArithmeticFault::Operation::DivisionByZero);
  g.PointsPerOctave = static_cast<double>(n) / g.OctaveSpan;
  const double halfOctave = RoundHalfEven(g.PointsPerOctave / 2.0);
  if (halfOctave < std::numeric_limits<std::int32_t>::min() || halfOctave > std::numeric_limits<std::int32_t>::max()) {
    ThrowTooNarrowToSmooth(n, g, decimalSeparator);
  }
  g.HalfOctavePoints = static_cast<std::int32_t>(halfOctave);
  return g;
}

EndPads EndPadsOf(std::span<const double> spl, std::int32_t hop) {
  if (hop == 0) throw ArithmeticFault(ArithmeticFault::Operation::InvalidOperation);
  // A negative hop (frequencies falling) divides zero by it: signed zero pads.
  if (hop < 0) return {0.0 / hop, 0.0 / hop};
  const int n = static_cast<int>(spl.size());
  const int count = std::min(hop, n);
  double sum = 0.0;
  for (int k = 0; k < count; ++k) sum += spl[k];
  EndPads pads;
  pads.Start = MeanOrFault(sum, count);
  sum = 0.0;
  for (int k = n - 1; k >= n - count; --k) sum += spl[k];
  pads.End = MeanOrFault(sum, count);
  return pads;
}

void MovingAveragePass(std::span<const double> padded, std::size_t width, std::span<double> out) {
  const double divisor = static_cast<double>(width);
  const std::size_t n = out.size();
  std::size_t j = 0;
#if defined(__SSE2__)
  // Eight sums in four two-lane registers; lane k of register r adds the
  // terms of point j + 2r + k, one at a time and in order.
  for (; j + 8 <= n; j += 8) {
    const double* run = padded.data() + j;
    __m128d a = _mm_setzero_pd(), b = _mm_setzero_pd(), c = _mm_setzero_pd(), d = _mm_setzero_pd();
    for (std::size_t t = 0; t < width; ++t) {
      a = _mm_add_pd(a, _mm_loadu_pd(run + t));
      b = _mm_add_pd(b, _mm_loadu_pd(run + t + 2));
      c = _mm_add_pd(c, _mm_loadu_pd(run + t + 4));
      d = _mm_add_pd(d, _mm_loadu_pd(run + t + 6));
    }
    double sums[8];
    _mm_storeu_pd(sums, a);
    _mm_storeu_pd(sums + 2, b);
    _mm_storeu_pd(sums + 4, c);
    _mm_storeu_pd(sums + 6, d);
    for (std::size_t lane = 0; lane < 8; ++lane) Store(out, j + lane, sums[lane], divisor);
  }
#endif
  // Elsewhere, and for the last points: four sums side by side, each in its
  // own order, so that their additions overlap.
  constexpr std::size_t Lanes = 4;
  for (; j + Lanes <= n; j += Lanes) {
    const double* run = padded.data() + j;
    double sums[Lanes] = {};
    for (std::size_t t = 0; t < width; ++t) {
      for (std::size_t lane = 0; lane < Lanes; ++lane) sums[lane] += run[t + lane];
    }
    for (std::size_t lane = 0; lane < Lanes; ++lane) Store(out, j + lane, sums[lane], divisor);
  }
  for (; j < n; ++j) {
    const double* run = padded.data() + j;
    double sum = 0.0;
    for (std::size_t t = 0; t < width; ++t) sum += run[t];
    Store(out, j, sum, divisor);
  }
}

std::vector<double> BuildReferenceCurve(std::span<const double> freq, std::span<const double> spl,
                                        char decimalSeparator) {
  const auto n = static_cast<std::int32_t>(spl.size());
  const OctaveGeometry g = OctaveGeometryOf(freq[0], freq[n - 1], n, decimalSeparator);
  const EndPads pads = EndPadsOf(spl, g.HalfOctavePoints);
  // Each side of a point: a quarter of half an octave, at least one point.
  const int halfWidth = std::max(g.HalfOctavePoints / 4, 1);
  const long long window = 2LL * halfWidth + 1;
  if (8LL * n * window > MaxSmoothingAdditions) ThrowTooNarrowToSmooth(n, g, decimalSeparator);

  // Each pass reads a copy of the previous pass laid between halfWidth
  // copies of each pad, so every sum is one run of consecutive terms.
  const auto hw = static_cast<std::size_t>(halfWidth);
  std::vector<double> smooth(spl.begin(), spl.end());
  std::vector<double> padded(smooth.size() + 2 * hw);
  std::fill_n(padded.begin(), hw, pads.Start);
  std::fill(padded.end() - static_cast<std::ptrdiff_t>(hw), padded.end(), pads.End);
  for (int pass = 0; pass < 8; ++pass) {
    std::copy(smooth.begin(), smooth.end(), padded.begin() + static_cast<std::ptrdiff_t>(hw));
    MovingAveragePass(padded, static_cast<std::size_t>(window), smooth);
  }
  return smooth;
}

}  // namespace kelvaran
