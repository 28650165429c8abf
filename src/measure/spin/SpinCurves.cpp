/*
 * Turns the levels of a set into its averaged curves. Each angle's dB is made a squared pressure
 * once, the groups of angles are averaged as powers, and a group goes back to dB only when it is
 * stored in the result. The early reflections and the in-room response are built from those power
 * averages, while the two directivity indices are plain differences of dB curves.
 */
#include "measure/spin/SpinCurves.h"

#include <array>
#include <cstdlib>
#include <initializer_list>

#include "measure/spin/PowerAverage.h"

namespace kelvaran {

namespace {

using Angles = std::initializer_list<int>;

// Each angle's squared pressure, worked out once: the curves share angles.
class AnglePowers {
 public:
  explicit AnglePowers(const SpinSet& set) {
    for (Plane plane : {Plane::Horizontal, Plane::Vertical}) {
      for (int a = -170; a <= 180; a += 10) {
        // SpinSet::At lets one plane stand in for the other at 0 and 180, so both planes are
        // filled there from a single reading. An angle the set lacks keeps an empty vector.
        if (const auto* db = set.At(plane, a)) powers_[SpinSet::Index(plane)][*SpinSet::Step(a)] = ToPower(*db);
      }
    }
  }
  // The pointer is never null but leads into this object, so it must not outlive it. The angle
  // must be on the grid, as Step is dereferenced unchecked.
  const std::vector<double>* At(Plane plane, int angle) const {
    return &powers_[SpinSet::Index(plane)][*SpinSet::Step(angle)];
  }

 private:
  std::array<std::array<std::vector<double>, AngleSteps>, 2> powers_;
};

// Equal weights over the angles of one plane present in the set.
void AddPlane(std::vector<WeightedCurve>& out, const AnglePowers& powers, Plane plane, Angles angles) {
  // Absent angles are added too, as pointers to empty vectors, so PowerMean is handed the full
  // list.
  for (int a : angles) out.push_back({1.0, powers.At(plane, a)});
}

std::vector<double> Mean(const AnglePowers& powers, Angles horizontal, Angles vertical) {
  std::vector<WeightedCurve> members;
  AddPlane(members, powers, Plane::Horizontal, horizontal);
  AddPlane(members, powers, Plane::Vertical, vertical);
  return PowerMean(members);
}

// The rear wall's angles in each convention.
Angles RearWall(EarlyReflectionsConvention convention) {
  // An initializer_list does not own its array: static storage keeps the elements alive after the
  // return.
  static constexpr Angles Short = {180, 90, -90};
  static constexpr Angles Long = {90,  -90,  100, -100, 110, -110, 120, -120, 130, -130,
                                  140, -140, 150, -150, 160, -160, 170, -170, 180};
  return convention == EarlyReflectionsConvention::Corrected ? Long : Short;
}

constexpr Angles FloorV = {-20, -30, -40};
constexpr Angles CeilingV = {40, 50, 60};
constexpr Angles FrontH = {0, 10, -10, 20, -20, 30, -30};
constexpr Angles SideH = {40, -40, 50, -50, 60, -60, 70, -70, 80, -80};

// Area of the sphere between the rings at a - 5 and a + 5 degrees, over
// 16 pi, for a = 0, 10, ..., 90 (a > 90 takes 180 - a).
constexpr std::array<double, 10> RingWeights = {0.000604486, 0.004730189, 0.008955027, 0.012387354, 0.014989611,
                                                0.016868154, 0.018165962, 0.019006744, 0.019477787, 0.019629373};

double RingWeight(int angle) {
  const int a = std::abs(angle);
  // Folds both signs and the rear half onto the ten weights: -120 becomes 120, then 60, and takes
  // entry 6, 0.018165962; 180 becomes 0 and takes entry 0.
  return RingWeights[static_cast<std::size_t>((a > 90 ? 180 - a : a) / 10)];
}

// The 70 distinct directions: V 0 and V 180 are H 0 and H 180.
std::vector<double> SoundPower(const AnglePowers& powers) {
  std::vector<WeightedCurve> members;
  for (int a = -170; a <= 180; a += 10) {
    members.push_back({RingWeight(a), powers.At(Plane::Horizontal, a)});
    // Adding V 0 and V 180 would count the two shared directions twice; without them it is 36
    // horizontal and 34 vertical members.
    if (a != 0 && a != 180) members.push_back({RingWeight(a), powers.At(Plane::Vertical, a)});
  }
  return PowerMean(members);
}

SpinCurve Difference(const SpinCurve& a, const SpinCurve& b) {
  // A missing operand gives a missing index, not a curve of wrong values. Past this line both are
  // taken to have the same length.
  if (a.empty() || b.empty()) return {};
  SpinCurve d(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) d[i] = a[i] - b[i];
  return d;
}

}  // namespace

std::string_view ConventionName(EarlyReflectionsConvention convention) {
  switch (convention) {
    case EarlyReflectionsConvention::Pooled: return "pooled";
    case EarlyReflectionsConvention::Corrected: return "corrected";
    case EarlyReflectionsConvention::Standard: break;
  }
  return "standard";
}

std::optional<EarlyReflectionsConvention> ConventionNamed(std::string_view name) {
  // Goes through ConventionName, so both directions share one spelling; a new convention has to
  // join this list to be found. The match is exact, case included.
  for (auto c : {EarlyReflectionsConvention::Standard, EarlyReflectionsConvention::Pooled,
                 EarlyReflectionsConvention::Corrected}) {
    if (ConventionName(c) == name) return c;
  }
  return std::nullopt;
}

SpinCurves ComputeSpinCurves(const SpinSet& set, EarlyReflectionsConvention convention) {
  const AnglePowers powers(set);
  // H 0 is left out because V 0 is the same direction and falls back to it: nine directions, each
  // counted once.
  const auto lw = Mean(powers, {10, -10, 20, -20, 30, -30}, {0, 10, -10});
  const auto floor = Mean(powers, {}, FloorV);
  const auto ceiling = Mean(powers, {}, CeilingV);
  const auto front = Mean(powers, FrontH, {});
  const auto side = Mean(powers, SideH, {});
  const auto rear = Mean(powers, RearWall(convention), {});
  std::vector<double> er;
  if (convention == EarlyReflectionsConvention::Pooled) {
    std::vector<WeightedCurve> all;
    // One flat list weights angles, not surfaces: with every angle present the side wall has 10 of
    // the 26 shares and the floor 3. The groups have no angle in common, so none counts twice.
    for (Angles h : {FrontH, SideH, RearWall(convention)}) AddPlane(all, powers, Plane::Horizontal, h);
    for (Angles v : {FloorV, CeilingV}) AddPlane(all, powers, Plane::Vertical, v);
    er = PowerMean(all);
  } else {
    // Each bounce has the same weight however many angles went into it, which is what sets this
    // apart from pooling.
    const std::array<WeightedCurve, 5> bounces = {{{1.0, &floor}, {1.0, &ceiling}, {1.0, &front}, {1.0, &side}, {1.0, &rear}}};
    er = PowerMean(bounces);
  }
  const auto sp = SoundPower(powers);
  // PIR = 0.12 LW + 0.44 ER + 0.44 SP, as pressures
  const std::array<WeightedCurve, 3> inRoom = {{{0.12, &lw}, {0.44, &er}, {0.44, &sp}}};
  SpinCurves c;
  // Copied as measured, with no trip through power and back; it stays empty when neither plane has
  // 0 degrees.
  if (const auto* on = set.At(Plane::Horizontal, 0)) c.onAxis = *on;
  c.listeningWindow = ToDb(lw);
  c.earlyReflections = ToDb(er);
  c.soundPower = ToDb(sp);
  c.estimatedInRoom = ToDb(PowerMean(inRoom));
  c.floorBounce = ToDb(floor);
  c.ceilingBounce = ToDb(ceiling);
  c.frontWallBounce = ToDb(front);
  c.sideWallBounce = ToDb(side);
  c.rearWallBounce = ToDb(rear);
  c.earlyReflectionsDi = Difference(c.listeningWindow, c.earlyReflections);
  c.soundPowerDi = Difference(c.listeningWindow, c.soundPower);
  return c;
}

// The entries point into c, so they hold only as long as it does; do not pass a temporary and keep
// the result.
std::vector<NamedSpinCurve> NamedCurves(const SpinCurves& c) {
  return {
      {"on_axis", "On Axis", &c.onAxis},
      {"listening_window", "Listening Window", &c.listeningWindow},
      {"early_reflections", "Early Reflections", &c.earlyReflections},
      {"sound_power", "Sound Power", &c.soundPower},
      {"estimated_in_room", "Estimated In-Room Response", &c.estimatedInRoom},
      {"early_reflections_di", "Early Reflections DI", &c.earlyReflectionsDi},
      {"sound_power_di", "Sound Power DI", &c.soundPowerDi},
      {"floor_bounce", "Floor Bounce", &c.floorBounce},
      {"ceiling_bounce", "Ceiling Bounce", &c.ceilingBounce},
      {"front_wall_bounce", "Front Wall Bounce", &c.frontWallBounce},
      {"side_wall_bounce", "Side Wall Bounce", &c.sideWallBounce},
      {"rear_wall_bounce", "Rear Wall Bounce", &c.rearWallBounce},
  };
}

}  // namespace kelvaran
