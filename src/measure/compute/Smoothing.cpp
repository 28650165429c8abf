/*
 * Turns a user's smoothing text into a choice and applies it to a measured curve. The choice fixes
 * two independent things: how wide the window is at each frequency, and in which domain the levels
 * inside it are averaged. SmoothedLevels converts the levels into that domain once, asks
 * SmoothingWindow for the limits around each point, integrates the joined curve between them over
 * log frequency, and converts the mean back to dB. Reads come from the original levels, so a
 * point's result does not depend on its neighbours' results. ParseSmoothing must run before
 * ChooseSmoothingDomain, which checks the domain against the kind already chosen.
 */
#include "measure/compute/Smoothing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kelvaran {

namespace {

constexpr std::array<int, 7> Fractions = {1, 2, 3, 6, 12, 24, 48};

// Width in octaves straight in log10 f between anchors (hz, width), held
// flat outside them.
double Anchored(std::span<const std::pair<double, double>> anchors, double f) {
  if (f <= anchors.front().first) return anchors.front().second;
  for (std::size_t i = 1; i < anchors.size(); ++i) {
    const auto [f0, w0] = anchors[i - 1];
    const auto [f1, w1] = anchors[i];
    // Variable at 316.2 Hz lies halfway between 100 and 1000 Hz in log f, so its width is midway
    // between 1/48 and 1/6, which is 0.09375 octave.
    if (f <= f1) return w0 + (w1 - w0) * std::log10(f / f0) / std::log10(f1 / f0);
  }
  return anchors.back().second;
}

// The domain's exponent k in v = 10^(k dB / 20), and back: dB = 20 log10(v) / k.
double DomainExponent(SmoothingDomain d) {
  switch (d) {
    case SmoothingDomain::Power: return 2.0;
    case SmoothingDomain::Amplitude: return 1.0;
    case SmoothingDomain::Cubic: return 3.0;
    case SmoothingDomain::Db: break;
  }
  // Zero marks the dB domain: SmoothedLevels tests for it and averages the levels directly, since
  // its conversion back divides by k.
  return 0.0;
}

// The mean over x in [a, b] (x = log f) of the polyline through (x[i], y[i]),
// by the trapezoid rule on each piece; a < b inside [x.front(), x.back()].
double PolylineMean(std::span<const double> x, std::span<const double> y, double a, double b) {
  auto at = [&](std::size_t i, double xv) { return y[i] + (y[i + 1] - y[i]) * (xv - x[i]) / (x[i + 1] - x[i]); };
  std::size_t i = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), a) - x.begin());
  // upper_bound finds the first point beyond a, so the piece holding a starts one earlier. The
  // clamp keeps i between 0 and size - 2, because at() reads point i + 1; x therefore needs at
  // least two points.
  i = std::min(std::max<std::size_t>(i, 1), x.size() - 1) - 1;
  double area = 0.0;
  for (; i + 1 < x.size() && x[i] < b; ++i) {
    // The first and last pieces are usually entered partway, so their ends are cut to [a, b] and
    // the levels there are interpolated.
    const double lo = std::max(a, x[i]), hi = std::min(b, x[i + 1]);
    if (hi > lo) area += 0.5 * (at(i, lo) + at(i, hi)) * (hi - lo);
  }
  return area / (b - a);
}

}  // namespace

std::optional<SmoothingChoice> ParseSmoothing(std::string_view text) {
  SmoothingChoice choice;
  if (text == "var") choice.kind = SmoothingKind::Variable;
  else if (text == "psy") choice = {SmoothingKind::Psychoacoustic, 0, SmoothingDomain::Cubic};
  else if (text == "erb") choice.kind = SmoothingKind::Erb;
  else {
    // The text is compared whole, so spellings such as "1/06" and fractions outside the list are
    // refused.
    const auto match = std::find_if(Fractions.begin(), Fractions.end(),
                                    [&](int n) { return text == "1/" + std::to_string(n); });
    if (match == Fractions.end()) return std::nullopt;
    choice.fraction = *match;
  }
  return choice;
}

std::optional<SmoothingDomain> ParseSmoothingDomain(std::string_view text) {
  if (text == "power") return SmoothingDomain::Power;
  if (text == "amplitude") return SmoothingDomain::Amplitude;
  if (text == "db") return SmoothingDomain::Db;
  return std::nullopt;
}

std::optional<std::string> ChooseSmoothingDomain(SmoothingChoice& choice, std::string_view smooth,
                                                 std::string_view domain) {
  const bool psy = choice.kind == SmoothingKind::Psychoacoustic;
  if (domain == "cubic") {
    if (!psy)
      return "--smooth-domain cubic is the mean of --smooth psy alone; " + std::string(smooth) +
             " takes power, amplitude or db";
    return std::nullopt;
  }
  const auto parsed = ParseSmoothingDomain(domain);
  if (!parsed)
    return "--smooth-domain takes power, amplitude, db or (with psy) cubic, not \"" + std::string(domain) + "\"";
  // The domain is valid here but does not go with psy. Like the other refusals, this leaves the
  // choice unchanged.
  if (psy)
    return "--smooth psy takes the cubic mean, its default, not the " + std::string(domain) +
           " one; leave out --smooth-domain or give cubic";
  choice.domain = *parsed;
  return std::nullopt;
}

std::string SmoothingName(const SmoothingChoice& choice) {
  std::string kind;
  switch (choice.kind) {
    case SmoothingKind::Octave: kind = "1/" + std::to_string(choice.fraction) + " octave"; break;
    case SmoothingKind::Variable: kind = "Variable"; break;
    case SmoothingKind::Psychoacoustic: kind = "Psychoacoustic"; break;
    case SmoothingKind::Erb: kind = "ERB"; break;
  }
  switch (choice.domain) {
    case SmoothingDomain::Power: return kind + ", power average";
    case SmoothingDomain::Amplitude: return kind + ", amplitude average";
    case SmoothingDomain::Db: return kind + ", dB average";
    case SmoothingDomain::Cubic: return kind + ", cubic mean";
  }
  return kind;
}

double WindowOctaves(const SmoothingChoice& choice, double f) {
  static constexpr std::array<std::pair<double, double>, 3> Variable = {
      {{100.0, 1.0 / 48}, {1000.0, 1.0 / 6}, {10000.0, 1.0 / 3}}};
  static constexpr std::array<std::pair<double, double>, 2> Psychoacoustic = {{{100.0, 1.0 / 3}, {1000.0, 1.0 / 6}}};
  switch (choice.kind) {
    case SmoothingKind::Variable: return Anchored(Variable, f);
    case SmoothingKind::Psychoacoustic: return Anchored(Psychoacoustic, f);
    // ERB has no width in octaves and would get its unused fraction here, so SmoothingWindow deals
    // with it before calling.
    default: return 1.0 / choice.fraction;
  }
}

std::pair<double, double> SmoothingWindow(const SmoothingChoice& choice, double f) {
  if (choice.kind == SmoothingKind::Erb) {
    // At 1000 Hz the band is 132.4 Hz wide, giving about 933.8 to 1066.2 Hz.
    const double b = 24.673 + 0.10777 * f;  // Glasberg & Moore's ERB in Hz
    return {f - b / 2.0, f + b / 2.0};
  }
  // Half the width goes to each side as a ratio, so the window is symmetric in log f: one octave
  // at 1000 Hz runs from 707 to 1414 Hz.
  const double half = std::exp2(WindowOctaves(choice, f) / 2.0);
  return {f / half, f * half};
}

std::vector<double> SmoothedLevels(const Curve& curve, const SmoothingChoice& choice) {
  // Starting from a copy means that a point skipped below, or a curve too short to have a piece,
  // keeps its measured level.
  std::vector<double> out = curve.Spl;
  const std::size_t n = curve.Freq.size();
  if (n < 2) return out;
  const double k = DomainExponent(choice.domain);
  // Levels are taken relative to the loudest point, so that no power
  // overflows: L = ref + 20 log10(mean 10^(k (dB - ref) / 20)) / k. Within
  // MaxLevelDb the quietest point stays a normal double even cubed.
  const double ref = *std::max_element(curve.Spl.begin(), curve.Spl.end());
  std::vector<double> x(n), y(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = std::log(curve.Freq[i]);
    y[i] = k == 0.0 ? curve.Spl[i] : std::pow(10.0, k * (curve.Spl[i] - ref) / 20.0);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto [lo, hi] = SmoothingWindow(choice, curve.Freq[i]);
    // The comparison comes before the logarithm because the ERB window's lower limit is negative
    // below about 13 Hz. A limit above the first frequency is positive. Near either end the window
    // is cut, not shifted, so the mean there leans to the inner side.
    const double a = lo > curve.Freq.front() ? std::log(lo) : x.front();
    const double b = std::min(std::log(hi), x.back());
    // Skipping also keeps PolylineMean from dividing by a zero width.
    if (!(b > a)) continue;  // a window thinner than a rounding
    const double mean = PolylineMean(x, y, a, b);
    // The floor keeps log10 away from zero. In the power domain, a window covering one piece from
    // 0 to -10 dB has the mean (1 + 0.1) / 2 = 0.55, which returns as -2.6 dB.
    out[i] = k == 0.0 ? mean : ref + 20.0 * std::log10(std::max(mean, std::numeric_limits<double>::min())) / k;
  }
  return out;
}

Curve Smooth(const Curve& curve, const SmoothingChoice& choice) {
  return Curve{curve.Freq, SmoothedLevels(curve, choice), curve.Phase};
}

}  // namespace kelvaran
