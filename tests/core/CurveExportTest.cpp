// A curve written as a REW export opens again in the strict reader with the
// same points, and writing what was read gives the same bytes.

#include <gtest/gtest.h>

#include <cmath>

#include "measure/compute/Average.h"
#include "measure/render/CurveExport.h"
#include "session/Session.h"

namespace kelvaran {
namespace {

// Curves are written by CurveExportText and read back by Reopened, which opens the bytes in a
// fresh session set to the same decimal separator. The round trip is checked first as numbers,
// within rounding, and then as text. The last test fixes the exact layout, including what happens
// to line breaks in a header and to a missing phase.
Response Reopened(const std::string& bytes, char separator) {
  MeasurementSession session;
  session.OverrideDecimalSeparator(separator);
  const CommandResult opened = session.OpenBytes("average.txt", bytes);
  EXPECT_FALSE(opened.Error) << opened.Error.value_or("");
  const auto& m = session.Current().Points();
  return Response{m.Freq, m.Spl, m.Phase};
}

TEST(CurveExport, AnAverageReopensWithTheSamePoints) {
  Response a, b;
  for (int k = 0; k < 480; ++k) {
    const double f = 20.0 * std::exp2(k / 48.0);
    a.freq.push_back(f);
    a.db.push_back(80 + 6 * std::sin(k / 7.0));
    b.freq.push_back(f);
    b.db.push_back(-0.004 + 3 * std::cos(k / 5.0));  // levels about 0, some rounding to -0.000
  }
  // At the four decimals written for phase, -179.99996 rounds to -180.0000, right on the edge of
  // the range.
  a.phase = std::vector<double>(480, -179.99996);
  b.phase = std::vector<double>(480, 12.5);
  for (char separator : {'.', ','}) {
    for (AverageMethod method : {AverageMethod::Rms, AverageMethod::Vector}) {
      SCOPED_TRACE(AverageMethodName(method) + " with " + separator);
      const Response average = AverageCurves({a, b}, method).curve;
      const std::vector<std::string> header = {"Average of a.txt, b.txt", "Method: " + AverageMethodName(method)};
      const std::string bytes = CurveExportText(average, header, separator);
      EXPECT_EQ(bytes.rfind("* Average of a.txt, b.txt\n* Method: ", 0), 0u);
      const Response back = Reopened(bytes, separator);
      ASSERT_EQ(back.freq.size(), average.freq.size());
      for (std::size_t i = 0; i < back.freq.size(); ++i) {
        // Each tolerance is half a unit of the last decimal written: six decimals for frequency,
        // three for level, four for phase.
        ASSERT_NEAR(back.freq[i], average.freq[i], 5e-7);
        ASSERT_NEAR(back.db[i], average.db[i], 5e-4);
        ASSERT_NEAR(back.phase->at(i), average.phase->at(i), 5e-5);
      }
      EXPECT_EQ(CurveExportText(back, header, separator), bytes);
    }
  }
}

TEST(CurveExport, HeaderLinesStayComments) {
  const Response c{{100, 200}, {1, 2}, std::nullopt};
  // Both the inner newline and the trailing carriage return become spaces, so no header text can
  // start a line without its asterisk. The absent phase is written as 0.0000.
  EXPECT_EQ(CurveExportText(c, {"two\nlines\r"}, '.'),
            "* two lines \n*\n* Freq(Hz)\tSPL(dB)\tPhase(degrees)\n100.000000\t1.000\t0.0000\n200.000000\t2.000\t0.0000\n");
}

}  // namespace
}  // namespace kelvaran
