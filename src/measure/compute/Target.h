#pragma once
// A target response (a house curve, a tilt, a room curve) and how far a
// measured curve lies from it once their levels are aligned.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "measure/compute/BandTable.h"
#include "measure/read/Curve.h"

namespace kelvaran {

// The room-curve shape: below lfStartHz a rise of lfSlope dB per octave,
// held from lfEndHz down; above hfStartHz a fall of hfSlope dB per octave;
// 0 dB in between.
struct RoomCurveShape {
  double lfStartHz = 200.0;
  double lfEndHz = 20.0;
  double lfSlopeDbPerOctave = 1.0;
  double hfStartHz = 1000.0;
  double hfSlopeDbPerOctave = 0.5;
};

struct Target {
  enum class Kind { Flat, Tilt, RoomCurve, Table };
  Kind kind = Kind::Flat;
  std::string name;            // as the user gave it: "flat", "tilt:-1", a file name
  double slopeDbPerOctave = 0; // Tilt: 0 dB at pivotHz
  double pivotHz = 1000.0;
  RoomCurveShape room;
  Curve table;                 // Table: strictly ascending, >= 2 points, no phase (checked when read)
  Interpolation interpolation = Interpolation::LogFrequency;
};

Target MakeTarget(Target::Kind kind, std::string name);

// "flat", "tilt:S[@F]" or "room:LS-LE@LR,HS@HR" (LF rise start, end and slope,
// HF fall start and slope); nothing for other text, a problem for bad numbers.
struct ParsedTarget {
  std::optional<Target> target;
  std::string problem;  // when the text names a built-in but its numbers are wrong
};
ParsedTarget ParseBuiltInTarget(const std::string& text);

// The target's level at f, in dB before alignment.
double TargetLevel(const Target& target, double f);

struct TargetAlignment {
  enum class Kind { Mean, At, None };
  Kind kind = Kind::Mean;
  double loHz = 100.0;  // Mean: LO <= f <= HI
  double hiHz = 10000.0;
  double atHz = 1000.0; // At
};
// "mean:LO-HI", "mean" (100-10000), "at:F" or "none".
std::optional<TargetAlignment> ParseTargetAlignment(const std::string& text);
// "mean error 0 over 100-10000 Hz", "equal at 1000 Hz", "none (absolute levels)".
std::string AlignmentName(const TargetAlignment& alignment);

struct TargetDeviation {
  double offsetDb = 0;          // added to the target before comparing
  double rmsErrorDb = 0;        // sqrt(mean e^2), e = measured - (target + offset)
  double meanAbsErrorDb = 0;
  double maxAboveDb = 0;        // max e
  double maxBelowDb = 0;        // min e: negative below the target, as the text writes it
  double within1DbPct = 0, within2DbPct = 0, within3DbPct = 0;
  double errorSlopeDbPerOctave = 0;  // least squares of e against log2 f
  std::optional<BandTable> bands;    // each band's mean error (meanDb)
};

// The deviation over the points of `window` (indices into the curve, Count
// >= 1), aligned over the whole curve. bandsPerOctave 1, 3 or 6 adds the
// per-band mean error on the band table's grid over [bandLowHz, bandHighHz].
// Throws TargetError, in words for the user, when a house curve
// lies wholly outside the window, the alignment band holds no point or the
// alignment frequency lies outside the curve.
TargetDeviation CompareWithTarget(const Curve& curve, const Target& target, const TargetAlignment& alignment,
                                  std::size_t first, std::size_t count, int bandsPerOctave = 0,
                                  double bandLowHz = 0, double bandHighHz = 0);

}  // namespace kelvaran
