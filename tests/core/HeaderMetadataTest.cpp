// What the '*' lines of an export say about the measurement.

#include <gtest/gtest.h>

#include "measure/read/HeaderMetadata.h"
#include "measure/read/TextLines.h"

namespace kelvaran {
namespace {

// The sample ends with a data row and one more Note line. Header parsing stops at the first line
// without a star, so that last Note must not replace the one above the data.
TEST(HeaderMetadata, ReadsTheKeysRewWrites) {
  const TextList lines = SplitTextLines(
      "* Measurement data measured by REW V5.20.13\r\n"
      "* Source: Umik-1  Gain: 18dB, L\r\n"
      "* Format: 256k Log Swept Sine\r\n"
      "* Dated: Feb 21, 2023 1:23:55 PM\r\n"
      "* REW Settings:\r\n"
      "*  C-weighting compensation: Off\r\n"
      "* Note: ; Delay 0.1069 ms \r\n"
      "* Measurement: Woofer: far field\r\n"
      "* Smoothing: 1/24 octave\r\n"
      "* Frequency Step: 1/96 octave\r\n"
      "* Start Frequency: 20.000 Hz\r\n"
      "*\r\n"
      "* Freq(Hz)\tSPL(dB)\tPhase(degrees)\r\n"
      "20.0\t80.0\t0.0\r\n"
      "* Note: after the data, not a header\r\n");
  const HeaderMetadata h = ParseHeaderMetadata(lines);
  EXPECT_EQ(h.RewVersion, "5.20.13");
  EXPECT_EQ(h.Source, "Umik-1  Gain: 18dB, L");
  EXPECT_EQ(h.Format, "256k Log Swept Sine");
  EXPECT_EQ(h.Dated, "Feb 21, 2023 1:23:55 PM");
  // The leading "; " and the trailing blank of the written value are both dropped, while blanks
  // inside a value stay, as the two before "Gain" show.
  EXPECT_EQ(h.Note, "Delay 0.1069 ms");
  // Only the first colon parts key from value, so a measurement name may hold colons of its own.
  EXPECT_EQ(h.Name, "Woofer: far field");
  EXPECT_EQ(h.Smoothing, "1/24 octave");
  EXPECT_EQ(h.FrequencyStep, "1/96 octave");
  EXPECT_EQ(h.StartFrequency, "20.000 Hz");
  EXPECT_EQ(h.ColumnHeader, "Freq(Hz)\tSPL(dB)\tPhase(degrees)");
  EXPECT_TRUE(h.IsSmoothed);
  EXPECT_FALSE(h.HasLinearStep);
  // The fraction's denominator is the count: 1/96 octave gives 96 points per octave, and the step
  // is then not linear.
  EXPECT_EQ(h.StepPointsPerOctave, 96);
  EXPECT_FALSE(h.IsImpedance);
}

// A key with nothing after it, or with only the "; " separator, leaves its field unset rather than
// set to an empty string. "Measured" fills the same field as "Dated".
TEST(HeaderMetadata, MissingAndEmptyKeysStayEmpty) {
  const HeaderMetadata h = ParseHeaderMetadata(SplitTextLines("* Source:\n* Note: ; \n* Measured: 21-Oct-2021\n1 2 3\n"));
  EXPECT_FALSE(h.RewVersion);
  EXPECT_FALSE(h.Source);
  EXPECT_FALSE(h.Note);
  EXPECT_EQ(h.Dated, "21-Oct-2021");
  EXPECT_FALSE(h.Smoothing);
  EXPECT_FALSE(h.IsSmoothed);
  EXPECT_FALSE(h.StepPointsPerOctave);
  // An empty line list is valid input: it sets nothing, so it gives no warning.
  EXPECT_TRUE(MetadataWarnings(ParseHeaderMetadata({})).empty());
}

// "None" counts as unsmoothed in either case of its first letter, and any other value shown, such
// as "Var", as smoothed. A step in Hz is linear and has no points per octave.
TEST(HeaderMetadata, StepSmoothingAndColumnsGiveTheWarnings) {
  struct Case {
    const char* smoothing;
    const char* step;
    const char* columns;
    bool smoothed;
    bool linear;
    std::optional<int> perOctave;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"None", "1/48 octave", "Freq(Hz) SPL(dB) Phase(degrees)", false, false, 48, {}},
      {"none", "96 ppo", "Freq(Hz) SPL(dB)", false, false, 96, {}},
      {"1/6 octave", "96 ppo", "Freq(Hz) SPL(dB)", true, false, 96,
       {"REW smoothed this export (1/6 octave), so the smoothness figures measure the ripple left after that smoothing"}},
      {"None", "0.36621097 Hz", "Freq(Hz), SPL(dB), Phase(degrees)", false, true, std::nullopt,
       {"The frequency step is linear (0.36621097 Hz), so most points lie in the treble and the flatness figures "
        "over-weight it"}},
      {"Var", "0.366 Hz", "Freq(Hz) Z(Ohms) Phase(degrees)", true, true, std::nullopt,
       {"The export is an impedance curve (Z in ohms), not SPL, so the figures are in ohms rather than dB",
        "REW smoothed this export (Var), so the smoothness figures measure the ripple left after that smoothing",
        "The frequency step is linear (0.366 Hz), so most points lie in the treble and the flatness figures "
        "over-weight it"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.smoothing) + " / " + c.step + " / " + c.columns);
    const HeaderMetadata h = ParseHeaderMetadata({std::string("* Smoothing: ") + c.smoothing,
                                                  std::string("* Frequency Step: ") + c.step,
                                                  std::string("* ") + c.columns, "20 80 0"});
    EXPECT_EQ(h.IsSmoothed, c.smoothed);
    EXPECT_EQ(h.HasLinearStep, c.linear);
    EXPECT_EQ(h.StepPointsPerOctave, c.perOctave);
    // Whole lists are compared, so the order is part of the rule: impedance first, then smoothing,
    // then the linear step.
    EXPECT_EQ(MetadataWarnings(h), c.warnings);
  }
}

}  // namespace
}  // namespace kelvaran
