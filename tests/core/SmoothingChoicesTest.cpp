// The smoothing a user picks: window widths, the averaging domains against
// the closed forms of a sinusoidal ripple, and the window's cut at the ends.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "measure/compute/Smoothing.h"

namespace kelvaran {
namespace {

// Points at `ppo` per octave from 20 Hz to 20 kHz, levels from `level(f)`.
template <typename F>
Curve LogCurve(double ppo, F level) {
  Curve c;
  for (double f = 20.0; f <= 20000.0; f *= std::exp2(1.0 / ppo)) {
    c.Freq.push_back(f);
    c.Spl.push_back(level(f));
  }
  return c;
}

double SmoothedAt(const Curve& c, const SmoothingChoice& choice, double hz) {
  const Curve s = Smooth(c, choice);
  return InterpolateAt(s.Freq, s.Spl, hz);
}

TEST(SmoothingChoice, ParsesEveryNameAndRefusesOthers) {
  for (const char* text : {"1/1", "1/2", "1/3", "1/6", "1/12", "1/24", "1/48", "var", "psy", "erb"})
    EXPECT_TRUE(ParseSmoothing(text)) << text;
  for (const char* text : {"", "1/5", "1/96", "1/", "1/06", "6", "VAR", "psy "}) EXPECT_FALSE(ParseSmoothing(text)) << text;
  EXPECT_EQ(ParseSmoothing("psy")->domain, SmoothingDomain::Cubic);
  EXPECT_EQ(ParseSmoothing("1/3")->domain, SmoothingDomain::Power);
  EXPECT_EQ(SmoothingName(*ParseSmoothing("1/6")), "1/6 octave, power average");
}

// One rule for the window's --smooth-domain and the report tool's: psy keeps
// its cubic mean, the others take what is named.
TEST(SmoothingChoice, EachKindTakesTheDomainsItCanAverageIn) {
  const struct {
    const char* smooth;
    const char* domain;
    std::optional<SmoothingDomain> taken;  // nothing: refused
  } cases[] = {
      {"1/3", "power", SmoothingDomain::Power}, {"1/3", "db", SmoothingDomain::Db},
      {"var", "amplitude", SmoothingDomain::Amplitude}, {"1/3", "cubic", std::nullopt},
      {"psy", "cubic", SmoothingDomain::Cubic}, {"psy", "power", std::nullopt},
      {"psy", "db", std::nullopt}, {"erb", "loud", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.smooth) + " " + c.domain);
    SmoothingChoice choice = *ParseSmoothing(c.smooth);
    const auto problem = ChooseSmoothingDomain(choice, c.smooth, c.domain);
    EXPECT_EQ(!problem, c.taken.has_value()) << problem.value_or("");
    if (c.taken) {
      EXPECT_EQ(choice.domain, *c.taken);
    }
    if (problem) {
      EXPECT_EQ(problem->rfind("--smooth", 0), 0u) << *problem;
    }
  }
}

TEST(SmoothingChoice, WidthsFollowTheirAnchorsStraightInLogFrequency) {
  const SmoothingChoice var = *ParseSmoothing("var"), psy = *ParseSmoothing("psy");
  const double mid = std::sqrt(100.0 * 1000.0), high = std::sqrt(1000.0 * 10000.0);
  const struct {
    SmoothingChoice choice;
    double hz, octaves;
  } cases[] = {
      {var, 30, 1.0 / 48},   {var, 100, 1.0 / 48}, {var, mid, (1.0 / 48 + 1.0 / 6) / 2},
      {var, 1000, 1.0 / 6},  {var, high, 0.25},    {var, 10000, 1.0 / 3},
      {var, 20000, 1.0 / 3}, {psy, 50, 1.0 / 3},   {psy, mid, 0.25},
      {psy, 1000, 1.0 / 6},  {psy, 15000, 1.0 / 6}, {*ParseSmoothing("1/24"), 777, 1.0 / 24},
  };
  for (const auto& c : cases) EXPECT_NEAR(WindowOctaves(c.choice, c.hz), c.octaves, 1e-12) << c.hz;
  // ERB: f -+ B/2, B = 24.673 + 0.10777 f
  const auto [lo, hi] = SmoothingWindow(*ParseSmoothing("erb"), 1000.0);
  EXPECT_NEAR(lo, 1000.0 - 132.443 / 2, 1e-9);
  EXPECT_NEAR(hi, 1000.0 + 132.443 / 2, 1e-9);
}

// A ripple of +-A dB with exactly one period across the window: the dB mean
// is 0 and the others are 20/k log10 I0(k A ln10 / 20) for v = 10^(k L/20).
TEST(SmoothingChoice, DomainsOverWholePeriodsOfARipple) {
  auto octave6 = [](SmoothingDomain d) { return SmoothingChoice{SmoothingKind::Octave, 6, d}; };
  const SmoothingChoice psy = *ParseSmoothing("psy");  // 1/6 octave above 1 kHz
  const struct {
    double amplitude;
    SmoothingChoice choice;
    double expected;
  } cases[] = {
      {1, octave6(SmoothingDomain::Db), 0},       {1, octave6(SmoothingDomain::Amplitude), 0.029},
      {1, octave6(SmoothingDomain::Power), 0.057}, {1, psy, 0.086},
      {3, octave6(SmoothingDomain::Db), 0},       {3, octave6(SmoothingDomain::Amplitude), 0.257},
      {3, octave6(SmoothingDomain::Power), 0.503}, {3, psy, 0.730},
      {10, octave6(SmoothingDomain::Db), 0},      {10, octave6(SmoothingDomain::Amplitude), 2.670},
      {10, octave6(SmoothingDomain::Power), 4.526}, {10, psy, 5.674},
  };
  for (const auto& c : cases) {
    // 6 periods per octave: one period per 1/6-octave window
    const Curve ripple = LogCurve(480, [&](double f) {
      return 70.0 + c.amplitude * std::sin(2 * std::numbers::pi * 6 * std::log2(f / 20.0));
    });
    SCOPED_TRACE(SmoothingName(c.choice) + ", A = " + std::to_string(c.amplitude));
    for (double hz : {2000.0, 3000.0, 8000.0}) EXPECT_NEAR(SmoothedAt(ripple, c.choice, hz) - 70.0, c.expected, 6e-4) << hz;
  }
}

// On a level straight in log f the dB mean of a window is the level at the
// window's centre in log f, so this shows where the window lies: ERB's band
// in Hz, and an octave window cut to the curve at its first point.
TEST(SmoothingChoice, WindowPlacementOnAStraightLine) {
  const Curve ramp = LogCurve(96, [](double f) { return 3.0 * std::log2(f); });
  SmoothingChoice erb = *ParseSmoothing("erb"), third = *ParseSmoothing("1/3");
  erb.domain = third.domain = SmoothingDomain::Db;
  const std::size_t last = ramp.Freq.size() - 1;
  const auto erbCentre = [](double f) {
    const double b = 24.673 + 0.10777 * f;
    return std::sqrt((f - b / 2) * (f + b / 2));
  };
  const struct {
    const char* name;
    SmoothingChoice choice;
    std::size_t point;
    double centre;  // the window's centre in log f
  } cases[] = {
      {"ERB at 1 kHz", erb, 384, erbCentre(ramp.Freq[384])},
      {"ERB at 50 Hz", erb, 127, erbCentre(ramp.Freq[127])},
      {"1/3 octave inside", third, 384, ramp.Freq[384]},
      {"1/3 octave at the first point", third, 0, 20.0 * std::exp2(1.0 / 12)},
      {"1/3 octave at the last point", third, last, ramp.Freq[last] * std::exp2(-1.0 / 12)},
  };
  const Curve erbSmoothed = Smooth(ramp, erb), thirdSmoothed = Smooth(ramp, third);
  for (const auto& c : cases) {
    const Curve& s = c.choice.kind == SmoothingKind::Erb ? erbSmoothed : thirdSmoothed;
    EXPECT_NEAR(s.Spl[c.point], 3.0 * std::log2(c.centre), 1e-9) << c.name;
  }
}

TEST(SmoothingChoice, LeavesFlatCurvesPhaseAndLonePointsAlone) {
  Curve loud = LogCurve(48, [](double) { return 990.0; });
  loud.Phase = std::vector<double>(loud.Freq.size(), 45.0);
  for (const char* name : {"1/1", "var", "psy", "erb"}) {
    const Curve s = Smooth(loud, *ParseSmoothing(name));
    for (double v : s.Spl) ASSERT_NEAR(v, 990.0, 1e-9) << name;  // no power overflows at 990 dB
    EXPECT_EQ(s.Phase, loud.Phase) << name;
  }
  const Curve one{{1000.0}, {80.0}, std::nullopt};
  EXPECT_EQ(Smooth(one, *ParseSmoothing("1/1")).Spl, one.Spl);
}

}  // namespace
}  // namespace kelvaran
