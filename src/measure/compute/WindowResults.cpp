#include "measure/compute/WindowResults.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Errors.h"
#include "measure/numbers/Rounding.h"

namespace kelvaran {

namespace {

// All SPL values are finite; a sum or difference that is not has overflowed.
double Checked(double value) {
  if (!std::isfinite(value)) throw ArithmeticFault(ArithmeticFault::Operation::Overflow);
  return value;
}

// Clamped before narrowing, so a huge size cannot come out negative.
std::int32_t Size32(std::span<const double> values) {
  return static_cast<std::int32_t>(std::min<std::size_t>(values.size(), INT32_MAX));
}

}  // namespace

// Example: points 20, 50, 200, 300 with limits 40 and 100. Index 1 becomes First, 200 ends the
// loop before Last is set, and the window is 1 to 3 with Count 3. SelectBand gives index 1 alone
// for the same input.
PointWindow SelectLimitWindow(std::span<const double> freq, std::int32_t low, std::int32_t high) {
  PointWindow w;
  const std::int32_t n = Size32(freq);
  for (std::int32_t i = 0; i < n; ++i) {
    if (w.First < 0) {
      if (freq[i] >= low) w.First = i;  // this point is not compared with the high limit
    } else {
      if (freq[i] > high) break;
      w.Last = i;
    }
  }
  // Last is also still -1 when First is the final point, or when no point reached `low`. In that
  // last case Last becomes n - 1 although the window is empty, so test Count or First, not Last.
  if (w.Last < 0) w.Last = n - 1;
  w.Count = w.First < 0 ? 0 : w.Last - w.First + 1;
  return w;
}

PointWindow SelectBand(std::span<const double> freq, double low, double high) {
  PointWindow w;
  const std::int32_t n = Size32(freq);
  for (std::int32_t i = 0; i < n; ++i) {
    const double f = freq[i];
    if (w.First < 0) {
      if (f >= low && f <= high) w.First = w.Last = i;
    } else {
      if (!(f >= low && f <= high)) break;
      w.Last = i;
    }
  }
  w.Count = w.First < 0 ? 0 : w.Last - w.First + 1;
  return w;
}

// Example: n = 10 at 0.9 gives 8.1, so index 8; n = 6 gives 4.5, which rounds to the even 4. n
// must be at least 1, as for 0 the second clamp returns -1.
std::int32_t PercentileIndex(std::int32_t n, double fraction) {
  double index = RoundHalfEven(static_cast<double>(n - 1) * fraction);
  if (index < 0) index = 0;
  if (index > n - 1) index = n - 1;
  return static_cast<std::int32_t>(index);
}

WindowResults ComputeWindowResults(std::span<const double> freq, std::span<const double> spl,
                                   std::span<const double> smoothSpl, PointWindow window,
                                   std::int32_t lowLimit, std::int32_t highLimit,
                                   std::span<double> absDev, std::span<double> smoothAbsDev) {
  WindowResults r;
  ComputeWindowResultsInto(r, freq, spl, smoothSpl, window, lowLimit, highLimit, absDev, smoothAbsDev);
  return r;
}

void ComputeWindowResultsInto(WindowResults& r, std::span<const double> freq, std::span<const double> spl,
                              std::span<const double> smoothSpl, PointWindow window,
                              std::int32_t lowLimit, std::int32_t highLimit,
                              std::span<double> absDevOut, std::span<double> smoothAbsDevOut) {
  r.LowLimit = lowLimit;
  r.HighLimit = highLimit;
  r.Window = window;
  r.PointCount = Size32(freq);
  r.MeasurementFirstHz = freq.front();
  r.MeasurementLastHz = freq.back();
  r.FirstHz = freq[window.First];
  r.LastHz = freq[window.Last];

  const std::int32_t first = window.First;
  const std::int32_t count = window.Count;
  FlatnessFigures& flat = r.Flatness;
  SmoothnessFigures& smooth = r.Smoothness;

  // Every sum starts at 0 and adds its terms one at a time in index order.
  // MeanSpl = sum(Spl[k], k in window) / count
  double sum = 0.0;
  for (std::int32_t j = 0; j < count; ++j) sum += spl[first + j];
  // An infinite sum stays infinite as finite terms are added, so one check after the loop is
  // enough.
  flat.MeanSpl = Checked(sum) / count;

  flat.MinSpl = 1000000.0;
  flat.MaxSpl = -1000000.0;
  for (std::int32_t j = 0; j < count; ++j) {
    const double v = spl[first + j];
    if (flat.MinSpl > v) flat.MinSpl = v;
    if (flat.MaxSpl < v) flat.MaxSpl = v;
  }
  r.AllMinSpl = 1000000.0;
  r.AllMaxSpl = -1000000.0;
  for (double v : spl) {
    if (r.AllMinSpl > v) r.AllMinSpl = v;
    if (r.AllMaxSpl < v) r.AllMaxSpl = v;
  }

  std::vector<double> localDev, localSmoothDev;
  // A caller's buffer that is too small is left untouched: the work moves to a local vector that
  // ends with this call.
  if (absDevOut.size() < static_cast<std::size_t>(count)) {
    localDev.resize(static_cast<std::size_t>(count));
    absDevOut = localDev;
  }
  if (smoothAbsDevOut.size() < static_cast<std::size_t>(count)) {
    localSmoothDev.resize(static_cast<std::size_t>(count));
    smoothAbsDevOut = localSmoothDev;
  }
  double* const dev = absDevOut.data();
  double* const smoothDev = smoothAbsDevOut.data();

  // Flatness: |Spl - MeanSpl|; smoothness: |Spl - SmoothSpl|; each averaged over the window.
  sum = 0.0;
  for (std::int32_t j = 0; j < count; ++j) {
    dev[j] = Checked(std::fabs(spl[first + j] - flat.MeanSpl));
    sum += dev[j];
  }
  flat.MeanAbsDev = Checked(sum) / count;
  sum = 0.0;
  for (std::int32_t j = 0; j < count; ++j) {
    smoothDev[j] = Checked(std::fabs(spl[first + j] - smoothSpl[first + j]));
    sum += smoothDev[j];
  }
  smooth.MeanAbsDev = Checked(sum) / count;

  // Median: entry count div 2 of the sorted values (the upper middle for an
  // even count); percentiles at PercentileIndex of the same sorted values.
  std::sort(dev, dev + count);
  // Sorted only after both sums are taken, since adding in another order could change their last
  // digits.
  std::sort(smoothDev, smoothDev + count);
  // Example: 10 entries give mid 5, p90 8 and p99 9 (8.91 rounded).
  const std::int32_t mid = count / 2;
  const std::int32_t p90 = PercentileIndex(count, 0.9);
  const std::int32_t p99 = PercentileIndex(count, 0.99);
  flat.MedianAbsDev = dev[mid];
  flat.Pct90AbsDev = dev[p90];
  flat.Pct99AbsDev = dev[p99];
  smooth.MedianAbsDev = smoothDev[mid];
  smooth.Pct90AbsDev = smoothDev[p90];
  smooth.Pct99AbsDev = smoothDev[p99];
}

}  // namespace kelvaran
