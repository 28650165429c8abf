/*
 * Computes flatness and smoothness statistics for the part of a measurement inside its frequency
 * limits and writes them as report lines. CalculateStats first fixes the window indices, which all
 * later window steps use to address Spl, and collects the absolute deviations in two arrays filled
 * from index 0. MedianOf sorts those arrays in place and the percentiles are then read from them,
 * so the medians must come first. ShowStats takes its figures from the Measurement and runs last,
 * once Status is StatusOk.
 */
#include "Stats.h"

#include <algorithm>
#include <cmath>

#include "Errors.h"
#include "NumberText.h"
#include "Rounding.h"

namespace kelvaran {

namespace {

// All SPL values are finite; a sum or difference that is not has overflowed.
double Checked(double value) {
  if (!std::isfinite(value)) throw ArithmeticFault(ArithmeticFault::Kind::Overflow);
  return value;
}

}  // namespace

void SortAscending(PointArray& values, std::int32_t count) {
  if (count < 2) return;
  std::sort(values.begin(), values.begin() + std::min<std::int32_t>(count, MaxPoints));
}

double MedianOf(PointArray& values, std::int32_t count) {
  SortAscending(values, count);
  // Ten values give index 5, the sixth smallest.
  return values[static_cast<std::size_t>(count / 2)];
}

std::int32_t PercentileIndex(std::int32_t n, double fraction) {
  // For n = 10, fraction 0.9 gives 8.1 and so index 8, while 0.99 gives 8.91 and so index 9, the
  // largest value.
  double index = RoundHalfEven(static_cast<double>(n - 1) * fraction);
  if (index < 0) index = 0;
  if (index > n - 1) index = n - 1;
  return static_cast<std::int32_t>(index);
}

std::string ReportFileName(const std::string& path) {
#ifdef _WIN32
  auto cut = path.find_last_of("\\:");
#else
  auto cut = path.find_last_of('/');
#endif
  // A path without a separator is returned whole; one that ends in a separator gives an empty
  // name.
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool CalculateStats(Measurement& m) {
  if (m.Status != StatusOk && m.Status != StatusReset) return false;

  // Window: from the first point at or above the low limit; later points up
  // to the first one above the high limit. When the point right after the
  // first already lies above it, the window runs to the last point.
  m.StatsFirst = -1;
  m.StatsLast = -1;
  for (std::int32_t i = 0; i < m.PointCount; ++i) {
    // The point that opens the window sets only StatsFirst; StatsLast waits for the next point.
    // With limits 20 and 200, frequencies 10, 20, 100, 300 give first 1 and last 2.
    if (m.StatsFirst < 0) {
      if (m.Freq[i] >= m.LowFreqLimit) m.StatsFirst = i;
    } else {
      if (m.Freq[i] > m.HighFreqLimit) break;
      m.StatsLast = i;
    }
  }
  // With the same limits, frequencies 10, 20, 300, 400 leave StatsLast at -1 when the loop breaks,
  // so the window becomes points 1 to 3.
  if (m.StatsLast < 0) m.StatsLast = m.PointCount - 1;
  if (m.StatsFirst < 0) {
    // No point at or above the low limit: there is no window at all.
    m.StatsCount = 0;
    SetStatus(m, StatusTooFewPoints);
    return false;
  }
  m.StatsCount = m.StatsLast - m.StatsFirst + 1;
  // Past this check count is at least 10, so the divisions below cannot divide by zero.
  if (m.StatsCount < 10) {
    SetStatus(m, StatusTooFewPoints);
    return false;
  }

  const std::int32_t first = m.StatsFirst;
  const std::int32_t count = m.StatsCount;

  double sum = 0.0;
  for (std::int32_t j = 0; j < count; ++j) sum += m.Spl[first + j];
  // One check after the loop is enough: a sum that has become infinite or NaN stays non-finite
  // whatever is added to it.
  m.MeanSpl = Checked(sum) / count;

  // Start values that the first level lying between them replaces.
  m.MinSpl = 1000000.0;
  m.MaxSpl = -1000000.0;
  for (std::int32_t j = 0; j < count; ++j) {
    const double v = m.Spl[first + j];
    if (m.MinSpl > v) m.MinSpl = v;
    if (m.MaxSpl < v) m.MaxSpl = v;
  }
  // These extremes cover every point, including those outside the window.
  m.AllMinSpl = 1000000.0;
  m.AllMaxSpl = -1000000.0;
  for (std::int32_t k = 0; k < m.PointCount; ++k) {
    const double v = m.Spl[k];
    if (m.AllMinSpl > v) m.AllMinSpl = v;
    if (m.AllMaxSpl < v) m.AllMaxSpl = v;
  }

  // Flatness: |Spl - mean|; smoothness: |Spl - SmoothSpl|.
  sum = 0.0;
  for (std::int32_t j = 0; j < count; ++j) {
    // Entry j belongs to point first + j only until MedianOf sorts the array.
    m.AbsDev[j] = Checked(std::fabs(m.Spl[first + j] - m.MeanSpl));
    sum += m.AbsDev[j];
  }
  m.MeanAbsDev = Checked(sum) / count;
  sum = 0.0;
  for (std::int32_t j = 0; j < count; ++j) {
    m.SmoothAbsDev[j] = Checked(std::fabs(m.Spl[first + j] - m.SmoothSpl[first + j]));
    sum += m.SmoothAbsDev[j];
  }
  m.SmoothMeanAbsDev = Checked(sum) / count;

  // Besides returning the median, this call leaves the array in the ascending order that the
  // percentile lookups below depend on.
  m.MedianAbsDev = MedianOf(m.AbsDev, count);
  m.SmoothMedianAbsDev = MedianOf(m.SmoothAbsDev, count);
  const std::int32_t p90 = PercentileIndex(count, 0.9);
  const std::int32_t p99 = PercentileIndex(count, 0.99);
  m.Pct90AbsDev = m.AbsDev[p90];
  m.Pct99AbsDev = m.AbsDev[p99];
  m.SmoothPct90AbsDev = m.SmoothAbsDev[p90];
  m.SmoothPct99AbsDev = m.SmoothAbsDev[p99];

  // Must precede ShowStats, which returns without writing anything under any other status.
  SetStatus(m, StatusOk);
  ShowStats(m);
  return true;
}

void ShowStats(Measurement& m) {
  // StatusOk is taken to mean that PointCount, the window indices and the results are filled in;
  // they are not checked again here.
  if (m.Status != StatusOk) return;
  const char sep = m.DecimalSeparator;
  // Rounds to at most five significant digits, so 1234.567 appears as 1234.6 when the separator is
  // a point.
  auto num = [sep](double v) { return FormatReportNumber(v, sep); };
  auto& out = m.StatsLines;
  out.clear();
  out.push_back("REW Exported Measurement Filename = " + ReportFileName(m.MeasurementFileName));
  out.push_back("Total Available Measurements = " + std::to_string(m.PointCount));
  out.push_back("Available Measurement Frequency Range:");
  out.push_back("     Lo Frequency = " + num(m.Freq[0]) + " Hz");
  out.push_back("     Hi Frequency = " + num(m.Freq[m.PointCount - 1]) + " Hz");
  out.push_back("Stats Frequency Range:");
  out.push_back("     Lo Frequency = " + num(m.Freq[m.StatsFirst]) + " Hz");
  out.push_back("     Hi Frequency = " + num(m.Freq[m.StatsLast]) + " Hz");
  out.push_back("==== Flatness Stats ====");
  out.push_back("Mean SPL using " + std::to_string(m.StatsCount) + " measurements = " +
                num(m.MeanSpl) + " dB");
  // The signs are fixed text and both differences are taken as magnitudes: mean 80, maximum 83 and
  // minimum 76 print as +3 / -4 dB.
  out.push_back("Max/Min Deviation (from Mean SPL) = +" + num(m.MaxSpl - m.MeanSpl) + " / -" +
                num(m.MeanSpl - m.MinSpl) + " dB");
  out.push_back("Mean Absolute Deviation = " + num(m.MeanAbsDev) + " dB");
  out.push_back("Median Absolute Deviation = " + num(m.MedianAbsDev) + " dB");
  out.push_back("90th Percentile Absolute Deviation = " + num(m.Pct90AbsDev) + " dB");
  out.push_back("99th Percentile Absolute Deviation = " + num(m.Pct99AbsDev) + " dB");
  out.push_back("==== Smoothness Stats ====");
  out.push_back("Smoothed Mean Abs Deviation = " + num(m.SmoothMeanAbsDev) + " dB");
  out.push_back("Smoothed Median Abs Deviation = " + num(m.SmoothMedianAbsDev) + " dB");
  out.push_back("Smoothed 90th Percentile Abs Deviation = " + num(m.SmoothPct90AbsDev) + " dB");
  out.push_back("Smoothed 99th Percentile Abs Deviation = " + num(m.SmoothPct99AbsDev) + " dB");
}

}  // namespace kelvaran
