#pragma once
// --target: the curve a measurement is judged against, chosen once for the
// run, and each band's comparison with it.

#include <optional>
#include <string>

#include "formats/TargetFigures.h"
#include "measure/Analysis.h"

namespace kelvaran {

// "flat", "tilt:...", "room:..." or a house-curve file, read now. Throws
// TargetError with a message for the user (the file's line, or what the
// built-in needs), or the FileError of a file that cannot be read.
Target LoadTarget(const std::string& text, Interpolation interpolation);

// The comparison over `window` of the whole measurement (its points, as
// checked when read), for a caller with one window (measure/Extras.h
// prepares the curve once for several); with bandsPerOctave the per-band mean
// error over [lowHz, highHz]. Whatever goes wrong ends up in the figures' error.
TargetFigures CompareWithChoice(const TargetChoice& choice, const Analysis& measured, PointWindow window,
                                std::int32_t lowHz, std::int32_t highHz, int bandsPerOctave);

}  // namespace kelvaran
