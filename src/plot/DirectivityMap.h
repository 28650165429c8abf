#pragma once
// A directivity map: the level at each angle of one plane relative to on
// axis, angle (-180 to 180 degrees) against log frequency, in a perceptually
// uniform colour scale with its key at the right.

#include <optional>
#include <string>
#include <vector>

#include "measure/spin/SpinSet.h"
#include "plot/Canvas.h"
#include "plot/DirectivityPlot.h"

namespace kelvaran {

// The colour scale: 3 dB bands centred on +3, 0, -3 ... -30 dB, so that a
// curve equal to on axis sits in the middle of its band; levels beyond them
// in the end bands.
inline constexpr double MapFloorDb = -31.5;
inline constexpr double MapCeilingDb = 4.5;
inline constexpr double MapBandDb = 3.0;
inline constexpr int MapBands = 12;

// The colour scale at t in [0, 1] (clamped): dark blue through green to
// yellow, its lightness rising all the way.
Rgb ViridisAt(double t);
// The colour of a relative level: its band's middle on the scale.
Rgb MapColor(double relativeDb);
// Where the map draws an angle with no measurement.
inline constexpr Rgb MapMissing{224, 224, 224};

struct DirectivityMapInput {
  std::string Title;           // Latin-1: "Horizontal", "Vertical"
  std::vector<double> FreqHz;  // ascending
  // Rows from -180 to 180 degrees by 10; -180 shows 180's levels. Each row
  // holds the levels on FreqHz in dB relative to on axis, or is empty where
  // the set lacks the angle.
  std::vector<int> Angles;
  std::vector<std::vector<double>> Relative;
};

DirectivityMapInput DirectivityMapFor(const SpinSet& set, Plane plane, std::string title);

struct DirectivityMapLayout {
  bool Valid = false;
  PixelBox Area;  // the map
  PixelBox Key;   // the colour bar

  // The row of an angle's centre, 180 at the top.
  double AngleY(double degrees) const;
  // The row of a level on the key.
  double KeyY(double db) const;
};

DirectivityMapLayout LayoutDirectivityMap(Canvas& canvas, int width, int height);

void PaintDirectivityMap(Canvas& canvas, const DirectivityMapInput& input, int width, int height);

// The chart above the two maps side by side, as one picture: what the
// window exports when asked for the maps too.
void PaintDirectivitySheet(Canvas& canvas, const DirectivityChartInput& chart, const DirectivityMapInput& horizontal,
                           const DirectivityMapInput& vertical, int width, int height);

}  // namespace kelvaran
