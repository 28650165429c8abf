#include "measure/compute/BandTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Errors.h"

namespace kelvaran {

namespace {

struct Sums {
  int count = 0;
  double sum = 0.0;
  double max = -std::numeric_limits<double>::infinity();
  double min = std::numeric_limits<double>::infinity();
  double mean = std::numeric_limits<double>::quiet_NaN();
  double absDev = 0.0;
};

bool Usable(double f, double level) { return std::isfinite(f) && f > 0.0 && std::isfinite(level); }

// 1000 * 2^(m / (2N)): centres at even m, edges at odd m. Neighbouring bands
// thus share a bit-identical edge (centre * 2^(1/(2N)) computed on its own
// could miss the next band's lo by an ulp), so no point falls in a gap or in
// two bands.
double HalfStep(long m, int n) { return 1000.0 * std::exp2(static_cast<double>(m) / (2.0 * n)); }

}  // namespace

BandTable ComputeBandTable(std::span<const double> freq, std::span<const double> level, int n, double low,
                           double high) {
  if (n != 1 && n != 3 && n != 6) throw ArgumentError("bands per octave must be 1, 3 or 6");
  if (!std::isfinite(low) || !std::isfinite(high) || low <= 0.0 || high <= 0.0) {
    throw ArgumentError("band window bounds must be finite and above 0 Hz");
  }
  if (freq.size() != level.size()) throw ArgumentError("frequency and level counts differ");

  BandTable table;
  table.bandsPerOctave = n;
  // Candidate k from the logs, one step wider each side, then the centres
  // themselves decide; doubles span about 2100 octaves, so this stays bounded.
  const long kFirst = static_cast<long>(std::floor(n * std::log2(low / 1000.0))) - 1;
  const long kLast = static_cast<long>(std::ceil(n * std::log2(high / 1000.0))) + 1;
  for (long k = kFirst; k <= kLast; ++k) {
    const double centre = HalfStep(2 * k, n);
    if (centre < low || centre > high) continue;
    table.rows.push_back({centre, HalfStep(2 * k - 1, n), HalfStep(2 * k + 1, n), 0, {}, {}, {}, {}});
  }
  if (table.rows.empty()) return table;

  // Rows are contiguous and ascending, so a point's band is the last row
  // whose lo <= f, if f < that row's hi.
  const auto rowOf = [&](double f) -> int {
    const auto after = std::upper_bound(table.rows.begin(), table.rows.end(), f,
                                        [](double v, const BandRow& r) { return v < r.loHz; });
    if (after == table.rows.begin()) return -1;
    const auto row = std::prev(after);
    return f < row->hiHz ? static_cast<int>(row - table.rows.begin()) : -1;
  };

  std::vector<Sums> sums(table.rows.size());
  std::vector<int> rowOfPoint(freq.size(), -1);
  for (std::size_t i = 0; i < freq.size(); ++i) {
    if (!Usable(freq[i], level[i])) continue;
    const int r = rowOf(freq[i]);
    if (r < 0) continue;
    rowOfPoint[i] = r;
    Sums& s = sums[r];
    ++s.count;
    s.sum += level[i];
    s.max = std::max(s.max, level[i]);
    s.min = std::min(s.min, level[i]);
  }
  // mean = sum L / n, clamped to [min, max]: a rounded mean of equal levels
  // must not sit outside them.
  for (Sums& s : sums) {
    if (s.count > 0 && std::isfinite(s.sum)) s.mean = std::clamp(s.sum / s.count, s.min, s.max);
  }
  // then sum |L - mean| in a second pass
  for (std::size_t i = 0; i < freq.size(); ++i) {
    if (rowOfPoint[i] < 0) continue;
    Sums& s = sums[rowOfPoint[i]];
    s.absDev += std::fabs(level[i] - s.mean);
  }

  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const Sums& s = sums[r];
    BandRow& row = table.rows[r];
    row.count = s.count;
    if (s.count == 0) continue;
    const double above = s.max - s.mean, below = s.mean - s.min, mad = s.absDev / s.count;
    // With levels near +/-1e308 a difference or the deviation sum overflows;
    // the row then keeps its count and no figures.
    if (!std::isfinite(s.mean) || !std::isfinite(above) || !std::isfinite(below) || !std::isfinite(mad)) continue;
    row.meanDb = s.mean;
    row.maxAboveDb = above;
    row.maxBelowDb = below;
    row.meanAbsDevDb = mad;
  }
  return table;
}

}  // namespace kelvaran
