// Plane and angle from a file's name: the usual schemes, the user's pattern,
// and the scanner pair's names.

#include <gtest/gtest.h>

#include "measure/read/AngleFileName.h"

namespace kelvaran {
namespace {

// A row that expects no match still has to fill plane and angle; it uses H and 0, which the test
// does not compare.
struct NameCase {
  const char* name;
  bool found;
  Plane plane;
  int angle;
};

class AngleNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(AngleNames, ReadsPlaneAndAngle) {
  const NameCase& c = GetParam();
  const auto got = ParseAngleFileName(c.name);
  // Once this holds, an empty result was also the expected one, so the early return below is a
  // pass and the later dereferences have a value.
  ASSERT_EQ(got.has_value(), c.found) << c.name;
  if (!got) return;
  EXPECT_EQ(got->plane, c.plane) << c.name;
  EXPECT_EQ(got->angle, c.angle) << c.name;
}

constexpr Plane H = Plane::Horizontal;
constexpr Plane V = Plane::Vertical;

// The angle may follow the plane mark, with or without a space, or stand before it as in
// "30_H.txt". A name needs both parts: "Speaker 30.txt" lacks a plane and "Speaker _H .txt" an
// angle, while "Speaker _H 30.frd" fails by its ending alone.
INSTANTIATE_TEST_SUITE_P(Schemes, AngleNames,
                         ::testing::Values(NameCase{"Speaker _H 30.txt", true, H, 30},
                                           NameCase{"Speaker _V -20.txt", true, V, -20},
                                           NameCase{"Speaker_H30.txt", true, H, 30},
                                           NameCase{"Speaker _v-170.TXT", true, V, -170},
                                           NameCase{"30_H.txt", true, H, 30},
                                           NameCase{"-20_v.txt", true, V, -20},
                                           NameCase{"Speaker 180_H.txt", true, H, 180},
                                           NameCase{"Speaker hor 30.txt", true, H, 30},
                                           NameCase{"Speaker VER -20.txt", true, V, -20},
                                           NameCase{"hor30.txt", true, H, 30},
                                           NameCase{"Speaker ver+10.txt", true, V, 10},
                                           // A plane word inside another word is no plane.
                                           NameCase{"Anchor 30.txt", false, H, 0},
                                           NameCase{"Speaker _H .txt", false, H, 0},
                                           NameCase{"Speaker _H 30.frd", false, H, 0},
                                           NameCase{"Speaker 30.txt", false, H, 0},
                                           NameCase{"SPL Horizontal.txt", false, H, 0}));

TEST(AngleNamePattern, ReadsTheUsersScheme) {
  // For the name below, the star takes "Monitor", the plane field "Horizontal" and the angle field
  // "-40", with the minus read as a sign and not as a separator.
  const AngleNamePattern pattern("* {plane}{angle}deg.txt");
  const auto got = pattern.Parse("Monitor Horizontal-40deg.txt");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->plane, Plane::Horizontal);
  EXPECT_EQ(got->angle, -40);
  // The literal "deg" is absent, and a pattern has to match the name in full.
  EXPECT_FALSE(pattern.Parse("Monitor Horizontal-40.txt"));
  // Characters a regular expression would read as operators are literal.
  EXPECT_TRUE(AngleNamePattern("a+b ({plane}) [{angle}].txt").Parse("A+B (v) [10].txt"));
  // Read as an operator, the plus would let "aab" through; as a literal it demands a plus sign.
  EXPECT_FALSE(AngleNamePattern("a+b ({plane}) [{angle}].txt").Parse("aab (v) [10].txt"));
}

// Where a name can be split more than one way, the fields are those of the
// longest '*' and the longest angle; many '*' in a row once took exponential
// time.
TEST(AngleNamePattern, SplitsANameAsBeforeAndInLinearTime) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
    Plane plane;
    int angle;
  } cases[] = {
      {"*{plane}{angle}.txt", "hv hor10.txt", true, H, 10},
      {"*{plane}{angle}.txt", "xhv10.txt", true, V, 10},
      {"{plane}*{angle}.txt", "vertical 20.txt", true, V, 0},  // "vertical" before "ver"; the longest '*' leaves one digit
      {"{angle}*{plane}.txt", "10 5 v.txt", true, V, 10},
      {"*{angle}{plane}.txt", "a-30h.txt", true, H, 0},  // the longest '*' leaves the angle one digit
      {"{plane}{angle}*.txt", "h+15 2.txt", true, H, 15},
      {"{plane}{angle}.txt", "h99999999999.txt", false, H, 0},    // too large for an angle
      {"*{plane}{angle}x.txt", "line\nbreak h10x.txt", false, H, 0},  // '*' stops at a line break
      {"********{plane}{angle}x.txt", "speaker measured in the big room today hor10x.txt", true, H, 10},
      {"********{plane}{angle}x.txt", "speaker measured in the big room today hor10.txt", false, H, 0},
      {"*a*a*a*a*a*a*a*a*a*a*a*a{plane}{angle}b.txt", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaav10c.txt", false,
       H, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.name);
    const auto got = AngleNamePattern(c.pattern).Parse(c.name);
    ASSERT_EQ(got.has_value(), c.matches);
    if (!got) continue;
    EXPECT_EQ(got->plane, c.plane);
    EXPECT_EQ(got->angle, c.angle);
  }
}

TEST(AngleNamePattern, NeedsBothFieldsOnce) {
  // Problem yields something only for an unusable pattern, so false means accepted.
  EXPECT_FALSE(AngleNamePattern::Problem("{plane}_{angle}.txt"));
  for (const char* bad : {"{plane}.txt", "{angle}.txt", "{plane}{angle}{angle}.txt", ""}) {
    EXPECT_TRUE(AngleNamePattern::Problem(bad)) << bad;
    // An unusable pattern can still be constructed, but its Parse finds nothing, even in a name
    // that holds both a plane and an angle.
    EXPECT_FALSE(AngleNamePattern(bad).Parse("h10.txt")) << bad;
  }
}

TEST(ScannerFilePlane, TakesThePlaneFromTheName) {
  EXPECT_EQ(ScannerFilePlane("SPL Horizontal.txt"), Plane::Horizontal);
  EXPECT_EQ(ScannerFilePlane("spl vertical.TXT"), Plane::Vertical);
  EXPECT_FALSE(ScannerFilePlane("CEA2034.txt"));
  // One added word is enough to refuse the name, since the match covers all of it apart from
  // letter case.
  EXPECT_FALSE(ScannerFilePlane("SPL Horizontal copy.txt"));
}

}  // namespace
}  // namespace kelvaran
