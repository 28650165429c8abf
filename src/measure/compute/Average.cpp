/*
 * Averages several level curves into one, point by point on a shared frequency grid. AverageCurves
 * takes the grid from CommonGrid, has ToGrid bring each input onto it, works out one level shift
 * per input with AlignmentLevel, and then lets AveragePoint combine the shifted inputs at each
 * grid point. The order matters: a band's shift is measured on the gridded levels, and the
 * averaging needs the shifts. No state outlives a call, and input that cannot be averaged ends in
 * an AverageError instead of a partial result.
 */
#include "measure/compute/Average.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "measure/numbers/CurveText.h"
#include "platform/Errors.h"

namespace kelvaran {

namespace {

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// One input on the common grid: its level, and its phasor for Vector.
struct OnGrid {
  // Filled for every method: band alignment and the reference level in AveragePoint read it even
  // for Vector.
  std::vector<double> db;
  std::vector<std::complex<double>> phasor;  // magnitude 10^(L/20) at angle phi
};

std::complex<double> Phasor(double db, double degrees) {
  return std::polar(std::pow(10.0, db / 20.0), degrees / DegreesPerRadian);
}

// `moved` reports whether the curve had to be interpolated. Only a run of points identical to the
// grid is copied; a curve of 20, 25 and 30 Hz against a grid of 20 and 30 Hz counts as moved,
// although it holds both points.
OnGrid ToGrid(const Curve& c, const std::vector<double>& grid, bool vector, bool& moved) {
  OnGrid g;
  const auto start = std::lower_bound(c.Freq.begin(), c.Freq.end(), grid.front());
  // The count is compared first because std::equal walks the whole grid and would read past the
  // end of a shorter curve.
  moved = static_cast<std::size_t>(c.Freq.end() - start) < grid.size() || !std::equal(grid.begin(), grid.end(), start);
  const auto offset = static_cast<std::size_t>(start - c.Freq.begin());
  std::vector<double> re, im;
  // Angles wrap, so they are not interpolated themselves: halfway between 179 and -179 degrees
  // plain numbers give 0, while the real parts, both near -1, keep the result at 180.
  if (vector && moved) {
    for (std::size_t i = 0; i < c.Freq.size(); ++i) {
      const auto p = Phasor(c.Spl[i], (*c.Phase)[i]);
      re.push_back(p.real());
      im.push_back(p.imag());
    }
  }
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const double f = grid[i];
    g.db.push_back(moved ? InterpolateAt(c.Freq, c.Spl, f) : c.Spl[offset + i]);
    if (!vector) continue;
    g.phasor.push_back(moved ? std::complex<double>(InterpolateAt(c.Freq, re, f), InterpolateAt(c.Freq, im, f))
                             : Phasor(c.Spl[offset + i], (*c.Phase)[offset + i]));
  }
  return g;
}

// The level alignment measures the mean dB over the band on the grid; the
// level at one frequency comes from the curve's own points, as the user
// reads it off that curve, not from its copy on the first's grid.
double AlignmentLevel(const std::vector<double>& grid, const std::vector<double>& db, const Curve& own,
                      const LevelAlignment& a) {
  if (a.kind == LevelAlignment::Kind::At) {
    if (a.atHz < grid.front() || a.atHz > grid.back())
      throw AverageError("the alignment frequency " + HzText(a.atHz) +
                                  " Hz lies outside the range the measurements share (" + HzText(grid.front()) + "-" +
                                  HzText(grid.back()) + " Hz)");
    return InterpolateAt(own.Freq, own.Spl, a.atHz);
  }
  double sum = 0;
  int n = 0;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    // Both band edges count. This is a mean of dB values, not of power, whichever method does the
    // averaging later.
    if (grid[i] >= a.loHz && grid[i] <= a.hiHz) sum += db[i], ++n;
  }
  if (n == 0)
    throw AverageError("the alignment band " + HzText(a.loHz) + "-" + HzText(a.hiHz) +
                       " Hz holds no point of the range the measurements share");
  return sum / n;
}

// Point i of the average: level and phase (0 unless Vector). Levels are taken
// relative to the loudest input there, so that no power overflows.
std::pair<double, double> AveragePoint(const std::vector<OnGrid>& inputs, const std::vector<double>& offsetsDb,
                                       std::size_t i, AverageMethod method) {
  const double n = static_cast<double>(inputs.size());
  double ref = -std::numeric_limits<double>::infinity(), sum = 0;
  // The shifts are part of the reference, so each db - ref below is at most 0 and each power at
  // most 1. For 80 and 86 dB the reference is 86, the powers are 0.251 and 1, their mean is 0.626,
  // and the result is 86 - 2.04 = 83.96 dB.
  for (std::size_t k = 0; k < inputs.size(); ++k) ref = std::max(ref, inputs[k].db[i] + offsetsDb[k]);
  std::complex<double> phasor;
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const double db = inputs[k].db[i] + offsetsDb[k];
    if (method == AverageMethod::Rms) sum += std::pow(10.0, (db - ref) / 10.0);  // power 10^(L/10)
    if (method == AverageMethod::Db) sum += db;
    // A shift in dB scales the phasor's length and leaves its angle alone: 6 dB is a factor of
    // about 2.
    if (method == AverageMethod::Vector) phasor += inputs[k].phasor[i] * std::pow(10.0, offsetsDb[k] / 20.0);
  }
  switch (method) {
    case AverageMethod::Rms: return {ref + 10.0 * std::log10(sum / n), 0.0};  // 10 log10(mean power)
    case AverageMethod::Db: return {sum / n, 0.0};
    case AverageMethod::Vector: break;
  }
  // 20 log10 |mean phasor|; a phasor of 0 gives -inf, which the caller refuses
  return {20.0 * std::log10(std::abs(phasor) / n), std::arg(phasor) * DegreesPerRadian};
}

std::vector<double> CommonGrid(const std::vector<Curve>& curves) {
  double lo = curves.front().Freq.front(), hi = curves.front().Freq.back();
  // The overlap runs from the highest start to the lowest end. Curves over 20-20000 Hz and
  // 30-16000 Hz leave the first curve's points from 30 to 16000 Hz, ends included.
  for (const Curve& c : curves) lo = std::max(lo, c.Freq.front()), hi = std::min(hi, c.Freq.back());
  std::vector<double> grid;
  for (double f : curves.front().Freq) {
    if (f >= lo && f <= hi) grid.push_back(f);
  }
  // Must stop here: ToGrid and AlignmentLevel call front() on the grid without checking that it
  // holds a point.
  if (grid.empty()) throw AverageError("the measurements share no frequency range");
  return grid;
}

}  // namespace

std::optional<AverageMethod> ParseAverageMethod(const std::string& text) {
  if (text == "rms") return AverageMethod::Rms;
  if (text == "db") return AverageMethod::Db;
  if (text == "vector") return AverageMethod::Vector;
  return std::nullopt;
}

std::string AverageMethodName(AverageMethod method) {
  switch (method) {
    case AverageMethod::Rms: return "RMS (mean power)";
    case AverageMethod::Db: return "dB (mean level)";
    case AverageMethod::Vector: return "vector (complex mean of magnitude and phase)";
  }
  return {};
}

std::string LevelAlignmentName(const LevelAlignment& a) {
  switch (a.kind) {
    case LevelAlignment::Kind::Band: return "each shifted to the first's mean level over " + HzText(a.loHz) + "-" + HzText(a.hiHz) + " Hz";
    case LevelAlignment::Kind::At: return "each shifted to the first's level at " + HzText(a.atHz) + " Hz";
    case LevelAlignment::Kind::None: break;
  }
  return "none";
}

AverageResult AverageCurves(const std::vector<Curve>& curves, AverageMethod method, const LevelAlignment& alignment) {
  if (curves.empty()) throw AverageError("there is no measurement to average");
  const bool vector = method == AverageMethod::Vector;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    // Checked for all curves before any gridding, since ToGrid dereferences Phase without asking.
    // The message counts measurements from 1.
    if (vector && !curves[k].Phase)
      throw AverageError("measurement " + std::to_string(k + 1) + " has no phase column, which the vector average needs");
  }
  AverageResult r;
  r.curve.Freq = CommonGrid(curves);
  // A reference into the result, not a copy, so the frequencies must stay as they are from here
  // on.
  const std::vector<double>& grid = r.curve.Freq;
  std::vector<OnGrid> inputs;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    bool moved = false;
    inputs.push_back(ToGrid(curves[k], grid, vector, moved));
    if (moved) r.regridded.push_back(k);
  }
  r.alignment = alignment;
  if (alignment.kind == LevelAlignment::Kind::Band) {
    // The same points, and the band named as they span it.
    r.alignment.loHz = std::max(alignment.loHz, grid.front());
    r.alignment.hiHz = std::min(alignment.hiHz, grid.back());
  }
  // The shift is the first curve's level minus this one's, so the first gets 0 and a curve that
  // reads 3 dB low gets +3.
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    r.offsetsDb.push_back(alignment.kind == LevelAlignment::Kind::None
                              ? 0.0
                              : AlignmentLevel(grid, inputs.front().db, curves.front(), alignment) -
                                    AlignmentLevel(grid, inputs[k].db, curves[k], alignment));
  }
  r.curve.Phase = std::vector<double>(grid.size(), 0.0);
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const auto [db, phase] = AveragePoint(inputs, r.offsetsDb, i, method);
    if (!std::isfinite(db)) throw AverageError("the vector average cancels to nothing at " + HzText(grid[i]) + " Hz");
    r.curve.Spl.push_back(db);
    (*r.curve.Phase)[i] = phase;
  }
  return r;
}

}  // namespace kelvaran
