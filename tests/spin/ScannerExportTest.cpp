// The scanner's text export: its layout, its number and degree-sign habits,
// and clear messages for files that are not one.

#include <gtest/gtest.h>

#include "measure/read/ScannerExport.h"

namespace kelvaran {
namespace {

// Two curves, the degree sign as given, CR LF line ends, a thousands comma.
std::string Export(const std::string& degree) {
  return "\"SPL Vertical\"\t\t\t\r\n"
         "\"On-Axis\"\t\t\"-10" + degree + "\"\t\r\n"
         "\"Frequency [Hz]\"\t\"SPL [dB]\"\t\"Frequency [Hz]\"\t\"SPL [dB]\"\r\n"
         "20.1416\t61.7899\t20.1416\t61.7845\r\n"
         "1,109.62\t101.734\t1,109.62\t101.511\r\n"
         "19,999.9\t78.2826\t19,999.9\t64.5217\r\n";
}

TEST(ScannerExport, ReadsCurvesWhateverTheDegreeSign) {
  for (const std::string degree : {"\xC2\xB0", "\xB0", ""}) {
    const auto curves = ReadScannerExport(Export(degree));
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].angle, 0);
    EXPECT_EQ(curves[1].angle, -10);
    EXPECT_EQ(curves[1].curve.Freq, (std::vector<double>{20.1416, 1109.62, 19999.9}));
    EXPECT_EQ(curves[1].curve.Spl, (std::vector<double>{61.7845, 101.511, 64.5217}));
  }
}

TEST(ScannerExport, RefusesWhatIsNotOne) {
  struct Case {
    std::string bytes;
    const char* message;
  };
  const std::string head = "\"t\"\n\"On-Axis\"\t\t\"10\xC2\xB0\"\n\"u\"\n";
  const std::vector<Case> cases = {
      {"\"t\"\n\"On-Axis\"\n", "holds 2 lines"},
      {"\"t\"\n\"Left\"\n\"u\"\n1\t2\n", "Line 2 names a curve \"Left\""},
      {head + "20\t1\t20\n", "Line 4 holds 3 numbers"},
      {head + "20\t1\t20\t2\t20\t3\n", "Line 4 holds 6 numbers"},
      {head + "20\t1\t20\tx\n", "Line 4 holds \"x\", which is not a number"},
      {head + "20\t1\t20\tnan\n", "which is not a number"},
      {head + "\n", "no data rows"},
  };
  for (const auto& c : cases) {
    try {
      ReadScannerExport(c.bytes);
      ADD_FAILURE() << "no error for " << c.bytes;
    } catch (const ScannerFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ScannerExport, AnyCutOfAFileReadsOrSaysWhy) {
  // A file cut anywhere (a copy interrupted, a disk full) must not read
  // past its end: either curves or the format error.
  const std::string whole = Export("\xC2\xB0");
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    try {
      for (const auto& curve : ReadScannerExport(whole.substr(0, n))) EXPECT_EQ(curve.curve.Freq.size(), curve.curve.Spl.size());
    } catch (const ScannerFormatError&) {
    }
  }
}

}  // namespace
}  // namespace kelvaran
