#include "measure/read/Import.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Errors.h"
#include "measure/read/NumberText.h"
#include "measure/compute/Rounding.h"
#include "measure/compute/Stats.h"
#include "measure/read/TextLines.h"

namespace kelvaran {

namespace {

// Stores a converted field as a double; a value beyond the largest double is
// the overflow fault.
double StoreAsDouble(long double value) {
  double stored = static_cast<double>(value);
  if (!std::isfinite(stored)) throw ArithmeticFault(ArithmeticFault::Kind::Overflow);
  return stored;
}

std::size_t FirstTab(std::string_view s) { return s.find('\t'); }

[[noreturn]] void ThrowTooManyPoints() {
  throw CapacityError("The file holds more than " + std::to_string(MaxPoints) +
                    " measurement points, the most Kelvaran can analyse. Export the measurement "
                    "from REW with a log-spaced frequency step, such as 1/48 octave");
}

// Spans so small that half an octave holds more points than an int, or more
// than the smoothing can average in reasonable time. The numbers go through
// the report's format: fixed notation would print a tiny span as 0.000000.
[[noreturn]] void ThrowTooNarrowToSmooth(const Measurement& m) {
  throw CapacityError("The measurement spans too narrow a frequency range for its " +
                    std::to_string(m.PointCount) + " points to be smoothed (" +
                    FormatReportNumber(m.OctaveSpan, m.DecimalSeparator) + " octaves, " +
                    FormatReportNumber(m.PointsPerOctave, m.DecimalSeparator) +
                    " points per octave). Export it from REW with a log-spaced frequency step, "
                    "such as 1/48 octave");
}

}  // namespace

void ParseDataLine(Measurement& m, std::string_view line) {
  // Fields are split at the first two tabs; the third field is everything after the second.
  // A field that is not a number leaves the slot's old value. Slot MaxPoints does not
  // exist: a full measurement takes no more values.
  const bool slotExists = m.PointCount < MaxPoints;
  std::size_t tab = FirstTab(line);
  if (tab == std::string_view::npos || tab == 0) return;
  if (auto v = TextToNumber(line.substr(0, tab), m.DecimalSeparator)) {
    double f = StoreAsDouble(*v);
    if (slotExists) m.Freq[m.PointCount] = f;
  }
  line.remove_prefix(tab + 1);
  tab = FirstTab(line);
  if (tab == std::string_view::npos || tab == 0) return;
  if (auto v = TextToNumber(line.substr(0, tab), m.DecimalSeparator)) {
    double s = StoreAsDouble(*v);
    if (slotExists) m.Spl[m.PointCount] = s;
  }
  line.remove_prefix(tab + 1);
  if (auto v = TextToNumber(line, m.DecimalSeparator)) {
    double p = StoreAsDouble(*v);
    if (!slotExists) ThrowTooManyPoints();
    m.Phase[m.PointCount] = p;
    ++m.PointCount;
  }
}

void BuildReferenceCurve(Measurement& m) {
  const int n = m.PointCount;
  const long double first = m.Freq[0];
  const long double last = m.Freq[n - 1];

  // OctaveSpan = log2(last / first), quotient and logarithm in extended precision.
  if (first == 0.0L) {
    throw ArithmeticFault(last == 0.0L ? ArithmeticFault::Kind::InvalidOperation : ArithmeticFault::Kind::DivisionByZero);
  }
  const long double ratio = last / first;
  if (ratio == 0.0L) throw ArithmeticFault(ArithmeticFault::Kind::DivisionByZero);
  if (ratio < 0.0L) throw ArithmeticFault(ArithmeticFault::Kind::InvalidOperation);
  m.OctaveSpan = static_cast<double>(std::log2(ratio));

  if (m.OctaveSpan == 0.0) throw ArithmeticFault(ArithmeticFault::Kind::DivisionByZero);
  m.PointsPerOctave = static_cast<double>(n) / m.OctaveSpan;

  const double halfOctave = RoundHalfEven(m.PointsPerOctave / 2.0);
  if (halfOctave < std::numeric_limits<std::int32_t>::min() ||
      halfOctave > std::numeric_limits<std::int32_t>::max()) {
    ThrowTooNarrowToSmooth(m);
  }
  m.HalfOctavePoints = static_cast<std::int32_t>(halfOctave);
  const int hop = m.HalfOctavePoints;

  std::copy_n(m.Spl.begin(), n, m.SmoothSpl.begin());

  // Pads: the mean SPL of the half octave at each end (of the points that
  // exist, when half an octave holds more points than the measurement).
  // HalfOctavePoints 0 is 0/0.
  if (hop == 0) throw ArithmeticFault(ArithmeticFault::Kind::InvalidOperation);
  double startPad = 0.0;
  double endPad = 0.0;
  if (hop > 0) {
    const int count = std::min(hop, n);
    double sum = 0.0;
    for (int k = 0; k < count; ++k) sum += m.SmoothSpl[k];
    if (!std::isfinite(sum)) throw ArithmeticFault(ArithmeticFault::Kind::Overflow);
    startPad = sum / count;
    sum = 0.0;
    for (int k = n - 1; k >= n - count; --k) sum += m.SmoothSpl[k];
    if (!std::isfinite(sum)) throw ArithmeticFault(ArithmeticFault::Kind::Overflow);
    endPad = sum / count;
  } else {
    startPad = 0.0 / hop;
    endPad = 0.0 / hop;
  }

  int halfWidth = hop / 4;
  if (halfWidth < 1) halfWidth = 1;
  const long long window = 2LL * halfWidth + 1;
  if (8LL * n * window > MaxSmoothingAdditions) {
    ThrowTooNarrowToSmooth(m);
  }
  const double divisor = static_cast<double>(window);

  // Eight centred moving averages of 2*HalfWidth+1 points, the curve continued
  // beyond each end by the pads; terms are added in increasing m. The pass
  // reads a copy of the previous pass laid between HalfWidth copies of each
  // pad, so each sum is one run of consecutive terms; four sums are built side
  // by side (each still in its own order) so that their additions overlap.
  const std::size_t width = static_cast<std::size_t>(window);
  const std::size_t hw = static_cast<std::size_t>(halfWidth);
  std::vector<double> padded(static_cast<std::size_t>(n) + 2 * hw);
  std::fill_n(padded.begin(), hw, startPad);
  std::fill(padded.begin() + static_cast<std::ptrdiff_t>(hw + n), padded.end(), endPad);
  double* const values = padded.data() + hw;
  auto store = [&m, divisor](int j, double sum) {
    if (!std::isfinite(sum)) throw ArithmeticFault(ArithmeticFault::Kind::Overflow);
    m.SmoothSpl[j] = sum / divisor;
  };
  for (int pass = 0; pass < 8; ++pass) {
    std::copy_n(m.SmoothSpl.begin(), n, values);
    int j = 0;
#if defined(__SSE2__)
    // Eight sums in four two-lane registers; lane k of register r adds the
    // terms of point j + 2r + k, one at a time and in order, as above.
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
      for (int lane = 0; lane < 8; ++lane) store(j + lane, sums[lane]);
    }
#endif
    constexpr int Lanes = 4;
    for (; j + Lanes <= n; j += Lanes) {
      const double* run = padded.data() + j;
      double sums[Lanes] = {};
      for (std::size_t t = 0; t < width; ++t) {
        for (int lane = 0; lane < Lanes; ++lane) sums[lane] += run[t + lane];
      }
      for (int lane = 0; lane < Lanes; ++lane) store(j + lane, sums[lane]);
    }
    for (; j < n; ++j) {
      const double* run = padded.data() + j;
      double sum = 0.0;
      for (std::size_t t = 0; t < width; ++t) sum += run[t];
      store(j, sum);
    }
  }
}

namespace {

// Everything after the lines are loaded.
bool ImportLoadedLines(Measurement& m) {
  auto& lines = m.MeasurementLines;
  if (lines.empty()) {
    SetStatus(m, StatusEmptyFile);
    return CalculateStats(m);
  }
  if (lines.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw CapacityError("The file has too many lines to show");
  }
  m.LineCount = static_cast<std::int32_t>(lines.size());
  for (std::int32_t i = 0; i < m.LineCount; ++i) {
    if (lines[i].find('*') == std::string::npos) {
      m.FirstDataLine = i;
      break;
    }
  }
  if (m.FirstDataLine < 0) {
    SetStatus(m, StatusTooFewPoints);
    return CalculateStats(m);
  }
  if (m.FirstDataLine > 0) lines[m.FirstDataLine - 1] = ColumnHeaderLine;
  for (std::int32_t i = m.FirstDataLine; i < m.LineCount; ++i) {
    std::replace(lines[i].begin(), lines[i].end(), ' ', '\t');
  }
  for (std::int32_t i = m.FirstDataLine; i < m.LineCount; ++i) ParseDataLine(m, lines[i]);
  if (m.PointCount < 10) {
    SetStatus(m, StatusTooFewPoints);
    return CalculateStats(m);
  }
  BuildReferenceCurve(m);
  return CalculateStats(m);
}

}  // namespace

bool ImportMeasurementLines(Measurement& m, TextList displayed, TextList raw) {
  ClearMeasurement(m);
  m.MeasurementLines = std::move(displayed);
  m.RawLines = std::move(raw);
  return ImportLoadedLines(m);
}

bool ImportMeasurement(Measurement& m, const std::string& fileName) {
  ClearMeasurement(m);
  m.MeasurementLines = ReadTextFileLines(fileName);
  m.RawLines = ReadTextFileLines(fileName);  // read again: Save writes these, as read
  return ImportLoadedLines(m);
}

}  // namespace kelvaran
