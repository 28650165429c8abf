#pragma once
// The smoothing a user picks for display and exported curves: fractional
// octave, Variable, Psychoacoustic and ERB, averaged in a chosen domain. The
// 20-line report keeps its own fixed reference curve (Import.h).

#include <optional>
#include <string>
#include <string_view>

#include "measure/read/Curve.h"

namespace kelvaran {

enum class SmoothingKind { Octave, Variable, Psychoacoustic, Erb };

// What is averaged inside each window.
enum class SmoothingDomain {
  Power,      // 10^(dB/10)
  Amplitude,  // 10^(dB/20)
  Db,         // the levels themselves
  Cubic,      // 10^(3 dB/20): the psychoacoustic cubic mean
};

struct SmoothingChoice {
  SmoothingKind kind = SmoothingKind::Octave;
  int fraction = 6;  // Octave: 1/fraction octave, one of 1, 2, 3, 6, 12, 24, 48
  SmoothingDomain domain = SmoothingDomain::Power;
};

// "1/1" ... "1/48", "var", "psy" or "erb"; the domain stays Power except for
// psy, which takes Cubic. Nothing for any other text.
std::optional<SmoothingChoice> ParseSmoothing(std::string_view text);
// "power", "amplitude", "db".
std::optional<SmoothingDomain> ParseSmoothingDomain(std::string_view text);
// Sets the domain a user named beside the smoothing SMOOTH (as typed, for the
// message). Each kind keeps its own default: power, and for psy the cubic
// mean, which psy alone may be given by name. Nothing when it is taken, else
// why not, in the words of --smooth-domain.
std::optional<std::string> ChooseSmoothingDomain(SmoothingChoice& choice, std::string_view smooth,
                                                 std::string_view domain);

// For headers and outputs: "1/6 octave, power average", "Psychoacoustic,
// cubic mean", ...
std::string SmoothingName(const SmoothingChoice& choice);

// The window's full width in octaves at f: 1/N for 1/N octave; Variable 1/48
// up to 100 Hz, 1/6 at 1 kHz, 1/3 from 10 kHz; Psychoacoustic 1/3 up to
// 100 Hz, 1/6 from 1 kHz; between anchors the width is straight in log f.
// Not for ERB, whose band is given in Hz.
double WindowOctaves(const SmoothingChoice& choice, double f);

// The window [lo, hi] in Hz around f: f * 2^(-+w/2) for the octave kinds,
// f -+ B/2 with B = 24.673 + 0.10777 f Hz for ERB.
std::pair<double, double> SmoothingWindow(const SmoothingChoice& choice, double f);

// The curve with each level replaced by the mean of its window, in the
// choice's domain, over log frequency: the levels are joined straight in log f
// and the window is cut to the curve's range. Phase is kept as it was. The
// curve must pass CurveProblem.
Curve Smooth(const Curve& curve, const SmoothingChoice& choice);
// Smooth's levels alone, for a caller that keeps the curve's frequencies.
std::vector<double> SmoothedLevels(const Curve& curve, const SmoothingChoice& choice);

}  // namespace kelvaran
