#pragma once
// What an analysis computes beside the 20-line figures when it is asked to:
// each window's band table and comparison with a target, and the field
// metrics of the whole measurement. Plain values, made once per analysis, so
// that describing and printing never compute.

#include <optional>
#include <span>
#include <string>

#include "measure/compute/BandTable.h"
#include "measure/compute/FieldMetrics.h"
#include "measure/compute/Smoothing.h"
#include "measure/compute/Target.h"
#include "measure/compute/WindowResults.h"

namespace kelvaran {

// --target: the curve a measurement is judged against, chosen once for the run.
struct TargetChoice {
  Target target;
  TargetAlignment alignment;
  std::optional<SmoothingChoice> smoothing;  // applied to the measurement first
};

// A window's comparison with the target, as the formats carry it.
struct TargetFigures {
  std::string name;       // as given: "flat", "tilt:-1", a file name
  std::string alignment;  // AlignmentName
  std::optional<std::string> smoothing;  // SmoothingName, when --smooth came first
  std::optional<TargetDeviation> deviation;  // set exactly when error is not
  std::optional<std::string> error;  // full stop included
};

struct ExtrasRequest {
  int BandTable = 0;  // 1, 3 or 6: each window's table, and the target's per band; 0: none
  bool FieldMetrics = false;
  // Each window that gave figures is compared with it; it outlives the analysis call.
  const TargetChoice* Target = nullptr;
};

// The measurement as the comparison takes it: smoothed once for every
// window, or why it cannot be compared.
struct TargetInput {
  std::optional<Curve> Smoothed;  // when the choice smooths
  std::optional<std::string> Problem;  // full stop included
  const Curve& Of(const Curve& points) const { return Smoothed ? *Smoothed : points; }
};
// `problem` is what the points were found to lack when read
// (Analysis::PointsProblem); the choice's smoothing is all it takes of it.
TargetInput PrepareTargetInput(const std::optional<SmoothingChoice>& smoothing, const Curve& points,
                               const std::optional<std::string>& problem);

// The comparison over `window` of the prepared measurement of `points`; with
// bandsPerOctave the per-band mean error over [lowHz, highHz]. Whatever goes
// wrong ends up in the figures' error.
TargetFigures CompareWindowWithTarget(const TargetChoice& choice, const TargetInput& input, const Curve& points,
                                      PointWindow window,
                                      std::int32_t lowHz, std::int32_t highHz, int bandsPerOctave);

// The window's band table over [lowHz, highHz]; none where the window allows
// none (a band from 0 Hz has no octave bands).
std::optional<BandTable> WindowBandTable(std::span<const double> freq, std::span<const double> level,
                                         int bandsPerOctave, std::int32_t lowHz, std::int32_t highHz);

}  // namespace kelvaran
