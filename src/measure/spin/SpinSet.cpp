/*
 * Builds a directivity set from loose curves and looks up the levels at an angle. Assemble filters
 * and checks the curves, then Place puts each on a common grid in a slot by plane and step, Mirror
 * fills the negative horizontal side, and NoteMissing lists what is still absent. The order
 * matters: Mirror relies on the slots and angle lists that Place fills, and NoteMissing comes last
 * so that mirrored angles do not count as missing. The three stages share one list of warnings.
 */
#include "measure/spin/SpinSet.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "measure/spin/LogInterpolation.h"

namespace kelvaran {

namespace {

const char* PlaneLetter(Plane plane) { return plane == Plane::Horizontal ? "H" : "V"; }

std::string Named(const AngleCurve& c) { return std::string(PlaneLetter(c.plane)) + " " + std::to_string(c.angle); }

// Points at 0 Hz or below, or without a finite level, have no place on a log
// axis; the rest in ascending frequency (file order for any export). In
// place: a set holds 72 curves, and copies of them cost more than the sums.
void Clean(AngleCurve& angle) {
  Curve& c = angle.curve;
  c.Phase.reset();  // the sums take levels alone
  const std::size_t n = std::min(c.Freq.size(), c.Spl.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(c.Freq[i]) || c.Freq[i] <= 0.0 || !std::isfinite(c.Spl[i])) continue;
    // kept never runs ahead of i, so copying down overwrites only points already looked at. Points
    // at 0, 100 and 50 Hz leave 100 and 50, which the sort below turns into 50 and 100.
    c.Freq[kept] = c.Freq[i];
    c.Spl[kept++] = c.Spl[i];
  }
  c.Freq.resize(kept);
  c.Spl.resize(kept);
  if (std::is_sorted(c.Freq.begin(), c.Freq.end())) return;
  // Indices are sorted, not values, so that each level moves with its frequency. Points at equal
  // frequencies are both kept, in file order.
  std::vector<std::size_t> order(kept);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return c.Freq[a] < c.Freq[b]; });
  std::vector<double> f, v;
  for (std::size_t i : order) {
    f.push_back(c.Freq[i]);
    v.push_back(c.Spl[i]);
  }
  c.Freq = std::move(f);
  c.Spl = std::move(v);
}

// The curve whose grid the others follow: H 0, else V 0, else the first.
const AngleCurve& Reference(const std::vector<AngleCurve>& curves) {
  // The planes form the outer loop, so an H 0 late in the list still wins over a V 0 before it.
  // The fallback to front() needs a list that is not empty, which Assemble checks before calling
  // Place.
  for (Plane plane : {Plane::Horizontal, Plane::Vertical}) {
    for (const auto& c : curves) {
      if (c.plane == plane && c.angle == 0) return c;
    }
  }
  return curves.front();
}

// 180 and -180 are one direction.
int Normalised(int angle) { return angle == -180 ? 180 : angle; }

}  // namespace

// 0 degrees gives 17. -180 is out of range and must go through Normalised first; -15 fails because
// its remainder is -5.
std::optional<int> SpinSet::Step(int angle) {
  if (angle < -170 || angle > 180 || angle % 10 != 0) return std::nullopt;
  return (angle + 170) / 10;
}

// The pointer leads into the set's own storage, so it must not outlive the set.
const std::vector<double>* SpinSet::At(Plane plane, int angle) const {
  if (!Step(angle)) return nullptr;
  const Levels& own = Slot(plane, angle);
  if (own) return &*own;
  // Only on the shared axis may the other plane stand in, and only when this plane has no levels
  // of its own.
  if (angle != 0 && angle != 180) return nullptr;
  const Levels& other = Slot(plane == Plane::Horizontal ? Plane::Vertical : Plane::Horizontal, angle);
  return other ? &*other : nullptr;
}

SpinSet SpinSet::Assemble(std::vector<AngleCurve> curves) {
  for (auto& c : curves) {
    // Has to come before the check, as Step refuses -180. Curves at -180 and 180 in one plane then
    // claim the same slot, and Place throws.
    c.angle = Normalised(c.angle);
    if (!Step(c.angle))
      throw SpinSetError(c.source + ": the angle " + std::to_string(c.angle) +
                         " is not one of -170, -160, ..., 180 degrees");
    Clean(c);
    if (c.curve.Freq.empty()) throw SpinSetError(c.source + ": no point with a positive frequency and a finite level");
  }
  if (curves.empty()) throw SpinSetError("No measured angle");
  SpinSet set;
  set.Place(curves);
  set.Mirror();
  set.NoteMissing();
  return set;
}

// Each curve into its slot, on the reference grid.
void SpinSet::Place(std::vector<AngleCurve>& curves) {
  const AngleCurve& ref = Reference(curves);
  freqHz_ = ref.curve.Freq;
  // Points into curves, whose length does not change here, so a second claim on a slot can still
  // name the source of the first.
  std::array<std::array<const AngleCurve*, AngleSteps>, 2> owner{};
  std::vector<std::string> moved;
  for (auto& c : curves) {
    const AngleCurve*& first = owner[Index(c.plane)][*Step(c.angle)];
    if (first) throw SpinSetError(first->source + " and " + c.source + " both hold " + Named(c));
    first = &c;
    read_[Index(c.plane)].push_back(c.angle);
    // The grid was copied above and a placed curve's levels are not read again, so they can be
    // moved out, even those of the reference.
    if (SameGrid(c.curve.Freq, freqHz_)) {
      levels_[Index(c.plane)][*Step(c.angle)] = std::move(c.curve.Spl);
    } else {
      levels_[Index(c.plane)][*Step(c.angle)] = InterpolateLogFrequency(c.curve.Freq, c.curve.Spl, freqHz_);
      moved.push_back(Named(c));
    }
  }
  for (auto& angles : read_) std::sort(angles.begin(), angles.end());
  if (ref.angle != 0) warnings_.push_back("No on-axis curve (H 0 or V 0): the frequencies are those of " + Named(ref));
  if (!moved.empty()) {
    std::string list;
    for (const auto& name : moved) list += (list.empty() ? "" : ", ") + name;
    warnings_.push_back("Interpolated onto the on-axis frequencies (linear in log frequency), as their frequencies "
                        "differ: " + list);
  }
}

// A speaker measured on one side only: H -a takes H a.
void SpinSet::Mirror() {
  // 180 belongs to neither side: H 0 and H 180 alone are not mirrored, while a single negative
  // angle rules mirroring out. read_ stays as it is, since it tells what was measured.
  const auto& h = read_[0];
  const bool negative = std::any_of(h.begin(), h.end(), [](int a) { return a < 0; });
  const bool positive = std::any_of(h.begin(), h.end(), [](int a) { return a > 0 && a < 180; });
  if (negative || !positive) return;
  for (int a = 10; a <= 170; a += 10) {
    if (const Levels& source = Slot(Plane::Horizontal, a)) levels_[0][*Step(-a)] = source;
  }
  warnings_.push_back("Only positive horizontal angles: mirrored onto the negative ones, as for a symmetric speaker");
}

void SpinSet::NoteMissing() {
  std::string text;
  for (Plane plane : {Plane::Horizontal, Plane::Vertical}) {
    for (int a = -170; a <= 180; a += 10) {
      const bool shared = a == 0 || a == 180;
      // A null at 0 or 180 means that both planes lack it, so it is listed once, under H.
      if (At(plane, a) || (shared && plane == Plane::Vertical)) continue;
      missing_[Index(plane)].push_back(a);
    }
    if (missing_[Index(plane)].empty()) continue;
    text += std::string(text.empty() ? "" : "; ") + PlaneLetter(plane) + " " + AngleListText(missing_[Index(plane)]);
  }
  if (!text.empty()) warnings_.push_back("Missing angles (the curves use those present): " + text);
}

std::string AngleListText(const std::vector<int>& angles) {
  std::string text;
  for (int a : angles) text += (text.empty() ? "" : ", ") + std::to_string(a);
  return text;
}

}  // namespace kelvaran
