/*
 * Returns a measurement to its empty state and records how an import or calculation ended, sharing
 * the ErrorLogStarted flag so that the log heading appears once per reset.
 */
#include "measure/read/Measurement.h"

namespace kelvaran {

void ClearMeasurement(Measurement& m) {
  m.Freq.fill(0.0);
  m.Spl.fill(0.0);
  m.Phase.fill(0.0);
  m.AbsDev.fill(0.0);
  m.SmoothSpl.fill(0.0);
  m.SmoothAbsDev.fill(0.0);
  m.MeasurementLines.clear();
  m.StatsLines.clear();
  m.RawLines.clear();
  // Must be cleared along with StatsLines, or the next failure would add its message without a
  // heading.
  m.ErrorLogStarted = false;
  m.Status = StatusReset;
  m.LineCount = 0;
  m.FirstDataLine = -1;
  m.PointCount = 0;
  m.LowFreqLimit = 40;
  m.HighFreqLimit = 10000;
  m.StatsFirst = -1;
  m.StatsLast = -1;
  // The maximum starts very low and the minimum very high, so that an ordinary level replaces
  // either at the first comparison.
  m.AllMaxSpl = -1000000.0;
  m.AllMinSpl = 1000000.0;
  m.StatsCount = 0;
  m.MeanSpl = 0.0;
  m.MinSpl = 1000000.0;
  m.MaxSpl = -1000000.0;
  m.MeanAbsDev = m.MedianAbsDev = m.Pct90AbsDev = m.Pct99AbsDev = 0.0;
  m.SmoothMeanAbsDev = m.SmoothMedianAbsDev = m.SmoothPct90AbsDev = m.SmoothPct99AbsDev = 0.0;
  m.OctaveSpan = 0.0;
  m.PointsPerOctave = 0.0;
  m.HalfOctavePoints = 0;
}

void SetStatus(Measurement& m, std::int32_t code) {
  m.Status = code;
  if (code == StatusOk) return;
  if (!m.ErrorLogStarted) {
    m.ErrorLogStarted = true;
    m.StatsLines.emplace_back(ErrorLogHeading);
    m.StatsLines.emplace_back(" ");
  }
  if (code == StatusEmptyFile) m.StatsLines.emplace_back(EmptyFileLine);
  if (code == StatusTooFewPoints) m.StatsLines.emplace_back(TooFewPointsLine);
}

}  // namespace kelvaran
