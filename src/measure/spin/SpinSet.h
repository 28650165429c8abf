#pragma once
// A directivity measurement set: the horizontal and vertical planes at 10
// degree steps, -170 to 180 degrees, every curve on one frequency grid.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "measure/read/AngleFileName.h"
#include "measure/read/Curve.h"
#include "platform/Errors.h"

namespace kelvaran {

// One measured angle as read, with where it came from (for messages). The
// set takes the curve's levels; its phase, if any, is dropped.
struct AngleCurve {
  Plane plane;
  int angle;
  Curve curve;
  std::string source;
};

// Curves that cannot form a set: two claiming one angle, an angle off the
// grid. The message names the sources.
class SpinSetError : public Error {
 public:
  explicit SpinSetError(const std::string& message) : Error(message, FaultKind::Set) {}
};

inline constexpr int AngleSteps = 36;  // -170, -160, ..., 180

class SpinSet {
 public:
  // Every curve on the on-axis curve's frequencies (H 0, else V 0, else the
  // first curve's). A plane with only positive horizontal angles is
  // mirrored. Throws SpinSetError; the warnings say what was interpolated,
  // mirrored or missing.
  static SpinSet Assemble(std::vector<AngleCurve> curves);

  const std::vector<double>& FreqHz() const { return freqHz_; }
  // The levels at an angle on FreqHz(), or null when the set lacks it. 0 and
  // 180 degrees are the same points in both planes: either plane's serves.
  const std::vector<double>* At(Plane plane, int angle) const;

  // The angles read, ascending (before any mirroring).
  const std::vector<int>& Read(Plane plane) const { return read_[Index(plane)]; }
  // The angles neither read nor mirrored; 0 and 180 only when both planes lack them.
  const std::vector<int>& Missing(Plane plane) const { return missing_[Index(plane)]; }
  const std::vector<std::string>& Warnings() const { return warnings_; }

  static int Index(Plane plane) { return plane == Plane::Horizontal ? 0 : 1; }
  // -170 -> 0, ..., 180 -> 35; nothing for an angle off the grid.
  static std::optional<int> Step(int angle);

 private:
  using Levels = std::optional<std::vector<double>>;
  const Levels& Slot(Plane plane, int angle) const { return levels_[Index(plane)][*Step(angle)]; }
  void Place(std::vector<AngleCurve>& curves);
  void Mirror();
  void NoteMissing();

  std::vector<double> freqHz_;
  std::array<std::array<Levels, AngleSteps>, 2> levels_;
  std::array<std::vector<int>, 2> read_;
  std::array<std::vector<int>, 2> missing_;
  std::vector<std::string> warnings_;
};

// "-170, -160, 10" for messages.
std::string AngleListText(const std::vector<int>& angles);

}  // namespace kelvaran
