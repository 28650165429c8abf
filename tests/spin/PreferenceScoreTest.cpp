// The preference score and its parts on small curves whose figures can be
// worked by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "measure/spin/PreferenceScore.h"

namespace kelvaran {
namespace {

std::vector<double> Constant(std::size_t n, double level) { return std::vector<double>(n, level); }

// 20 Hz .. 20 kHz, 10 points a decade.
std::vector<double> Decades() {
  std::vector<double> f;
  for (int i = 0; i <= 30; ++i) f.push_back(20.0 * std::pow(10.0, i / 10.0));
  return f;
}

TEST(SlopeNormalizedSm, ClosedForm) {
  const auto f = Decades();
  // A straight line of any slope has no residual: 1.
  std::vector<double> line;
  for (double x : f) line.push_back(90.0 - 3.0 * std::log10(x));
  EXPECT_DOUBLE_EQ(*SlopeNormalizedSm(f, line), 1.0);
  EXPECT_DOUBLE_EQ(*SlopeNormalizedSm(f, Constant(f.size(), 80.0)), 1.0);
  // Two points at 100 and 10000 Hz plus one between, 1 dB off the line
  // through the others: x = 2, 3, 4, y = 0, 1, 0. Line: y = 1/3; SS_res =
  // 1/9 + 4/9 + 1/9 = 2/3; Sxx = 2.
  const std::vector<double> f3 = {100.0, 1000.0, 10000.0}, y3 = {0.0, 1.0, 0.0};
  const double ln10 = std::numbers::ln10;
  EXPECT_NEAR(*SlopeNormalizedSm(f3, y3), 1.0 - (2.0 / 3.0) / (2.0 / 3.0 + ln10 * ln10 * 2.0), 1e-12);
  EXPECT_FALSE(SlopeNormalizedSm(std::vector<double>{20.0, 50.0}, std::vector<double>{1.0, 2.0}));
}

struct LfxCase {
  const char* name;
  std::vector<double> sp;  // on 20, 40, 80, 160, 300, 1000, 5000 Hz; LW 0 dB, ref = -6 dB
  double wantHz;
};

class Lfx : public ::testing::TestWithParam<LfxCase> {};

TEST_P(Lfx, IsTheFirstPointAfterTheFirstRunAtOrBelowRef) {
  const std::vector<double> f = {20.0, 40.0, 80.0, 160.0, 300.0, 1000.0, 5000.0};
  const auto lfx = LowFrequencyExtension(f, Constant(f.size(), 0.0), GetParam().sp);
  ASSERT_TRUE(lfx);
  EXPECT_NEAR(*lfx, std::log10(GetParam().wantHz), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lfx,
    ::testing::Values(LfxCase{"rolloff", {-20, -6, 0, 0, 0, 0, 0}, 80.0},      // -6 counts as at ref
                      LfxCase{"second run ignored", {-20, 0, -10, 0, 0, 0, 0}, 40.0},
                      LfxCase{"never below", {-5, 0, 0, 0, 0, 0, 0}, 20.0},     // the first frequency
                      LfxCase{"down to 300", {-9, -9, -9, -9, -9, 0, 0}, 300.0},  // no point after the run
                      LfxCase{"late dip", {0, 0, -9, 0, 0, 0, 0}, 160.0}),
    [](const auto& info) {
      std::string name;
      for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(Lfq, MeansTheGapOverTheBandsAboveLfx) {
  const auto f = Decades();
  // SP 2 dB below LW everywhere: every band's gap is 2.
  EXPECT_NEAR(LowFrequencyQuality(f, Constant(f.size(), 0.0), Constant(f.size(), -2.0), std::log10(20.0)), 2.0,
              1e-12);
  // The gap 4 dB below 100 Hz and 0 above: bands from 1290 * 2^(-7/2) = 114 Hz
  // (lower edge 96 Hz) hold both; from LFX = log10 120 only the band around 161
  // Hz (135..191 Hz) qualifies, then 228 Hz (192..271), both gap 0.
  std::vector<double> sp;
  for (double x : f) sp.push_back(x < 100.0 ? -4.0 : 0.0);
  EXPECT_NEAR(LowFrequencyQuality(f, Constant(f.size(), 0.0), sp, std::log10(120.0)), 0.0, 1e-12);
  EXPECT_GT(LowFrequencyQuality(f, Constant(f.size(), 0.0), sp, std::log10(20.0)), 0.0);
  // Nothing between LFX and 300 Hz: 10.
  EXPECT_EQ(LowFrequencyQuality(f, Constant(f.size(), 0.0), sp, std::log10(280.0)), 10.0);
}

TEST(PreferenceScore, FlatSpeakerScoresByItsExtensionAlone) {
  // Every curve flat: NBD 0, SM 1 (one level), nothing at or below ref, so
  // LFX = log10 20. Score = 12.69 - 4.31 log10 20 + 2.32.
  const auto f = Decades();
  SpinCurves c;
  c.onAxis = c.listeningWindow = c.earlyReflections = c.soundPower = c.estimatedInRoom = Constant(f.size(), 85.0);
  const PreferenceScore s = ComputePreferenceScore(f, c);
  EXPECT_EQ(s.nbdOnDb, 0.0);
  EXPECT_EQ(s.nbdPirDb, 0.0);
  EXPECT_EQ(s.smPirR2, 1.0);
  EXPECT_EQ(s.smPirSlopeNormalized, 1.0);
  EXPECT_NEAR(*s.lfxHz, 20.0, 1e-12);
  EXPECT_EQ(s.lfqDb, 0.0);
  EXPECT_NEAR(*s.score, 12.69 - 4.31 * std::log10(20.0) + 2.32, 1e-12);
  EXPECT_NEAR(*s.scoreWithSub, 12.69 - 4.31 * std::log10(14.5) + 2.32, 1e-12);
  EXPECT_NEAR(*s.scoreSlopeNormalized, *s.score, 1e-12);
}

TEST(PreferenceScore, NbdIsTheFieldMetricsOneAndMissingCurvesLeaveGaps) {
  // On axis alternating +-1 dB point by point: each band's mean absolute
  // deviation from its mean is about 1; the score then carries -2.49 NBD_ON.
  const auto f = Decades();
  SpinCurves c;
  c.listeningWindow = c.earlyReflections = c.soundPower = c.estimatedInRoom = Constant(f.size(), 85.0);
  for (std::size_t i = 0; i < f.size(); ++i) c.onAxis.push_back(i % 2 ? 86.0 : 84.0);
  const PreferenceScore s = ComputePreferenceScore(f, c);
  ASSERT_TRUE(s.nbdOnDb);
  EXPECT_NEAR(*s.score, 12.69 - 2.49 * *s.nbdOnDb - 4.31 * std::log10(20.0) + 2.32, 1e-12);
  c.estimatedInRoom.clear();
  const PreferenceScore partial = ComputePreferenceScore(f, c);
  EXPECT_FALSE(partial.nbdPirDb);
  EXPECT_FALSE(partial.score);
  EXPECT_TRUE(partial.lfxHz);
}

}  // namespace
}  // namespace kelvaran
