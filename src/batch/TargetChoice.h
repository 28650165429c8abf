#pragma once
// --target: the curve a measurement is judged against, chosen once for the
// run, and each band's comparison with it.

#include <optional>
#include <span>
#include <string>

#include "formats/TargetFigures.h"
#include "measure/compute/Smoothing.h"
#include "measure/compute/Target.h"
#include "measure/compute/WindowResults.h"

namespace kelvaran {

struct TargetChoice {
  Target target;
  TargetAlignment alignment;
  std::optional<SmoothingChoice> smoothing;  // applied to the measurement first
};

// "flat", "tilt:...", "room:..." or a house-curve file, read now. Throws
// TargetError with a message for the user (the file's line, or what the
// built-in needs), or the FileError of a file that cannot be read.
Target LoadTarget(const std::string& text, Interpolation interpolation);

// The comparison over `window` of the whole measurement (freq, level); with
// bandsPerOctave the per-band mean error over [lowHz, highHz]. Whatever goes
// wrong ends up in the figures' error.
TargetFigures CompareWithChoice(const TargetChoice& choice, std::span<const double> freq,
                                std::span<const double> level, PointWindow window, std::int32_t lowHz,
                                std::int32_t highHz, int bandsPerOctave);

}  // namespace kelvaran
