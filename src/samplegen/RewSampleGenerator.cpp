/*
 * Builds a made-up loudspeaker measurement as text from options and a seed. DrawResponse turns the
 * seed into filter, mode and ripple parameters; SampleRows evaluates them at each grid frequency,
 * and SampleTextOptions names the same roll-off in the header. The two draw separately, so they
 * agree only when given the same options. SampleRows checks the options, through SamplePointCount,
 * before it computes.
 */
#include "samplegen/RewSampleGenerator.h"

#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <system_error>

#include "platform/Errors.h"

namespace kelvaran {

namespace {

using Complex = std::complex<double>;

constexpr double TwoPi = 2.0 * std::numbers::pi;

// std::uniform_real_distribution differs between standard libraries; this
// does not, so a seed gives the same file everywhere.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : engine_(seed) {}
  double Uniform(double lo, double hi) {
    // Dropping the low 8 of 32 bits leaves at most 16777215, so the quotient is exact in a double
    // and stays below 1.
    const double unit = static_cast<double>(engine_() >> 8) / 16777216.0;  // [0, 1), 24 bits
    return lo + (hi - lo) * unit;
  }

 private:
  std::mt19937 engine_;
};

// Analog prototypes evaluated at s = j*omega: minimum-phase sections whose
// product gives a magnitude and a phase that belong together.
Complex HighPass2(Complex s, double w0, double q) { return s * s / (s * s + s * w0 / q + w0 * w0); }

Complex LowPass2(Complex s, double w0, double q) { return w0 * w0 / (s * s + s * w0 / q + w0 * w0); }

Complex Peaking(Complex s, double w0, double q, double gainDb) {
  // Half the gain goes to the numerator, half to the denominator: at w0 the s * s and w0 * w0
  // terms cancel and the ratio is a * a, so 6 dB gives a = 1.41 and a magnitude of 2.0.
  const double a = std::pow(10.0, gainDb / 40.0);
  return (s * s + s * (a / q) * w0 + w0 * w0) / (s * s + s * w0 / (a * q) + w0 * w0);
}

// First-order shelf from unity below `hz` to `gainDb` well above it.
Complex Shelf(Complex s, double hz, double gainDb) {
  const double wz = TwoPi * hz;
  const double wp = wz * std::pow(10.0, gainDb / 20.0);
  return (s / wz + 1.0) / (s / wp + 1.0);
}

struct Mode {
  double Hz, Q, GainDb;
};

struct Ripple {
  double CyclesPerOctave, Phase, AmplitudeDb;
};

struct Response {
  double LevelDb;
  double HighPassHz, HighPassQ;
  double LowPassHz;
  double TiltDb;
  double DelaySeconds;
  std::vector<Mode> Modes;
  std::vector<Ripple> Ripples;
  double JitterDb;
};

// All draws share one engine, so adding, removing or reordering one changes those after it.
// Ripples are drawn after the modes, so another RoomModeCount changes them too.
Response DrawResponse(const RewSampleOptions& o) {
  Dice dice(o.Seed);
  Response r;
  r.LevelDb = dice.Uniform(74.0, 84.0);
  r.HighPassHz = dice.Uniform(40.0, 50.0);
  r.HighPassQ = dice.Uniform(0.6, 0.9);
  r.LowPassHz = dice.Uniform(21000.0, 26000.0);
  r.TiltDb = dice.Uniform(-5.0, -2.0);
  r.DelaySeconds = dice.Uniform(0.00002, 0.00008);
  // Modes spread over the octaves below 300 Hz, alternating peaks and dips.
  for (int i = 0; i < o.RoomModeCount; ++i) {
    // Each mode gets its own slot of a decade split evenly on a log scale: with four modes the
    // slots start at 30, 53, 95 and 169 Hz, and the last ends at 300.
    const double lo = 30.0 * std::pow(10.0, static_cast<double>(i) / o.RoomModeCount);
    const double hz = lo * dice.Uniform(1.0, std::pow(10.0, 1.0 / o.RoomModeCount));
    const double gain = (i % 2 == 0) ? dice.Uniform(4.0, 10.0) : -dice.Uniform(5.0, 12.0);
    r.Modes.push_back({hz, dice.Uniform(3.0, 10.0), gain});
  }
  const double rippleScale = o.RoomModeCount > 0 ? 1.0 : 0.4;
  // Reflections: a few incommensurate ripples, so the sum never repeats.
  for (int i = 0; i < 5; ++i) {
    // Braces evaluate their elements left to right, so the three draws happen in this order with
    // every compiler; function arguments would not promise that.
    r.Ripples.push_back({dice.Uniform(0.5, 4.0), dice.Uniform(0.0, TwoPi), rippleScale * dice.Uniform(0.1, 0.4)});
  }
  r.JitterDb = 0.05 * rippleScale;
  return r;
}

// A reproducible value in [-1, 1) for point k, so that the jitter of one
// point does not depend on how many points come before it.
double PointNoise(std::uint32_t seed, int k) {
  // Seed and index fill separate halves, so no two pairs start the mixing from the same value.
  std::uint64_t x = (static_cast<std::uint64_t>(seed) << 32) ^ static_cast<std::uint32_t>(k);
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<double>(x >> 11) / 4503599627370496.0 - 1.0;  // 53 bits over 2^52
}

void AppendFixed(std::string& out, double value, int decimals) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) throw ArgumentError("number does not fit its field");
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  // A value that rounds to zero is written without a sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) text.remove_prefix(1);
  out.append(text);
}

std::string FrequencyStep(double ppo) {
  // 96 gives "1/96 octave", 47.5 gives "47.500 ppo".
  if (ppo == std::floor(ppo)) return "1/" + std::to_string(static_cast<long long>(ppo)) + " octave";
  std::string s;
  AppendFixed(s, ppo, 3);
  return s + " ppo";
}

void Validate(const RewSampleOptions& o) {
  // Written as !(x > 0) so that NaN, which fails every such comparison, is refused too.
  if (!(o.PointsPerOctave > 0.0) || !std::isfinite(o.PointsPerOctave))
    throw ArgumentError("points per octave must be positive");
  if (!(o.StartHz > 0.0) || !std::isfinite(o.StartHz)) throw ArgumentError("start frequency must be positive");
  if (o.PointCount < 0) throw ArgumentError("point count must not be negative");
  // StopHz is checked only when no count is given; a stop equal to the start yields one point.
  if (o.PointCount == 0 && !(o.StopHz >= o.StartHz)) throw ArgumentError("stop frequency is below the start");
  if (o.Separator != '\t' && o.Separator != ' ') throw ArgumentError("separator must be a tab or a space");
  if (o.RoomModeCount < 0) throw ArgumentError("room mode count must not be negative");
}

}  // namespace

int SamplePointCount(const RewSampleOptions& o) {
  Validate(o);
  if (o.PointCount > 0) return o.PointCount;
  // A hair of tolerance keeps StopHz itself when it lies exactly on the grid.
  const double steps = o.PointsPerOctave * std::log2(o.StopHz / o.StartHz);
  // The 1 added counts point 0: 20 to 20000 Hz at 96 per octave is 956.7 steps, so 957 points.
  return static_cast<int>(std::floor(steps + 1e-9)) + 1;
}

RewTextOptions SampleTextOptions(const RewSampleOptions& o) {
  const Response r = DrawResponse(o);
  std::string start;
  AppendFixed(start, o.StartHz, 3);
  std::string highPass;
  AppendFixed(highPass, r.HighPassHz, 1);

  RewTextOptions text;
  // The remainder keeps the day between 1 and 28, valid in any month: seed 37 gives 10.
  text.Header = {
      "* Measurement data measured by REW V5.20.13",
      "* Source: Synthetic measurement, seed " + std::to_string(o.Seed),
      "* Format: 256k Log Swept Sine, 1 sweep at -12.0 dBFS using an acoustic timing reference",
      "* Dated: Mar " + std::to_string(1 + o.Seed % 28) + ", 2025 7:14:05 PM",
      "* REW Settings:",
      "*  C-weighting compensation: Off",
      "*  Target level: 75.0 dB",
      "* Note: 2nd-order roll-off at " + highPass + " Hz, " + std::to_string(o.RoomModeCount) + " room modes",
      "* Measurement: " + o.MeasurementName,
      "* Smoothing: 1/48 octave",
      "* Frequency Step: " + FrequencyStep(o.PointsPerOctave),
      "* Start Frequency: " + start + " Hz",
      "*",
  };
  const std::string sep(1, o.Separator);
  text.ColumnHeader = "* Freq(Hz)" + sep + "SPL(dB)" + sep + "Phase(degrees)";
  text.Separator = sep;
  text.LineEnd = o.CrLf ? "\r\n" : "\n";
  text.UnsignedZero = true;
  return text;
}

std::vector<RewRow> SampleRows(const RewSampleOptions& o) {
  const int count = SamplePointCount(o);
  const Response r = DrawResponse(o);
  std::vector<RewRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    // Computed from k each time, not by repeated multiplication, so rounding errors do not build
    // up; at 96 per octave from 20 Hz, point 96 is 40 Hz.
    const double f = o.StartHz * std::exp2(k / o.PointsPerOctave);
    const Complex s(0.0, TwoPi * f);
    Complex h = HighPass2(s, TwoPi * r.HighPassHz, r.HighPassQ) * LowPass2(s, TwoPi * r.LowPassHz, 0.707) *
                Shelf(s, 1500.0, r.TiltDb);
    for (const Mode& m : r.Modes) h *= Peaking(s, TwoPi * m.Hz, m.Q, m.GainDb);

    double spl = r.LevelDb + 20.0 * std::log10(std::abs(h));
    // Counted from 20 Hz whatever StartHz is, so the ripple at a given frequency stays put when
    // the range changes; the jitter goes by index instead. Both alter the level but not the phase.
    const double octaves = std::log2(f / 20.0);
    for (const Ripple& rp : r.Ripples) spl += rp.AmplitudeDb * std::sin(TwoPi * rp.CyclesPerOctave * octaves + rp.Phase);
    spl += r.JitterDb * PointNoise(o.Seed, k);

    // The delay's phase falls linearly with frequency: 50 microseconds take off 18 degrees at 1000
    // Hz.
    double phase = std::arg(h) * 180.0 / std::numbers::pi - 360.0 * f * r.DelaySeconds;
    phase = std::remainder(phase, 360.0);  // REW shows the wrapped phase
    // remainder can return either end of -180 to 180; moving -180 up gives each angle one value:
    // 540 becomes -180, then 180.
    if (phase <= -180.0) phase += 360.0;
    rows.push_back({f, spl, phase});
  }
  return rows;
}

std::string MakeRewExport(const RewSampleOptions& o) { return RewExportText(SampleRows(o), SampleTextOptions(o)); }

std::vector<NamedSample> StandardSamples() {
  std::vector<NamedSample> set;
  {
    RewSampleOptions o;
    o.PointsPerOctave = 48;
    o.MeasurementName = "Speaker far field 2 m, gated";
    o.RoomModeCount = 0;
    o.Seed = 11;
    set.push_back({"speaker-farfield-1-48-octave.txt", o});
  }
  {
    RewSampleOptions o;
    o.Separator = ' ';
    o.MeasurementName = "Room left listening position";
    o.Seed = 23;
    set.push_back({"room-left-1-96-octave.txt", o});
  }
  {
    RewSampleOptions o;
    o.CrLf = true;
    o.MeasurementName = "Room right listening position";
    o.RoomModeCount = 5;
    o.Seed = 37;
    set.push_back({"room-right-1-96-octave-crlf.txt", o});
  }
  {
    // 2001 points from 20 Hz at 1/200 octave end at 20480 Hz.
    RewSampleOptions o;
    o.PointsPerOctave = 200;
    // An explicit count makes SamplePointCount ignore StopHz; with its default of 20000 this grid
    // would stop at 1994 points.
    o.PointCount = 2001;
    o.MeasurementName = "Full capacity, 1/200 octave";
    o.Seed = 5;
    set.push_back({"full-2001-points.txt", o});
  }
  return set;
}

}  // namespace kelvaran
