#pragma once
// The average of several measurements (microphone positions) as one curve.

#include <optional>
#include <string>
#include <vector>

#include "measure/read/Curve.h"

namespace kelvaran {

enum class AverageMethod {
  Rms,     // 10 log10(mean 10^(L/10)): the mean power
  Db,      // mean L
  Vector,  // 20 log10 |mean m e^(j phi)|: the complex mean, needs phase
};
std::optional<AverageMethod> ParseAverageMethod(const std::string& text);  // "rms", "db", "vector"
std::string AverageMethodName(AverageMethod method);                        // "RMS (power)", ...

// Level alignment before averaging: each curve is shifted to the first
// curve's mean dB over [loHz, hiHz] (Band) or its level at atHz (At). The
// band's mean is taken on the common grid, over the part of the band the
// curves share; the level at atHz is read from each curve's own points.
struct LevelAlignment {
  enum class Kind { None, Band, At };
  Kind kind = Kind::None;
  double loHz = 0, hiHz = 0, atHz = 0;
};
std::string LevelAlignmentName(const LevelAlignment& alignment);

struct AverageResult {
  Curve curve;                    // phase 0 unless Vector
  std::vector<double> offsetsDb;  // the shift applied to each input
  std::vector<std::size_t> regridded;  // inputs interpolated onto the first's grid
  LevelAlignment alignment;  // as applied: a band cut to the range the curves share
};

// Averages over the frequency range all curves share, on the first curve's
// points inside it; a curve on other points is interpolated there, straight
// in log f (its dB for Rms and Db, its real and imaginary parts for Vector).
// Each curve must pass CurveProblem. Throws AverageError, in words for the
// user, when there is no curve, the curves share no range, Vector
// meets a curve without phase, or the alignment finds no level.
AverageResult AverageCurves(const std::vector<Curve>& curves, AverageMethod method,
                            const LevelAlignment& alignment = {});

}  // namespace kelvaran
