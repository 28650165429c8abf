#pragma once
// The frequency-response plot: SPL curve, smoothed reference curve, mean
// line, statistics band and the two labelled grids, drawn onto a canvas.

#include "Canvas.h"
#include "Measurement.h"

namespace kelvaran {

namespace plotcolor {
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb LightYellow{255, 255, 224};
inline constexpr Rgb DarkGrey{144, 144, 144};
inline constexpr Rgb LightGrey{208, 208, 208};
inline constexpr Rgb MidGrey{160, 160, 160};
inline constexpr Rgb Pink{255, 176, 176};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb LightBlue{176, 176, 255};
inline constexpr Rgb Blue{0, 0, 255};
inline constexpr Rgb Black{0, 0, 0};
}  // namespace plotcolor

// Redraws the whole width x height box from the measurement; keeps nothing
// between calls. A measurement with Status other than 0 gives a white box.
// The canvas's font is the plot font.
void PaintFrequencyResponse(Canvas& canvas, const Measurement& m, int width, int height);

}  // namespace kelvaran
