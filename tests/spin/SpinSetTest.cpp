// Gathering a set: one grid, the angles read and missing, mirroring, and
// clear errors for curves that cannot form a set.

#include <gtest/gtest.h>

#include <cmath>

#include "SpinFixtures.h"
#include "measure/spin/LogInterpolation.h"
#include "measure/spin/SpinSet.h"

namespace kelvaran {
namespace {

using test::SetOf;

// For tests where only which angles are present matters, not their levels.
double Flat(Plane, int, double) { return 80.0; }

// Matches part of a text, so a test can pin the words that matter without repeating a whole
// warning.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
  for (const auto& t : texts) {
    if (t.find(part) != std::string::npos) return true;
  }
  return false;
}

// Read lists the angles in ascending order, hence -170 at the front. The set takes over the
// curves' common grid unchanged.
TEST(SpinSet, FullSetReadsEveryAngleAndMissesNone) {
  const SpinSet set = SpinSet::Assemble(SetOf(Flat));
  EXPECT_EQ(set.Read(Plane::Horizontal).size(), 36u);
  EXPECT_EQ(set.Read(Plane::Vertical).front(), -170);
  EXPECT_TRUE(set.Missing(Plane::Horizontal).empty());
  EXPECT_TRUE(set.Missing(Plane::Vertical).empty());
  EXPECT_TRUE(set.Warnings().empty());
  EXPECT_EQ(set.FreqHz(), test::Grid());
}

// The horizontal level equals its angle and the vertical one is 0, so the value read back shows
// which plane it came from: 180 can only be H 180.
TEST(SpinSet, SharedDirectionsServeBothPlanes) {
  // V 0 and V 180 are H 0 and H 180: absent in one plane, not missing.
  const SpinSet set = SpinSet::Assemble(
      SetOf([](Plane p, int a, double) { return p == Plane::Horizontal ? a : 0.0; },
            [](Plane p, int a) { return p == Plane::Vertical && (a == 0 || a == 180); }));
  ASSERT_TRUE(set.At(Plane::Vertical, 180));
  EXPECT_EQ(set.At(Plane::Vertical, 180)->front(), 180.0);
  EXPECT_TRUE(set.Missing(Plane::Vertical).empty());
}

// Leaves out V -170 to V -20, which is 16 angles. A gap is reported and At gives nothing for it;
// no neighbouring angle is put in its place.
TEST(SpinSet, NamesMissingAngles) {
  const SpinSet set = SpinSet::Assemble(SetOf(Flat, [](Plane p, int a) { return p == Plane::Vertical && a < -10; }));
  EXPECT_EQ(set.Missing(Plane::Vertical).size(), 16u);
  EXPECT_FALSE(set.At(Plane::Vertical, -20));
  EXPECT_TRUE(Contains(set.Warnings(), "Missing angles (the curves use those present): V -170, -160"));
}

// The level equals the angle, so 30 read at H -30 proves that the curve was copied from H +30.
// After mirroring, the negative angles no longer count as missing.
TEST(SpinSet, MirrorsAOneSidedHorizontalPlane) {
  const SpinSet set = SpinSet::Assemble(
      SetOf([](Plane, int a, double) { return a; }, [](Plane p, int a) { return p == Plane::Horizontal && a < 0; }));
  ASSERT_TRUE(set.At(Plane::Horizontal, -30));
  EXPECT_EQ(set.At(Plane::Horizontal, -30)->front(), 30.0);
  EXPECT_TRUE(set.Missing(Plane::Horizontal).empty());
  EXPECT_TRUE(Contains(set.Warnings(), "mirrored"));
  EXPECT_EQ(set.Read(Plane::Horizontal).front(), 0);  // what was read, not what was mirrored
}

// Only V 40 gets a grid of its own; the others keep the on-axis one and must not be named in the
// warning.
TEST(SpinSet, InterpolatesOtherGridsOntoTheOnAxisOne) {
  auto curves = SetOf(Flat);
  for (auto& c : curves) {
    if (c.plane == Plane::Vertical && c.angle == 40) {
      c.curve.Freq = {10.0, 100000.0};  // two decades each side of 1 kHz
      c.curve.Spl = {0.0, 40.0};
    }
  }
  const SpinSet set = SpinSet::Assemble(curves);
  // L = L0 + (L1 - L0) (log f - log f0) / (log f1 - log f0): 20 dB at 1 kHz
  EXPECT_NEAR((*set.At(Plane::Vertical, 40))[2], 20.0, 1e-12);
  EXPECT_TRUE(Contains(set.Warnings(), "Interpolated onto the on-axis frequencies (linear in log frequency), as "
                                       "their frequencies differ: V 40"));
}

// 50 Hz and 5 kHz lie outside the points and take the nearest end's level instead of an
// extrapolated one. The middle point, about 316 Hz, is halfway in log frequency and gives 5 dB;
// interpolating linearly in hertz would give about 2.4 dB.
TEST(LogInterpolation, HoldsTheEndsAndMeetsThePoints) {
  const std::vector<double> f = {100.0, 1000.0}, db = {0.0, 10.0};
  const std::vector<double> grid = {50.0, 100.0, std::sqrt(10.0) * 100.0, 1000.0, 5000.0};
  const auto got = InterpolateLogFrequency(f, db, grid);
  const std::vector<double> want = {0.0, 0.0, 5.0, 10.0, 10.0};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST(SpinSet, RefusesCurvesThatFormNoSet) {
  struct Case {
    const char* what;
    std::function<void(std::vector<AngleCurve>&)> change;
    const char* message;
  };
  // The indices follow the order SetOf builds in, horizontal from -170 up: c[0] is H -170, c[3] is
  // H -140 and c[35] is H 180. In "no usable point" each point fails for its own reason: a
  // frequency of 0, a negative frequency, and a level that is not a number.
  const std::vector<Case> cases = {
      {"two files, one angle", [](auto& c) { c.push_back(c[3]); c.back().source = "copy.txt"; },
       "h-140.txt and copy.txt both hold H -140"},
      {"-180 is 180", [](auto& c) { c.push_back(c[35]); c.back().angle = -180; c.back().source = "m.txt"; },
       "h180.txt and m.txt both hold H 180"},
      {"off the grid", [](auto& c) { c[0].angle = 15; }, "h-170.txt: the angle 15 is not one of -170"},
      {"beyond it", [](auto& c) { c[0].angle = 190; }, "the angle 190"},
      {"no usable point", [](auto& c) { c[0].curve.Freq = {0.0, -1.0, 1.0}; c[0].curve.Spl = {1.0, 1.0, NAN}; },
       "h-170.txt: no point with a positive frequency"},
      {"nothing", [](auto& c) { c.clear(); }, "No measured angle"},
  };
  for (const auto& c : cases) {
    // A fresh set for each case, since the change alters it in place.
    auto curves = SetOf(Flat);
    c.change(curves);
    try {
      SpinSet::Assemble(curves);
      ADD_FAILURE() << c.what;
    } catch (const SpinSetError& e) {
      // Only part of the message is compared, but it names the file or angle at fault, so an error
      // raised for another reason fails the case.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace kelvaran
