/*
 * Parses target curves and their alignment from text, gives a target's level at a frequency, and
 * measures how far a curve departs from it. The parsers refuse values that would break the
 * logarithms in TargetLevel, which does no checking itself. CompareWithTarget first checks that
 * the window and a table target overlap, then finds one offset that shifts the whole target, and
 * then gathers the error figures over the window in a single pass. The offset is taken from the
 * whole curve, so the alignment band or frequency may lie outside the statistics window. Malformed
 * text comes back as a value, while a comparison that cannot be made throws a TargetError.
 */
#include "measure/compute/Target.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>

#include "measure/numbers/CurveText.h"
#include "platform/Errors.h"

namespace kelvaran {

namespace {

// The whole text as one finite number.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  // from_chars accepts a leading minus but not a plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Parsing must reach the end of the text, which refuses "1000Hz". from_chars also reads "inf"
  // and "nan", hence the finite test.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Slopes beyond this are no house curve, and would take levels past what
// the figures can hold.
constexpr double MaxSlopeDbPerOctave = 100.0;

bool UsableSlope(const std::optional<double>& s) { return s && std::fabs(*s) <= MaxSlopeDbPerOctave; }

// "A<sep>B" as two numbers; the separator is the first one after the first
// character, so that a leading minus sign stays with A.
std::optional<std::pair<double, double>> Pair(std::string_view text, char sep) {
  // "200-20" splits at index 3 into 200 and 20, while "-5-20" gives -5 and 20. A text shorter than
  // two characters finds no separator.
  const auto at = text.find(sep, 1);
  if (at == std::string_view::npos) return std::nullopt;
  const auto a = Number(text.substr(0, at)), b = Number(text.substr(at + 1));
  if (!a || !b) return std::nullopt;
  return std::pair{*a, *b};
}

ParsedTarget Tilt(const std::string& text, std::string_view args) {
  Target t = MakeTarget(Target::Kind::Tilt, text);
  const auto at = args.find('@');
  // Without an '@', at is npos and substr takes the whole text, so "tilt:-1" is a slope of -1
  // through 0 dB at the default 1000 Hz.
  const auto slope = Number(args.substr(0, at));
  const auto pivot = at == std::string_view::npos ? std::optional<double>(1000.0) : Number(args.substr(at + 1));
  if (!UsableSlope(slope) || !pivot || *pivot <= 0)
    return {std::nullopt, "tilt needs S[@F]: S dB per octave (-100 to 100) through 0 dB at F Hz (above 0), such as tilt:-1@1000"};
  t.slopeDbPerOctave = *slope;
  t.pivotHz = *pivot;
  return {t, {}};
}

ParsedTarget Room(const std::string& text, std::string_view args) {
  constexpr const char* Usage =
      "room needs LS-LE@LR,HS@HR: the LF rise's start and end Hz (end below start) and dB per octave, "
      "the HF fall's start Hz and dB per octave (slopes -100 to 100), such as room:200-20@1,1000@0.5";
  const auto comma = args.find(',');
  if (comma == std::string_view::npos) return {std::nullopt, Usage};
  const std::string_view lf = args.substr(0, comma), hf = args.substr(comma + 1);
  const auto lfAt = lf.find('@');
  if (lfAt == std::string_view::npos) return {std::nullopt, Usage};
  const auto span = Pair(lf.substr(0, lfAt), '-');
  const auto lfSlope = Number(lf.substr(lfAt + 1));
  const auto hfPair = Pair(hf, '@');
  // The frequencies must be above 0 because TargetLevel divides by them or takes logarithms of
  // their ratios. LE below LS leaves a range for the LF rise to climb over.
  if (!span || !UsableSlope(lfSlope) || !hfPair || !UsableSlope(hfPair->second) || !(span->second > 0) ||
      !(span->first > span->second) || !(hfPair->first > 0))
    return {std::nullopt, Usage};
  Target t = MakeTarget(Target::Kind::RoomCurve, text);
  t.room = {span->first, span->second, *lfSlope, hfPair->first, hfPair->second};
  return {t, {}};
}

// Least-squares slope of y against x: sum (x - mx)(y - my) / sum (x - mx)^2.
double Slope(std::span<const double> x, std::span<const double> y) {
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
  mx /= static_cast<double>(x.size());
  my /= static_cast<double>(x.size());
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < x.size(); ++i) sxy += (x[i] - mx) * (y[i] - my), sxx += (x[i] - mx) * (x[i] - mx);
  // A single point, or points at one x, have no spread to divide by and count as slope 0. For x =
  // 5, 6, 7 and y = 0, 1, 2, both sums are 2 and the slope is 1.
  return sxx > 0 ? sxy / sxx : 0.0;
}

}  // namespace

Target MakeTarget(Target::Kind kind, std::string name) {
  Target t;
  t.kind = kind;
  t.name = std::move(name);
  return t;
}

ParsedTarget ParseBuiltInTarget(const std::string& text) {
  if (text == "flat") return {MakeTarget(Target::Kind::Flat, text), {}};
  if (text.starts_with("tilt:")) return Tilt(text, std::string_view(text).substr(5));
  if (text.starts_with("room:")) return Room(text, std::string_view(text).substr(5));
  // Neither a target nor a message means the text names no built-in kind, which a caller can tell
  // apart from a malformed tilt or room, where a message is given.
  return {};
}

double TargetLevel(const Target& t, double f) {
  switch (t.kind) {
    case Target::Kind::Flat: return 0.0;
    // With -1 dB per octave through 1000 Hz, 4000 Hz is two octaves up and gets -2 dB.
    case Target::Kind::Tilt: return t.slopeDbPerOctave * std::log2(f / t.pivotHz);  // S log2(f / F)
    case Target::Kind::RoomCurve: {
      const RoomCurveShape& r = t.room;
      // LR log2(LS / max(f, LE)) below LS; -HR log2(f / HS) above HS
      if (f < r.lfStartHz) return r.lfSlopeDbPerOctave * std::log2(r.lfStartHz / std::max(f, r.lfEndHz));
      // The minus sign makes a positive HR a fall: 0.5 dB per octave from 1000 Hz gives -1 dB at
      // 4000 Hz.
      if (f > r.hfStartHz) return -r.hfSlopeDbPerOctave * std::log2(f / r.hfStartHz);
      return 0.0;
    }
    case Target::Kind::Table: return InterpolateAt(t.table.Freq, t.table.Spl, f, t.interpolation);
  }
  return 0.0;
}

std::optional<TargetAlignment> ParseTargetAlignment(const std::string& text) {
  TargetAlignment a;
  if (text == "none") a.kind = TargetAlignment::Kind::None;
  else if (text == "mean") a.kind = TargetAlignment::Kind::Mean;
  else if (text.starts_with("mean:")) {
    const auto band = Pair(std::string_view(text).substr(5), '-');
    // Equal limits are accepted; such a band then takes in points at exactly that frequency.
    if (!band || !(band->first > 0) || band->first > band->second) return std::nullopt;
    // Only the band is written here, so this form relies on the kind that TargetAlignment starts
    // with.
    a.loHz = band->first;
    a.hiHz = band->second;
  } else if (text.starts_with("at:")) {
    const auto f = Number(std::string_view(text).substr(3));
    if (!f || *f <= 0) return std::nullopt;
    a.kind = TargetAlignment::Kind::At;
    a.atHz = *f;
  } else {
    return std::nullopt;
  }
  return a;
}

std::string AlignmentName(const TargetAlignment& a) {
  switch (a.kind) {
    case TargetAlignment::Kind::Mean: return "mean error 0 over " + HzText(a.loHz) + "-" + HzText(a.hiHz) + " Hz";
    case TargetAlignment::Kind::At: return "equal at " + HzText(a.atHz) + " Hz";
    case TargetAlignment::Kind::None: break;
  }
  return "none (absolute levels)";
}

namespace {

// The offset that aligns the target with the curve.
double AlignmentOffset(const Curve& c, const Target& t, const TargetAlignment& a) {
  if (a.kind == TargetAlignment::Kind::None) return 0.0;
  if (a.kind == TargetAlignment::Kind::At) {
    // InterpolateAt holds the end levels outside the curve, so without this refusal the target
    // would be aligned to a level that was not measured there.
    if (a.atHz < c.Freq.front() || a.atHz > c.Freq.back())
      throw TargetError("the alignment frequency " + HzText(a.atHz) + " Hz lies outside the measurement (" +
                                  HzText(c.Freq.front()) + "-" + HzText(c.Freq.back()) + " Hz)");
    // Measured minus target, because CompareWithTarget adds the offset to the target: a curve at
    // 83 dB where the target is at 2 dB gives 81.
    return InterpolateAt(c.Freq, c.Spl, a.atHz) - TargetLevel(t, a.atHz);
  }
  // offset = mean(L - T) over LO <= f <= HI, so that the mean error there is 0
  double sum = 0;
  int n = 0;
  // Both limits are inclusive, and each point weighs the same whatever its spacing, so the mean
  // follows the density of the measurement's points.
  for (std::size_t i = 0; i < c.Freq.size(); ++i) {
    if (c.Freq[i] < a.loHz || c.Freq[i] > a.hiHz) continue;
    sum += c.Spl[i] - TargetLevel(t, c.Freq[i]);
    ++n;
  }
  if (n == 0)
    throw TargetError("the alignment band " + HzText(a.loHz) + "-" + HzText(a.hiHz) +
                      " Hz holds no point of the measurement");
  return sum / n;
}

}  // namespace

TargetDeviation CompareWithTarget(const Curve& c, const Target& t, const TargetAlignment& a, std::size_t first,
                                  std::size_t count, int bandsPerOctave, double bandLowHz, double bandHighHz) {
  if (count == 0 || first + count > c.Freq.size()) throw TargetError("the statistics window is empty");
  // Held flat beyond its ends, a house curve that misses the window would
  // still give figures, of a target nobody chose.
  const double lowHz = c.Freq[first], highHz = c.Freq[first + count - 1];
  // Partial overlap is enough; where the table stops inside the window, its end level is held.
  if (t.kind == Target::Kind::Table && !t.table.Freq.empty() && (t.table.Freq.back() < lowHz || t.table.Freq.front() > highHz))
    throw TargetError("the target does not cover the window (" + HzText(lowHz) + "-" + HzText(highHz) +
                                " Hz): its house curve runs from " + HzText(t.table.Freq.front()) + " to " +
                                HzText(t.table.Freq.back()) + " Hz");
  TargetDeviation d;
  // The offset must be known before the loop, since each error is taken against the shifted
  // target.
  d.offsetDb = AlignmentOffset(c, t, a);
  const std::span<const double> freq(c.Freq.data() + first, count);
  std::vector<double> error(count), octaves(count);
  double squares = 0, absolute = 0;
  // Starting from the infinities lets the first error replace both. A curve lying wholly below the
  // target therefore reports a negative maxAboveDb, and one wholly above it a positive maxBelowDb.
  d.maxAboveDb = -std::numeric_limits<double>::infinity();
  d.maxBelowDb = std::numeric_limits<double>::infinity();
  int within[3] = {0, 0, 0};
  for (std::size_t i = 0; i < count; ++i) {
    // Positive where the measurement is louder than the aligned target.
    const double e = c.Spl[first + i] - (TargetLevel(t, freq[i]) + d.offsetDb);
    error[i] = e;
    octaves[i] = std::log2(freq[i]);
    squares += e * e;
    absolute += std::fabs(e);
    d.maxAboveDb = std::max(d.maxAboveDb, e);
    d.maxBelowDb = std::min(d.maxBelowDb, e);
    // The counts are cumulative and their limits inclusive: an error of -1.5 dB counts within 2
    // and 3 dB but not within 1, and one of exactly 1 dB counts in all three.
    for (int k = 0; k < 3; ++k) within[k] += std::fabs(e) <= k + 1 ? 1 : 0;
  }
  const double n = static_cast<double>(count);
  // The mean error is not subtracted, so any level difference that the alignment leaves in the
  // window is part of this figure.
  d.rmsErrorDb = std::sqrt(squares / n);
  d.meanAbsErrorDb = absolute / n;
  d.within1DbPct = 100.0 * within[0] / n;
  d.within2DbPct = 100.0 * within[1] / n;
  d.within3DbPct = 100.0 * within[2] / n;
  // With log2 f as x, the slope comes out in dB per octave. The offset shifts the errors equally
  // and so does not change it.
  d.errorSlopeDbPerOctave = Slope(octaves, error);
  // Zero bands per octave means no band table is wanted. The bands are computed from the errors,
  // not from the measured levels.
  if (bandsPerOctave != 0) d.bands = ComputeBandTable(freq, error, bandsPerOctave, bandLowHz, bandHighHz);
  return d;
}

}  // namespace kelvaran
