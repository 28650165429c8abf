// A curve written as a REW export opens again in the strict reader with the
// same points, and writing what was read gives the same bytes.

#include <gtest/gtest.h>

#include <cmath>

#include "measure/compute/Average.h"
#include "measure/render/CurveExport.h"
#include "session/Session.h"

namespace kelvaran {
namespace {

// Passes the export text through a session and copies out the three columns; the header lines are
// not returned. A failed open is recorded with EXPECT, which lets this value-returning helper
// carry on.
Curve Reopened(const std::string& bytes, char separator) {
  MeasurementSession session;
  // Must match the separator the text was written with, and is set before the bytes are opened.
  session.OverrideDecimalSeparator(separator);
  const CommandResult opened = session.OpenBytes("average.txt", bytes);
  EXPECT_FALSE(opened.Error) << opened.Error.value_or("");
  const auto& m = session.Current().Points();
  return Curve{m.Freq, m.Spl, m.Phase};
}

TEST(CurveExport, AnAverageReopensWithTheSamePoints) {
  Curve a, b;
  for (int k = 0; k < 480; ++k) {
    // 48 points per octave over 480 points, from 20 Hz to about 20186 Hz.
    const double f = 20.0 * std::exp2(k / 48.0);
    a.Freq.push_back(f);
    a.Spl.push_back(80 + 6 * std::sin(k / 7.0));
    b.Freq.push_back(f);
    b.Spl.push_back(-0.004 + 3 * std::cos(k / 5.0));  // levels about 0, some rounding to -0.000
  }
  // With four decimals this phase rounds to -180.0000, the edge of the range.
  a.Phase = std::vector<double>(480, -179.99996);
  b.Phase = std::vector<double>(480, 12.5);
  for (char separator : {'.', ','}) {
    for (AverageMethod method : {AverageMethod::Rms, AverageMethod::Vector}) {
      SCOPED_TRACE(AverageMethodName(method) + " with " + separator);
      const Curve average = AverageCurves({a, b}, method).curve;
      const std::vector<std::string> header = {"Average of a.txt, b.txt", "Method: " + AverageMethodName(method)};
      const std::string bytes = CurveExportText(average, header, separator);
      // Searching backwards from position 0 makes this a prefix test.
      EXPECT_EQ(bytes.rfind("* Average of a.txt, b.txt\n* Method: ", 0), 0u);
      const Curve back = Reopened(bytes, separator);
      ASSERT_EQ(back.Freq.size(), average.Freq.size());
      for (std::size_t i = 0; i < back.Freq.size(); ++i) {
        // Each tolerance is half the last printed digit: six decimals for frequency, three for
        // level, four for phase.
        ASSERT_NEAR(back.Freq[i], average.Freq[i], 5e-7);
        ASSERT_NEAR(back.Spl[i], average.Spl[i], 5e-4);
        ASSERT_NEAR(back.Phase->at(i), average.Phase->at(i), 5e-5);
      }
      // Values already rounded once must print unchanged.
      EXPECT_EQ(CurveExportText(back, header, separator), bytes);
    }
  }
}

// Both the line feed and the carriage return become spaces, so header text cannot spill into a
// data row. A missing phase is written as 0.0000.
TEST(CurveExport, HeaderLinesStayComments) {
  const Curve c{{100, 200}, {1, 2}, std::nullopt};
  EXPECT_EQ(CurveExportText(c, {"two\nlines\r"}, '.'),
            "* two lines \n*\n* Freq(Hz)\tSPL(dB)\tPhase(degrees)\n100.000000\t1.000\t0.0000\n200.000000\t2.000\t0.0000\n");
}

}  // namespace
}  // namespace kelvaran
