// Targets: the built-in shapes, a tabulated curve between and beyond its
// points, the three alignments, and the deviation figures on small curves
// worked out by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "measure/compute/Target.h"
#include "platform/Errors.h"

namespace kelvaran {
namespace {

Target BuiltIn(const std::string& text) {
  const ParsedTarget parsed = ParseBuiltInTarget(text);
  EXPECT_TRUE(parsed.target) << text << ": " << parsed.problem;
  return parsed.target.value_or(Target{});
}

TEST(TargetShape, BuiltInsAtHandWorkedFrequencies) {
  const struct {
    const char* text;
    double hz, db;
  } cases[] = {
      {"flat", 37, 0},
      {"tilt:-1", 2000, -1},          {"tilt:-1", 250, 2},
      {"tilt:-1.5@100", 400, -3},     {"tilt:+2@50", 25, -2},
      // LF rise 200 -> 20 Hz at 6 dB/octave, HF fall from 1 kHz at 1 dB/octave
      {"room:200-20@6,1000@1", 100, 6},  {"room:200-20@6,1000@1", 50, 12},
      {"room:200-20@6,1000@1", 10, 6 * std::log2(10.0)},  // held below 20 Hz
      {"room:200-20@6,1000@1", 500, 0}, {"room:200-20@6,1000@1", 4000, -2},
  };
  for (const auto& c : cases) EXPECT_NEAR(TargetLevel(BuiltIn(c.text), c.hz), c.db, 1e-12) << c.text << " at " << c.hz;
}

TEST(TargetShape, BadBuiltInsSayWhatTheyNeed) {
  for (const char* text : {"tilt:", "tilt:x", "tilt:-1@0", "tilt:-1@", "tilt:1@-5", "tilt:1e300", "room:", "room:200-20@6,1000@500", "room:200-20@6",
                           "room:20-200@6,1000@1", "room:200-20@6,0@1", "room:a-b@c,d@e"}) {
    const ParsedTarget parsed = ParseBuiltInTarget(text);
    EXPECT_FALSE(parsed.target) << text;
    EXPECT_FALSE(parsed.problem.empty()) << text;
  }
  // not a built-in: a file name
  EXPECT_TRUE(ParseBuiltInTarget("house.txt").problem.empty());
  EXPECT_FALSE(ParseBuiltInTarget("house.txt").target);
}

TEST(TargetShape, TableInterpolatesAndHoldsItsEnds) {
  Target t = MakeTarget(Target::Kind::Table, "house");
  t.table = Curve{{100, 1000}, {0, 10}, std::nullopt};
  const struct {
    Interpolation mode;
    double hz, db;
  } cases[] = {
      {Interpolation::LogFrequency, std::sqrt(1e5), 5}, {Interpolation::LinearFrequency, 550, 5},
      {Interpolation::LogFrequency, 20, 0},             {Interpolation::LogFrequency, 20000, 10},
      {Interpolation::LinearFrequency, 1000, 10},
  };
  for (const auto& c : cases) {
    t.interpolation = c.mode;
    EXPECT_NEAR(TargetLevel(t, c.hz), c.db, 1e-12) << c.hz;
  }
}

TEST(TargetAlignmentText, ParsesAndNames) {
  EXPECT_EQ(AlignmentName(*ParseTargetAlignment("mean")), "mean error 0 over 100-10000 Hz");
  EXPECT_EQ(AlignmentName(*ParseTargetAlignment("mean:200-2000")), "mean error 0 over 200-2000 Hz");
  EXPECT_EQ(AlignmentName(*ParseTargetAlignment("at:31.5")), "equal at 31.5 Hz");
  EXPECT_EQ(AlignmentName(*ParseTargetAlignment("none")), "none (absolute levels)");
  for (const char* text : {"", "mean:", "mean:2000-200", "mean:0-10", "at:", "at:0", "at:x", "middle"})
    EXPECT_FALSE(ParseTargetAlignment(text)) << text;
}

// One point per octave, levels 3, -1, 2, 0 dB against a flat target.
const Curve kOctaves{{100, 200, 400, 800}, {3, -1, 2, 0}, std::nullopt};

TEST(TargetDeviationFigures, HandWorkedAlignments) {
  const struct {
    const char* alignment;
    double offset, rms, meanAbs, above, below, within1, within2, within3;  // below: the smallest error, signed
  } cases[] = {
      // errors 3 -1 2 0
      {"none", 0, std::sqrt(14.0 / 4), 1.5, 3, -1, 50, 75, 100},
      // offset 1: errors 2 -2 1 -1
      {"mean", 1, std::sqrt(10.0 / 4), 1.5, 2, -2, 50, 100, 100},
      // equal at 200 Hz: offset -1, errors 4 0 3 1
      {"at:200", -1, std::sqrt(26.0 / 4), 2, 4, 0, 50, 50, 75},
      // equal at sqrt(200 * 400) Hz, halfway in log f between -1 and 2: offset 0.5
      {"at:282.842712474619", 0.5, std::sqrt((6.25 + 2.25 + 2.25 + 0.25) / 4), 1.5, 2.5, -1.5, 25, 75, 100},
  };
  const Target flat = BuiltIn("flat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    const TargetDeviation d = CompareWithTarget(kOctaves, flat, *ParseTargetAlignment(c.alignment), 0, 4);
    EXPECT_NEAR(d.offsetDb, c.offset, 1e-9);
    EXPECT_NEAR(d.rmsErrorDb, c.rms, 1e-12);
    EXPECT_NEAR(d.meanAbsErrorDb, c.meanAbs, 1e-12);
    EXPECT_NEAR(d.maxAboveDb, c.above, 1e-9);
    EXPECT_NEAR(d.maxBelowDb, c.below, 1e-9);
    EXPECT_EQ(d.within1DbPct, c.within1);
    EXPECT_EQ(d.within2DbPct, c.within2);
    EXPECT_EQ(d.within3DbPct, c.within3);
    // y - mean = 2 -2 1 -1 against x - mean = -1.5 -0.5 0.5 1.5: -3 / 5
    EXPECT_NEAR(d.errorSlopeDbPerOctave, -0.6, 1e-12);
  }
}

TEST(TargetDeviationFigures, WindowBandsAndTilt) {
  // 80 dB falling 1 dB per octave; eight points per octave, half a step off
  // the band edges: f_k = 125 * 2^((k + 0.5) / 8)
  Curve c;
  for (int k = 0; k < 56; ++k) {
    c.Freq.push_back(125.0 * std::exp2((k + 0.5) / 8.0));
    c.Spl.push_back(80.0 - std::log2(c.Freq.back() / 1000.0));
  }
  const TargetDeviation onTarget = CompareWithTarget(c, BuiltIn("tilt:-1"), *ParseTargetAlignment("at:1000"), 0, 56);
  EXPECT_NEAR(onTarget.offsetDb, 80.0, 1e-9);
  EXPECT_NEAR(onTarget.rmsErrorDb, 0.0, 1e-9);
  EXPECT_EQ(onTarget.within1DbPct, 100);
  // Against flat over points 24..39 (1044-3822 Hz) the error is -(k + 0.5 - 24) / 8
  const TargetDeviation tilted =
      CompareWithTarget(c, BuiltIn("flat"), *ParseTargetAlignment("at:1000"), 24, 16, 1, 1000, 4000);
  EXPECT_NEAR(tilted.errorSlopeDbPerOctave, -1.0, 1e-9);
  EXPECT_NEAR(tilted.maxAboveDb, -0.0625, 1e-9);
  EXPECT_NEAR(tilted.maxBelowDb, -1.9375, 1e-9);
  ASSERT_TRUE(tilted.bands);
  const double means[] = {-0.25, -1.0, -1.75};  // the 1, 2 and 4 kHz octaves: 4, 8 and 4 points
  const int counts[] = {4, 8, 4};
  ASSERT_EQ(tilted.bands->rows.size(), 3u);
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(tilted.bands->rows[b].count, counts[b]) << b;
    EXPECT_NEAR(*tilted.bands->rows[b].meanDb, means[b], 1e-9) << b;
  }
}

TEST(TargetDeviationFigures, AlignmentsThatFindNoLevelSayWhy) {
  const Target flat = BuiltIn("flat");
  EXPECT_THROW(CompareWithTarget(kOctaves, flat, *ParseTargetAlignment("mean:1000-2000"), 0, 4), TargetError);
  EXPECT_THROW(CompareWithTarget(kOctaves, flat, *ParseTargetAlignment("at:50"), 0, 4), TargetError);
  try {
    CompareWithTarget(kOctaves, flat, *ParseTargetAlignment("at:5000"), 0, 4);
  } catch (const TargetError& e) {
    EXPECT_STREQ(e.what(), "the alignment frequency 5000 Hz lies outside the measurement (100-800 Hz)");
  }
}

// A house curve is held flat beyond its ends; one that misses the window
// altogether is no comparison at all.
TEST(TargetDeviationFigures, AHouseCurveOutsideTheWindowSaysSo) {
  const struct {
    std::vector<double> freq;
    std::size_t first, count;  // of kOctaves' 100, 200, 400, 800 Hz
    const char* message;       // empty: figures
  } cases[] = {
      {{30000, 40000}, 0, 4, "the target does not cover the window (100-800 Hz): its house curve runs from 30000 to 40000 Hz"},
      {{20, 50}, 0, 4, "the target does not cover the window (100-800 Hz): its house curve runs from 20 to 50 Hz"},
      {{20, 150}, 2, 2, "the target does not cover the window (400-800 Hz): its house curve runs from 20 to 150 Hz"},
      {{800, 1000}, 0, 4, ""},  // touches the window's last point
      {{20, 100}, 0, 4, ""},    // and its first
      {{300, 500}, 0, 4, ""},   // within it
      {{10, 20000}, 1, 2, ""},
  };
  for (const auto& c : cases) {
    Target t = MakeTarget(Target::Kind::Table, "house.txt");
    t.table = Curve{c.freq, std::vector<double>(c.freq.size(), 1.0), std::nullopt};
    const TargetAlignment none = *ParseTargetAlignment("none");
    if (c.message[0] == '\0') {
      EXPECT_NO_THROW(CompareWithTarget(kOctaves, t, none, c.first, c.count)) << c.freq.front();
      continue;
    }
    try {
      CompareWithTarget(kOctaves, t, none, c.first, c.count);
      ADD_FAILURE() << "figures for " << c.message;
    } catch (const TargetError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace kelvaran
