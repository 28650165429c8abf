// The hint for an import that ended without a report: one table row per
// trouble, each a file the strict reader really fails on.

#include <gtest/gtest.h>

#include <string>

#include "platform/Errors.h"
#include "GeneratedExports.h"
#include "measure/Analysis.h"
#include "measure/read/ImportDiagnosis.h"
#include "TestSupport.h"
#include "measure/read/TextEncoding.h"
#include "measure/read/TextLines.h"

namespace kelvaran {
namespace {

using test::kRewHeader;
using test::Rows;

// One row of the table: the file's raw bytes, the regional decimal separator it is read with, and
// the diagnosis expected. The bytes are a std::string because some rows hold NULs, which would end
// a C string early.
struct Case {
  const char* name;
  std::string bytes;
  char decimalSeparator;
  ImportTrouble trouble;
  std::string sentence;
};

// gtest finds this by argument-dependent lookup and prints a parameter through it. Without it a
// failure would dump the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Adds the NUL as a char. Written inside a literal it would end the text when the literal is
// converted to a std::string.
std::string WithNul(const std::string& before, const std::string& after) { return before + '\0' + after; }

// One plane of a near-field scanner's export, as "SPL Horizontal.txt" holds it.
const std::string ScannerPlane = "\"SPL Horizontal\"\t\t\t\r\n\"On-Axis\"\t\t\"10\xC2\xB0\"\t\r\n"
                                 "\"Frequency [Hz]\"\t\"SPL [dB]\"\t\"Frequency [Hz]\"\t\"SPL [dB]\"\r\n"
                                 "20.1416\t61.7899\t20.1416\t61.7845\r\n1,109.62\t101.734\t1,109.62\t101.511\r\n";

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"empty", "", '.', ImportTrouble::EmptyFile, "The file is empty (0 bytes); export the measurement from REW again"},
      {"scanner_export", ScannerPlane, '.', ImportTrouble::ScannerExport,
       "The file is one plane of a near-field scanner's directivity export (2 curves, one an angle), not one "
       "measurement"},
      {"utf16", test::Utf16(kRewHeader + Rows(20, "\t"), false), '.', ImportTrouble::Utf16,
       "The file is UTF-16 text; save it as ANSI or UTF-8 text, or use --lenient"},
      {"nul_first", WithNul("", Rows(20, "\t")), '.', ImportTrouble::NulByte,
       "The file starts with a NUL byte, so it reads as empty; it is damaged or not a text file"},
      {"nul_inside", WithNul(kRewHeader + Rows(3, "\t") + "20.0", Rows(20, "\t")), '.', ImportTrouble::NulByte,
       "The text ends at a NUL byte at line 9, so the rest of the file is not read; the file is damaged or not plain text"},
      {"bom_before_data", std::string(Utf8Bom) + Rows(20, "\t"), '.', ImportTrouble::ByteOrderMark,
       "The file starts with a UTF-8 byte-order mark right before the first number; save it without the mark, or use --lenient"},
      {"no_data_line", "* Measurement data measured by REW V5.31.3\n* Freq(Hz) SPL(dB) Phase(degrees)\n", '.',
       ImportTrouble::NoDataLine,
       "Every line contains '*', the mark of a header line, so there are no data lines; export the measurement itself from REW as text"},
      {"impedance", "* Freq(Hz), Z(Ohms), Phase(degrees)\n" + Rows(20, ", "), '.', ImportTrouble::Impedance,
       "The file is an impedance export (Z(Ohms)), not SPL; export the SPL measurement instead"},
      {"comma", kRewHeader + Rows(20, ", "), '.', ImportTrouble::Layout,
       "The fields are separated by commas; export again with tab or space delimiters, or use --lenient"},
      {"comma_two_columns", kRewHeader + Rows(20, ", ", 2), '.', ImportTrouble::Layout,
       "The fields are separated by commas and there is no phase column; export again with tab or space delimiters, "
       "or use --lenient"},
      {"comma_too_many_points", kRewHeader + Rows(2100, ", "), '.', ImportTrouble::Layout,
       "The fields are separated by commas and the file holds 2100 points, more than the 2001 Kelvaran can analyse; "
       "export again with a log-spaced frequency step, such as 1/48 octave, and tab or space delimiters"},
      {"semicolon_comma_decimal", kRewHeader + Rows(20, ";", 3, ','), '.', ImportTrouble::Layout,
       "The fields are separated by semicolons and the numbers use ',' as decimal separator but the regional setting "
       "is '.'; export again with tab or space delimiters, or use --lenient"},
      {"two_columns", kRewHeader + Rows(20, "\t", 2), '.', ImportTrouble::Layout,
       "The file has two columns, frequency and SPL, with no phase; add a phase column (zeros will do), or use --lenient"},
      {"comma_decimal", kRewHeader + Rows(20, "\t", 3, ','), '.', ImportTrouble::Layout,
       "The numbers use ',' as decimal separator but the regional setting is '.'; change the regional setting to ',', "
       "or use --lenient"},
      {"dot_decimal", kRewHeader + Rows(20, " "), ',', ImportTrouble::Layout,
       "The numbers use '.' as decimal separator but the regional setting is ','; change the regional setting to '.', "
       "or use --lenient"},
      {"space_runs", kRewHeader + Rows(20, "  "), '.', ImportTrouble::Layout,
       "The fields are separated by more than one space or tab, or lines start or end with one; save the file with one "
       "tab between fields, or use --lenient"},
      {"undefined_values", kRewHeader + Rows(5, "\t") + "800.0\t?\t?\n900.0\t?\t?\n1000.0\t?\t?\n1100.0\t?\t?\n"
                                                       "1200.0\t?\t?\n1300.0\t?\t?\n",
       '.', ImportTrouble::UndefinedValues,
       "6 data lines hold '?', REW's mark of an undefined value, and only 5 hold numbers; export a frequency range "
       "where the measurement has data"},
      {"units_in_fields", kRewHeader + "20 Hz\t70 dB\t0 deg\n" + Rows(5, "\t"), '.', ImportTrouble::NotNumbers,
       "Line 6 holds 'Hz' where a number should be; data lines hold frequency, SPL and phase as plain numbers"},
      {"four_fields", kRewHeader + "20\t70\t0\t1\n30\t71\t0\t1\n", '.',
       ImportTrouble::NotNumbers, "Line 6 has 4 fields; data lines hold frequency, SPL and phase as plain numbers"},
      {"control_bytes_shown_safely", kRewHeader + "\x01\xFF" "abc\t1\t2\n", '.', ImportTrouble::NotNumbers,
       "Line 6 holds '..abc' where a number should be; data lines hold frequency, SPL and phase as plain numbers"},
      {"nine_points", kRewHeader + Rows(9, "\t"), '.', ImportTrouble::TooFewPoints,
       "The file holds only 9 data points; at least 10 are needed"},
      {"zero_first_frequency", kRewHeader + "0.0\t70.0\t0.0\n" + Rows(25, "\t"), '.', ImportTrouble::FrequencyRange,
       "The frequencies run from 0.0 Hz to 1280.000000 Hz; every frequency must be above 0 Hz and the first must differ "
       "from the last"},
      {"too_sparse", kRewHeader + "1\t70\t0\n4\t70\t0\n16\t70\t0\n64\t70\t0\n256\t70\t0\n1024\t70\t0\n4096\t70\t0\n"
                                  "16384\t70\t0\n65536\t70\t0\n262144\t70\t0\n1048576\t70\t0\n",
       '.', ImportTrouble::FrequencyRange,
       "The frequencies run from 1 Hz to 1048576 Hz in only 11 points, fewer than one per octave, too few to smooth; "
       "export a finer frequency step"},
  };
  return cases;
}

class Diagnosis : public ::testing::TestWithParam<Case> {};

// Runs each row twice, through the whole analysis and through DiagnoseImport alone, and expects
// the same sentence from both.
TEST_P(Diagnosis, ExplainsAFailedImport) {
  const Case& c = GetParam();
  // The hint is for imports that ended without a report.
  AnalysisOptions options;
  options.DecimalSeparator = c.decimalSeparator;
  // The call to DiagnoseImport below passes no advice and must give the same sentence, so its
  // default has to agree with this text.
  options.LenientAdvice = "--lenient";
  const Analysis a = Analyse("m.txt", c.bytes, options);
  // Keeps the table honest: if the reader came to accept one of these files, the hint alone could
  // still match and the row would no longer describe a failed import.
  EXPECT_FALSE(a.FirstResults());

  const auto hint = DiagnoseImport(c.bytes, c.decimalSeparator);
  // An ASSERT, because the lines below dereference the hint.
  ASSERT_TRUE(hint.has_value());
  EXPECT_EQ(hint->trouble, c.trouble);
  EXPECT_EQ(hint->sentence, c.sentence);
  // A hint ends without a full stop. The comparison above cannot enforce that, since a row typed
  // with one would match a sentence that has one.
  EXPECT_NE(hint->sentence.back(), '.');
  // The analysis carries the same sentence to every front end.
  EXPECT_EQ(a.Hint, c.sentence);
}

// The lambda turns the row's name into the test's name, as in
// Troubles/Diagnosis.ExplainsAFailedImport/utf16. gtest accepts only letters, digits and
// underscores there, and each name must be unique, so a new row has to keep to that.
INSTANTIATE_TEST_SUITE_P(Troubles, Diagnosis, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same bytes as the comma row. With empty advice the whole clause about the lenient reading
// goes, its comma included, and not just the option's name.
TEST(DiagnoseImport, LeavesOutTheLenientAdviceWhenThereIsNone) {
  const auto hint = DiagnoseImport(kRewHeader + Rows(20, ", "), '.', "");
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->sentence, "The fields are separated by commas; export again with tab or space delimiters");
}

// Each program names its own way to a directivity set.
TEST(DiagnoseImport, NamesTheWayToADirectivitySet) {
  // The fourth argument is the way to a directivity set. The scanner_export row passes none, and
  // there the sentence stops at "measurement"; here a clause follows that ends in the given text.
  const auto hint = DiagnoseImport(ScannerPlane, '.', "--lenient", "kelvaran-report --spin FOLDER");
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->sentence, "The file is one plane of a near-field scanner's directivity export (2 curves, one an "
                            "angle), not one measurement; read its folder as a directivity set with kelvaran-report "
                            "--spin FOLDER");
  // The same advice by way of the analysis options. Only the end is compared, as the rest of the
  // sentence is spelt out above.
  AnalysisOptions options;
  options.SetAdvice = "File > Open Directivity Set";
  // The Analysis is a temporary that lives until the end of this statement, so its hint must not
  // be kept by reference.
  EXPECT_TRUE(Analyse("SPL Horizontal.txt", ScannerPlane, options).Hint->ends_with("with File > Open Directivity Set"));
}

// The counterpart of the table: files that read well must give no hint at all. Twenty rows are
// clear of the ten-point minimum. In the nul_inside row text follows the NUL, and that is what
// makes it a trouble there.
TEST(DiagnoseImport, FindsNothingWhereNothingIsWrong) {
  // Trailing NULs only pad the text; the arithmetic-free strict file is fine.
  EXPECT_FALSE(DiagnoseImport(kRewHeader + Rows(20, "\t") + std::string(4, '\0'), '.'));
  // A single space between fields is as good as a tab; the space_runs row differs only in having
  // two.
  EXPECT_FALSE(DiagnoseImport(kRewHeader + Rows(20, " "), '.'));
}

}  // namespace
}  // namespace kelvaran
