// House-curve files as REW reads them: comments, commas, tabs and line ends;
// a malformed file names its line. The shared target exports read too.

#include <gtest/gtest.h>

#include "measure/compute/HouseCurve.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

// The text mixes CR LF, a lone CR, LF and a last line with no end, and the six points come out
// right only if each of these ends a line. The # line holds numbers but does not begin with one.
// Read as a point, its 150 Hz would still rise between 100 and 1000, so it would show up as a
// seventh entry and not as an error.
TEST(HouseCurve, ReadsOnlyLinesThatBeginWithANumber) {
  const std::string text =
      "\xEF\xBB\xBF"
      "* my house curve, 2 dB down at 10k\r\n"
      "Frequency Level\r\n"
      "  20\t6\r\n"              // leading blanks, a tab
      "\r\n"
      "100, 3.5\r"               // comma and a space, a lone CR
      "# 150 9\n"
      "1e3   -0.25   45\n"       // exponent, several spaces, a third column
      "+2000,\t-1\n"             // plus sign, comma and a tab
      ".5e4 -2 trailing words\n"
      "10000 -2.5";              // no line end
  const Target t = ParseHouseCurve(text, "house.txt");
  EXPECT_EQ(t.kind, Target::Kind::Table);
  // Whole frequencies and levels in quarters have exact binary forms, so the vectors can be
  // compared without a tolerance.
  EXPECT_EQ(t.table.Freq, (std::vector<double>{20, 100, 1000, 2000, 5000, 10000}));
  EXPECT_EQ(t.table.Spl, (std::vector<double>{6, 3.5, -0.25, -1, -2, -2.5}));
}

TEST(HouseCurve, MalformedFilesNameTheLine) {
  const struct {
    const char* text;
    // Only the start of the expected message, so a row may stop before the wording ends.
    const char* message;
  } cases[] = {
      {"20 1\n100 0\n50 1\n", "house.txt, line 3: the frequency 50 Hz does not rise above the previous point's 100 Hz"},
      {"20 1\n20 2\n", "house.txt, line 2: the frequency 20 Hz does not rise"},
      {"* c\n100,0\n", "house.txt, line 2: the frequency must be followed by a space, a tab or a comma and a space"},
      {"100;0\n", "house.txt, line 1: the frequency must be followed"},
      {"100 level\n", "house.txt, line 1: the level after the frequency is not a number"},
      {"100\n", "house.txt, line 1: the frequency must be followed"},
      {"100 5dB\n", "house.txt, line 1: the level is followed by \"d\" instead of a separator"},
      {"0 0\n10 1\n", "house.txt, line 1: the frequency 0 Hz is not above 0"},
      {"-20 0\n", "house.txt, line 1: the frequency -20 Hz is not above 0"},
      {"1e999 0\n", "house.txt, line 1: the frequency is not a number this program can hold"},
      {"20 1e999\n", "house.txt, line 1: the level after the frequency is not a number"},
      {"20 5000\n", "house.txt, line 1: the level 5000 dB is beyond 1000 dB"},
      // Numbers quoted as written, not as 309 digits.
      {"20 1e308\n", "house.txt, line 1: the level 1e308 dB is beyond 1000 dB"},
      {"20 -1.5E+307\n", "house.txt, line 1: the level -1.5E+307 dB is beyond 1000 dB"},
      {"-1e308 0\n", "house.txt, line 1: the frequency -1e308 Hz is not above 0"},
      {"1e308 0\n1e307 0\n", "house.txt, line 2: the frequency 1e307 Hz does not rise above the previous point's 1e308 Hz"},
      {"* only comments\n", "house.txt: a house curve needs at least two lines of frequency and level, and this holds 0"},
      {"1000 0\n", "house.txt: a house curve needs at least two lines of frequency and level, and this holds 1"},
      {"", "house.txt: a house curve needs at least two"},
  };
  for (const auto& c : cases) {
    try {
      ParseHouseCurve(c.text, "house.txt");
      // Reached only when the parser returns normally; an exception of another type passes the
      // handler and fails the test as well.
      ADD_FAILURE() << "read: " << c.text;
    } catch (const HouseCurveError& e) {
      // rfind with position 0 can match only at the start, so a result of 0 means that the text
      // begins with c.message.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
      // Printing 1e308 in full takes 309 digits, which this limit would catch even where the start
      // of the message matches.
      EXPECT_LT(std::string(e.what()).size(), 160u) << e.what();
    }
  }
}

TEST(HouseCurve, ReadsTheSharedTargetExports) {
  if (!test::HaveSamples()) GTEST_SKIP() << "no shared samples";
  const struct {
    const char* file;
    // The file from 10 Hz has 529 points against 481 from 20 Hz: the extra octave adds 48, one for
    // each step at 48 per octave.
    std::size_t points;
    double firstHz, lastHz;
  } cases[] = {
      {"target-imported-48ppo-crlf-tab-v5.20.txt", 480, 20, 19750},
      {"target-2col-48ppo-tab-v5.30.9.txt", 481, 20, 20000},
      {"target-2col-48ppo-from-10hz-comma-v5.20.7.txt", 529, 10, 20000},
      {"target-96ppo-space-zero-last-point-v5.20.5.txt", 958, 20, 20041.208984},
      {"target-48ppo-crlf-no-source-line-tab-v5.20.3.txt", 480, 20, 19750},
  };
  for (const auto& c : cases) {
    const auto path = test::SamplesDir() / c.file;
    // A sample that is not in the folder is passed over, so a partial set still runs.
    if (!std::filesystem::exists(path)) continue;
    const Target t = ParseHouseCurve(test::ReadBytes(path), c.file);
    EXPECT_EQ(t.table.Freq.size(), c.points) << c.file;
    // front and back need a point to refer to; the parser throws on fewer than two, so the table
    // cannot be empty here.
    EXPECT_EQ(t.table.Freq.front(), c.firstHz) << c.file;
    EXPECT_EQ(t.table.Freq.back(), c.lastHz) << c.file;
  }
}

}  // namespace
}  // namespace kelvaran
