#pragma once
// The directivity curves of a set: on axis, listening window, early
// reflections and their bounces, sound power, the two directivity indices
// and the estimated in-room response, each on the set's frequencies.

#include <optional>
#include <string_view>
#include <vector>

#include "measure/spin/SpinSet.h"

namespace kelvaran {

// Three readings of the early reflections that disagree in the field.
enum class EarlyReflectionsConvention {
  Standard,   // rear wall H 180, +/-90; ER = average of the five bounces
  Pooled,     // rear wall H 180, +/-90; ER = one average of all 26 angles
  Corrected,  // rear wall H +/-90 ... +/-170, 180; ER = average of the five bounces
};

std::string_view ConventionName(EarlyReflectionsConvention convention);  // "standard", ...
std::optional<EarlyReflectionsConvention> ConventionNamed(std::string_view name);

// Empty: none of the curve's angles is in the set.
using SpinCurve = std::vector<double>;

struct SpinCurves {
  SpinCurve onAxis;
  SpinCurve listeningWindow;
  SpinCurve earlyReflections;
  SpinCurve soundPower;
  SpinCurve estimatedInRoom;
  SpinCurve earlyReflectionsDi;  // LW - ER
  SpinCurve soundPowerDi;        // LW - SP
  SpinCurve floorBounce;
  SpinCurve ceilingBounce;
  SpinCurve frontWallBounce;
  SpinCurve sideWallBounce;
  SpinCurve rearWallBounce;
};

SpinCurves ComputeSpinCurves(const SpinSet& set, EarlyReflectionsConvention convention);

// The curves in a fixed order with their machine names ("on_axis", as in the
// report tool's JSON) and their labels ("On Axis").
struct NamedSpinCurve {
  std::string_view key;
  std::string_view label;
  const SpinCurve* curve;
};
std::vector<NamedSpinCurve> NamedCurves(const SpinCurves& curves);

}  // namespace kelvaran
