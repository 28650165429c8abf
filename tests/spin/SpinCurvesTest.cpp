// The directivity curves on hand-worked sets. With p(L) = 10^(L/10), every
// curve is 10 log10 of a weighted mean of p over its angles.

#include <gtest/gtest.h>

#include <cmath>

#include "SpinFixtures.h"
#include "measure/spin/SpinAnalysis.h"
#include "measure/spin/SpinCurves.h"

namespace kelvaran {
namespace {

using Convention = EarlyReflectionsConvention;
// The tests that must hold whatever the convention loop over this list, so a convention left out
// of it goes unchecked there.
constexpr Convention Conventions[] = {Convention::Standard, Convention::Pooled, Convention::Corrected};

// The inverse of p(L) above, so expected values can be written as power ratios: Db(12.0 / 3.0) is
// 10 log10 4, about 6.02 dB, and Db(1.0) is 0.
double Db(double p) { return 10.0 * std::log10(p); }

// Finds a curve by its key and throws on an unknown one, so a mistyped key in a case stops the
// test instead of passing. The reference is used after the list from NamedCurves is gone, so
// `curves` itself must outlive it.
const SpinCurve& Named(const SpinCurves& curves, std::string_view key) {
  for (const auto& named : NamedCurves(curves)) {
    if (named.key == key) return *named.curve;
  }
  throw std::out_of_range(std::string(key));
}

// With all angles equal at a given frequency, a weighted mean of p gives back that same p whatever
// the weights, so neither the convention nor the curve matters. The level still varies with
// frequency, which would reveal values put at the wrong grid point.
TEST(SpinCurves, OneCurveEverywhereIsEveryCurveAndNoDirectivity) {
  const auto shape = [](Plane, int, double f) { return 80.0 + 5.0 * std::log10(f); };
  const SpinSet set = SpinSet::Assemble(test::SetOf(shape));
  for (Convention convention : Conventions) {
    const SpinCurves curves = ComputeSpinCurves(set, convention);
    for (const auto& named : NamedCurves(curves)) {
      ASSERT_EQ(named.curve->size(), set.FreqHz().size()) << named.key;
      // The directivity indices are differences between two curves. Here both are the same curve,
      // so 0 dB is expected instead of the level.
      const bool di = named.key.ends_with("_di");
      for (std::size_t i = 0; i < set.FreqHz().size(); ++i) {
        const double want = di ? 0.0 : shape(Plane::Horizontal, 0, set.FreqHz()[i]);
        EXPECT_NEAR((*named.curve)[i], want, 1e-9) << named.key << " " << ConventionName(convention);
      }
    }
  }
}

// The sound power's weights (ring a, a > 90 as 180 - a) summed over the 70
// distinct directions: H 0 and H 180 once, every other ring in four curves.
constexpr double Ring[] = {0.000604486, 0.004730189, 0.008955027, 0.012387354, 0.014989611,
                           0.016868154, 0.018165962, 0.019006744, 0.019477787, 0.019629373};
// Rings 1 to 8 count eight times: 10k and 180 - 10k degrees, with both signs, in both planes. Ring
// 9 counts four times (H and V, +90 and -90) and ring 0 twice, which makes 2 + 4 + 64 = 70
// directions.
double AllWeights() {
  double w = 2.0 * Ring[0] + 4.0 * Ring[9];
  for (int k = 1; k <= 8; ++k) w += 8.0 * Ring[k];
  return w;
}

// One directivity set with a single raised angle, and the one curve checked on it.
struct RaisedCase {
  const char* name;
  Plane plane;
  int angle;  // this angle at 10 dB (p = 10), every other at 0 dB (p = 1)
  Convention convention;
  // A key as NamedCurves gives it; Named throws on anything else.
  const char* curve;
  double want;
};

class RaisedAngle : public ::testing::TestWithParam<RaisedCase> {};

// Raising one of n equally weighted angles from p = 1 to p = 10 makes the mean (n + 9) / n, for
// example 12 / 3 for three angles. With weights, an angle of weight w gives 1 + 9 w / W. The level
// ignores frequency, so one expected value serves the whole grid.
TEST_P(RaisedAngle, GivesTheClosedForm) {
  const RaisedCase& c = GetParam();
  const SpinSet set = SpinSet::Assemble(
      test::SetOf([&](Plane p, int a, double) { return p == c.plane && a == c.angle ? 10.0 : 0.0; }));
  const SpinCurves curves = ComputeSpinCurves(set, c.convention);
  const SpinCurve& curve = Named(curves, c.curve);
  // An absent curve is empty, and the loop below would then pass without checking a single value.
  ASSERT_FALSE(curve.empty());
  for (double v : curve) EXPECT_NEAR(v, c.want, 1e-9) << c.name;
}

// The denominator of the sound power mean in the cases below.
const double W = AllWeights();
constexpr Plane H = Plane::Horizontal;
constexpr Plane V = Plane::Vertical;
// Standard and corrected ER: the five bounces' mean; pooled: all 26 angles'.
const double ErStandardRear = Db((4.0 + 4.0) / 5.0);  // rear (10 + 1 + 1) / 3 = 4, four bounces at 1

// Most figures follow from the number of angles in the curve: 16 / 7 means seven angles, 19 / 10
// ten, 18 / 9 nine. The DI cases are negated because H 180 leaves the listening window at 0 dB
// while raising the curve subtracted from it. V -160 takes Ring[2], as 180 - 160 = 20. "floor in
// ER" shares the rear wall's figure because its bounce also averages three angles to 4.
INSTANTIATE_TEST_SUITE_P(
    ClosedForms, RaisedAngle,
    ::testing::Values(
        RaisedCase{"rear wall, 3 angles", H, 180, Convention::Standard, "rear_wall_bounce", Db(12.0 / 3.0)},
        RaisedCase{"rear wall, 19 angles", H, 180, Convention::Corrected, "rear_wall_bounce", Db(28.0 / 19.0)},
        RaisedCase{"ER of the bounces", H, 180, Convention::Standard, "early_reflections", ErStandardRear},
        RaisedCase{"ER of 26 angles", H, 180, Convention::Pooled, "early_reflections", Db(35.0 / 26.0)},
        RaisedCase{"ER corrected", H, 180, Convention::Corrected, "early_reflections", Db((28.0 / 19.0 + 4.0) / 5.0)},
        RaisedCase{"ER DI", H, 180, Convention::Pooled, "early_reflections_di", -Db(35.0 / 26.0)},
        RaisedCase{"SP, ring 0", H, 180, Convention::Standard, "sound_power", Db(1.0 + 9.0 * Ring[0] / W)},
        RaisedCase{"SP DI", H, 180, Convention::Standard, "sound_power_di", -Db(1.0 + 9.0 * Ring[0] / W)},
        RaisedCase{"SP, ring 160 as 20", V, -160, Convention::Standard, "sound_power", Db(1.0 + 9.0 * Ring[2] / W)},
        RaisedCase{"SP, ring 90", V, 90, Convention::Standard, "sound_power", Db(1.0 + 9.0 * Ring[9] / W)},
        RaisedCase{"floor", V, -20, Convention::Standard, "floor_bounce", Db(12.0 / 3.0)},
        RaisedCase{"ceiling", V, 60, Convention::Standard, "ceiling_bounce", Db(12.0 / 3.0)},
        RaisedCase{"front wall", H, -30, Convention::Standard, "front_wall_bounce", Db(16.0 / 7.0)},
        RaisedCase{"side wall", H, 80, Convention::Standard, "side_wall_bounce", Db(19.0 / 10.0)},
        RaisedCase{"floor in ER", V, -40, Convention::Standard, "early_reflections", ErStandardRear},
        RaisedCase{"LW, vertical", V, 10, Convention::Standard, "listening_window", Db(18.0 / 9.0)},
        RaisedCase{"LW, horizontal", H, -30, Convention::Standard, "listening_window", Db(18.0 / 9.0)},
        RaisedCase{"on axis", H, 0, Convention::Standard, "on_axis", 10.0},
        // PIR = 0.12 p(LW) + 0.44 p(ER) + 0.44 p(SP), LW at 0 dB here
        RaisedCase{"PIR", H, 180, Convention::Pooled, "estimated_in_room",
                   Db(0.12 + 0.44 * 35.0 / 26.0 + 0.44 * (1.0 + 9.0 * Ring[0] / W))},
        RaisedCase{"PIR, standard", H, 180, Convention::Standard, "estimated_in_room",
                   Db(0.12 + 0.44 * 8.0 / 5.0 + 0.44 * (1.0 + 9.0 * Ring[0] / W))}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so spaces and
      // commas become underscores. Names must still differ after that.
      std::string name;
      // The cast matters because std::isalnum is undefined for a negative char.
      for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// V 40 is raised because it belongs to the ceiling bounce, which stays complete while V -20, -30
// and -40 are left out.
TEST(SpinCurves, ACurveWithoutItsAnglesIsAbsentAndTheRestUseWhatIsThere) {
  // No floor: standard ER is the mean of the other four bounces, the floor
  // bounce is absent, the pooled ER takes 23 angles.
  const SpinSet set = SpinSet::Assemble(test::SetOf(
      [](Plane p, int a, double) { return p == Plane::Vertical && a == 40 ? 10.0 : 0.0; },
      [](Plane p, int a) { return p == Plane::Vertical && a <= -20 && a >= -40; }));
  const SpinCurves standard = ComputeSpinCurves(set, Convention::Standard);
  EXPECT_TRUE(standard.floorBounce.empty());
  // The ceiling averages (10 + 1 + 1) / 3 = 4 and the three other bounces 1 each, so the mean over
  // four is 7 / 4, about 2.43 dB. Dividing by five, as if the floor were there at zero power,
  // would give a lower level.
  EXPECT_NEAR(standard.earlyReflections.front(), Db((12.0 / 3.0 + 3.0) / 4.0), 1e-9);
  // Of the 26 pooled angles 23 remain: 22 at p = 1 and one at 10, so 32 / 23, about 1.43 dB.
  EXPECT_NEAR(ComputeSpinCurves(set, Convention::Pooled).earlyReflections.front(), Db(32.0 / 23.0), 1e-9);
}

TEST(SpinAnalysis, GivesTheFieldMetricsOfTheTwoCurvesOnlyWhenAsked) {
  // Levels that rise with frequency, so that the figures are not all zero.
  const auto rising = [](Plane, int a, double f) { return std::log10(f) - (a == 0 ? 0.0 : 0.5); };
  // Rejects angle 0 in both planes. H 0 and V 0 are one direction and stand in for each other, so
  // leaving out just one would still give an on-axis curve.
  const auto noOnAxis = [](Plane, int a) { return a == 0; };
  struct Case {
    const char* name;
    bool asked;
    bool withOnAxis;
  };
  for (const Case& c : {Case{"asked", true, true}, Case{"not asked", false, true},
                        Case{"asked, no on-axis curve", true, false}}) {
    SCOPED_TRACE(c.name);
    const auto curves = c.withOnAxis ? test::SetOf(rising) : test::SetOf(rising, noOnAxis);
    const SpinAnalysis a = AnalyseSpin(curves, Convention::Standard, SpinExtrasRequest{.FieldMetrics = c.asked});
    // Makes sure the set really produced the situation the case names before the metrics are
    // judged.
    ASSERT_EQ(a.curves.onAxis.empty(), !c.withOnAxis);
    ASSERT_FALSE(a.curves.listeningWindow.empty());
    // Computes the figure directly from the same grid and curve, or gives nullopt where none is
    // due. Comparing optionals then checks both the presence and the exact value.
    const auto expected = [&](const SpinCurve& curve, bool given) {
      return given ? ComputeFieldMetrics(a.freqHz, curve).reference_level_db : std::nullopt;
    };
    EXPECT_EQ(a.onAxisMetrics.reference_level_db, expected(a.curves.onAxis, c.asked && c.withOnAxis));
    EXPECT_EQ(a.listeningWindowMetrics.reference_level_db, expected(a.curves.listeningWindow, c.asked));
    // The comparisons above would also hold if both sides were empty. This one requires a real
    // figure when the metrics were asked for, and none otherwise.
    EXPECT_EQ(a.listeningWindowMetrics.slope_db_per_octave.has_value(), c.asked);
  }
}

// Each name must lead back to its own convention. The lookup is case-sensitive: "Standard" with a
// capital finds nothing.
TEST(SpinCurves, ConventionsHaveNames) {
  for (Convention c : Conventions) EXPECT_EQ(ConventionNamed(ConventionName(c)), c);
  EXPECT_EQ(ConventionName(Convention::Corrected), "corrected");
  EXPECT_FALSE(ConventionNamed("Standard"));
}

}  // namespace
}  // namespace kelvaran
