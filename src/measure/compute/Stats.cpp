/*
 * Runs the statistics of a measurement record and keeps its result fields in step with the
 * WindowResults value. CalculateStats selects the window, computes into a copy made by ResultsOf,
 * stores that back and has ShowStats write the report. The record is the shared state, so the
 * order in which its fields are set matters.
 */
#include "measure/compute/Stats.h"

#include <algorithm>
#include <span>

#include "measure/render/ReportText.h"

namespace kelvaran {

namespace {

std::span<const double> Points(const PointArray& a, std::int32_t n) {
  // A negative count gives an empty span, and one above MaxPoints is cut to the array's size.
  return {a.data(), static_cast<std::size_t>(std::clamp(n, 0, MaxPoints))};
}

void StoreResults(Measurement& m, const WindowResults& r) {
  m.MeanSpl = r.Flatness.MeanSpl;
  m.MaxSpl = r.Flatness.MaxSpl;
  m.MinSpl = r.Flatness.MinSpl;
  m.AllMaxSpl = r.AllMaxSpl;
  m.AllMinSpl = r.AllMinSpl;
  m.MeanAbsDev = r.Flatness.MeanAbsDev;
  m.MedianAbsDev = r.Flatness.MedianAbsDev;
  m.Pct90AbsDev = r.Flatness.Pct90AbsDev;
  m.Pct99AbsDev = r.Flatness.Pct99AbsDev;
  m.SmoothMeanAbsDev = r.Smoothness.MeanAbsDev;
  m.SmoothMedianAbsDev = r.Smoothness.MedianAbsDev;
  m.SmoothPct90AbsDev = r.Smoothness.Pct90AbsDev;
  m.SmoothPct99AbsDev = r.Smoothness.Pct99AbsDev;
}

}  // namespace

void SortAscending(PointArray& values, std::int32_t count) {
  if (count < 2) return;
  std::sort(values.begin(), values.begin() + std::min<std::int32_t>(count, MaxPoints));
}

double MedianOf(PointArray& values, std::int32_t count) {
  SortAscending(values, count);
  // The caller's array stays sorted afterwards. For 4 values this is index 2, the third smallest,
  // with no averaging of the middle pair.
  return values[static_cast<std::size_t>(count / 2)];
}

WindowResults ResultsOf(const Measurement& m) {
  WindowResults r;
  r.LowLimit = m.LowFreqLimit;
  r.HighLimit = m.HighFreqLimit;
  r.Window = {m.StatsFirst, m.StatsLast, m.StatsCount};
  const std::int32_t n = std::clamp(m.PointCount, 0, MaxPoints);
  r.PointCount = m.PointCount;
  if (n > 0) {
    r.MeasurementFirstHz = m.Freq[0];
    r.MeasurementLastHz = m.Freq[n - 1];
  }
  // The indices may be -1 when no window was found, so the frequencies are read only after a range
  // check.
  if (m.StatsFirst >= 0 && m.StatsFirst < n) r.FirstHz = m.Freq[m.StatsFirst];
  if (m.StatsLast >= 0 && m.StatsLast < n) r.LastHz = m.Freq[m.StatsLast];
  r.AllMaxSpl = m.AllMaxSpl;
  r.AllMinSpl = m.AllMinSpl;
  r.Flatness = {m.MeanSpl, m.MaxSpl, m.MinSpl, m.MeanAbsDev, m.MedianAbsDev, m.Pct90AbsDev, m.Pct99AbsDev};
  r.Smoothness = {m.SmoothMeanAbsDev, m.SmoothMedianAbsDev, m.SmoothPct90AbsDev, m.SmoothPct99AbsDev};
  return r;
}

bool CalculateStats(Measurement& m) {
  if (m.Status != StatusOk && m.Status != StatusReset) return false;

  const auto freq = Points(m.Freq, m.PointCount);
  const PointWindow w = SelectLimitWindow(freq, m.LowFreqLimit, m.HighFreqLimit);
  // Stored before the size check and before ResultsOf, which reads these fields to fill in the
  // window and its end frequencies.
  m.StatsFirst = w.First;
  m.StatsLast = w.Last;
  m.StatsCount = w.Count;
  if (w.First < 0 || w.Count < 10) {
    // Also when no point lies at or above the low limit: there is no window at all.
    SetStatus(m, StatusTooFewPoints);
    return false;
  }

  // Computed into a copy of the record's results: after a fault the record
  // holds what was computed before it, as the step-by-step original did.
  WindowResults r = ResultsOf(m);
  try {
    ComputeWindowResultsInto(r, freq, Points(m.Spl, m.PointCount), Points(m.SmoothSpl, m.PointCount), w,
                             m.LowFreqLimit, m.HighFreqLimit, m.AbsDev, m.SmoothAbsDev);
  } catch (...) {
    StoreResults(m, r);
    throw;
  }
  StoreResults(m, r);
  // Has to come before ShowStats, which writes nothing unless the status is StatusOk; a record
  // arriving with StatusReset would otherwise get no report.
  SetStatus(m, StatusOk);
  ShowStats(m);
  return true;
}

void ShowStats(Measurement& m) {
  if (m.Status != StatusOk) return;
  m.StatsLines = ReportLines(m.MeasurementFileName, ResultsOf(m), m.DecimalSeparator);
}

}  // namespace kelvaran
