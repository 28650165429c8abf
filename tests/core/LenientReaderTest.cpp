// The lenient reader: every layout it takes reads to the same points as the
// strict layout, and a file in the strict layout passes through unchanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneratedExports.h"
#include "measure/Analysis.h"
#include "measure/render/ReportText.h"
#include "measure/read/LenientReader.h"
#include "TestSupport.h"
#include "measure/read/TextEncoding.h"
#include "measure/read/TextLines.h"

namespace kelvaran {
namespace {

using test::kRewHeader;
using test::Rows;
using test::Utf16;

// Each variant must give exactly this many points, so header lines, '?' lines and the unfit line
// add none.
constexpr int kRows = 40;

// The separator here is the setting handed to the reader, not always the mark in the bytes:
// "semicolon_comma_decimal" holds ',' under a '.' setting, and "comma_with_comma_decimal_setting"
// the reverse.
struct Variant {
  const char* name;
  std::string bytes;
  char decimalSeparator;
  int columns;                     // of the data: 2 gives phase 0
  // Compared as a whole vector, so order counts too: an encoding note comes before the separator
  // note, and that before the one on columns or the decimal mark.
  std::vector<std::string> notes;  // exactly these
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as a dump of the struct's bytes.
void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

// Each entry changes the layout around the same generated rows. The last two also add lines that
// give no point: the '?' lines at 10 and 25000 are counted in one note, and "end of data" is kept
// and reported.
const std::vector<Variant>& Variants() {
  static const std::vector<Variant> variants = {
      {"comma_space", kRewHeader + Rows(kRows, ", "), '.', 3, {"Read fields separated by commas"}},
      {"comma_space_two_columns", kRewHeader + Rows(kRows, ", ", 2), '.', 2,
       {"Read fields separated by commas", "Read two columns, frequency and SPL, with phase 0"}},
      {"bare_comma", kRewHeader + Rows(kRows, ","), '.', 3, {"Read fields separated by commas"}},
      {"comma_crlf", kRewHeader + Rows(kRows, ", ", 3, '.', "\r\n"), '.', 3, {"Read fields separated by commas"}},
      {"comma_with_comma_decimal_setting", kRewHeader + Rows(kRows, ", "), ',', 3,
       {"Read fields separated by commas", "Read '.' as the decimal separator"}},
      {"semicolon", kRewHeader + Rows(kRows, ";"), '.', 3, {"Read fields separated by semicolons"}},
      {"semicolon_comma_decimal", kRewHeader + Rows(kRows, "; ", 3, ','), '.', 3,
       {"Read fields separated by semicolons", "Read ',' as the decimal separator"}},
      {"tab_two_columns", kRewHeader + Rows(kRows, "\t", 2), '.', 2,
       {"Read two columns, frequency and SPL, with phase 0"}},
      {"tab_comma_decimal", kRewHeader + Rows(kRows, "\t", 3, ','), '.', 3, {"Read ',' as the decimal separator"}},
      {"space_dot_decimal_comma_setting", kRewHeader + Rows(kRows, " "), ',', 3, {"Read '.' as the decimal separator"}},
      {"space_runs", kRewHeader + Rows(kRows, "   "), '.', 3, {"Read fields separated by runs of spaces or tabs"}},
      {"trailing_spaces", kRewHeader + Rows(kRows, "\t", 3, '.', " \n"), '.', 3,
       {"Read fields separated by runs of spaces or tabs"}},
      {"bom_before_data", std::string(Utf8Bom) + Rows(kRows, "\t"), '.', 3,
       {"Removed the UTF-8 byte-order mark at the start of the file"}},
      {"bom_comma", std::string(Utf8Bom) + kRewHeader + Rows(kRows, ", "), '.', 3,
       {"Removed the UTF-8 byte-order mark at the start of the file", "Read fields separated by commas"}},
      {"utf16_le", Utf16(kRewHeader + Rows(kRows, "\t"), false), '.', 3, {"Read UTF-16 LE text as Windows-1252"}},
      {"utf16_be_comma", Utf16(kRewHeader + Rows(kRows, ", "), true), '.', 3,
       {"Read UTF-16 BE text as Windows-1252", "Read fields separated by commas"}},
      {"utf16_le_without_mark", Utf16(kRewHeader + Rows(kRows, "\t"), false, false), '.', 3,
       {"Read UTF-16 LE text as Windows-1252"}},
      {"undefined_values", kRewHeader + "10.0, ?, ?\n" + Rows(kRows, ", ") + "25000.0, ?, ?\n", '.', 3,
       {"Read fields separated by commas", "Skipped 2 lines of '?' (undefined) values"}},
      {"unfit_line_kept", kRewHeader + Rows(kRows, ", ") + "end of data\n", '.', 3,
       {"Read fields separated by commas", "1 data line fits no layout and stays as it was"}},
  };
  return variants;
}

// Empty because the fixture just carries the parameter type that GetParam returns.
class LenientVariant : public ::testing::TestWithParam<Variant> {};

// Reads the variant twice leniently, by the reader alone and through the whole analysis, then sets
// the result against a strict reading of the same numbers. A layout passes when points, phase and
// report text all agree.
TEST_P(LenientVariant, ReadsTheSamePointsAsTheStrictLayout) {
  const Variant& v = GetParam();
  // Called directly so that its notes and raw lines can be compared with what Analyse hands on.
  LenientText text = NormaliseForImport(v.bytes, v.decimalSeparator);
  EXPECT_EQ(text.notes, v.notes);

  AnalysisOptions options;
  options.DecimalSeparator = v.decimalSeparator;
  options.Lenient = true;
  const Analysis lenient = Analyse("m.txt", v.bytes, options);
  EXPECT_EQ(lenient.LenientNotes, v.notes);
  // The analysis must carry the lines as the file had them, not the rewritten ones it took the
  // points from.
  EXPECT_EQ(lenient.Parsed.RawLines, text.raw);
  ASSERT_TRUE(lenient.Ready());
  // An assertion rather than an expectation, because Results is dereferenced for the report
  // comparison below.
  ASSERT_TRUE(lenient.Windows.front().Results);

  // The same numbers written the strict way; a missing phase is 0.
  const char d = v.decimalSeparator;
  std::string strictText = kRewHeader + Rows(kRows, "\t", 3, d);
  // The strict layout needs a third field, so the text is rebuilt from two-column rows with a
  // phase added: "20.000000<tab>70.000" gains "<tab>0". The split lines carry no line end, hence
  // the newline put back here.
  if (v.columns == 2) {
    strictText = kRewHeader;
    for (const auto& line : SplitTextLines(Rows(kRows, "\t", 2, d))) strictText += line + "\t0\n";
  }
  const Analysis strict = test::AnalysedLines(SplitTextLines(strictText), d);
  ASSERT_TRUE(strict.Ready());
  ASSERT_TRUE(strict.Windows.front().Results);

  // Both sizes must hold before the loop indexes the two readings side by side.
  ASSERT_EQ(lenient.Points().Size(), kRows);
  ASSERT_EQ(strict.Points().Size(), kRows);
  for (int k = 0; k < kRows; ++k) {
    // Compared without tolerance: a change of layout must not move a value by even one bit.
    EXPECT_EQ(lenient.Points().Freq[k], strict.Points().Freq[k]) << k;
    EXPECT_EQ(lenient.Points().Spl[k], strict.Points().Spl[k]) << k;
  }
  // The reader says when its zeros stand in for a missing phase column: that is no phase.
  EXPECT_EQ(text.filledPhase, v.columns == 2);
  // Must agree before the phases are dereferenced below; a filled-in column counts as having none.
  ASSERT_EQ(lenient.Points().HasPhase(), v.columns != 2);
  if (lenient.Points().HasPhase()) {
    EXPECT_EQ(*lenient.Points().Phase, *strict.Points().Phase);
  }
  // Both reports get the same file name and separator, so a difference can come just from the
  // measurements.
  EXPECT_EQ(ReportLines("m.txt", *lenient.Windows.front().Results, d),
            ReportLines("m.txt", *strict.Windows.front().Results, d));
}

// GoogleTest accepts only unique names of letters, digits and underscores here, which is why the
// variant names have no spaces.
INSTANTIATE_TEST_SUITE_P(Layouts, LenientVariant, ::testing::ValuesIn(Variants()),
                         [](const auto& info) { return std::string(info.param.name); });

// The two line lists run in parallel: raw keeps the commas, displayed holds the tabbed form of the
// same line.
TEST(LenientReader, RawLinesAreTheFilesOwn) {
  const std::string bytes = kRewHeader + Rows(kRows, ", ");
  const LenientText text = NormaliseForImport(bytes, '.');
  EXPECT_EQ(text.raw, SplitTextLines(bytes));
  EXPECT_EQ(text.displayed.size(), text.raw.size());
  // The field separator becomes one tab while the digits stay as written, down to the sign of
  // -0.0000.
  EXPECT_EQ(text.displayed[5], "20.000000\t70.000\t-0.0000");
}

// The length of 18 is passed because the units contain zero bytes, at the first of which a plain
// literal would end.
TEST(LenientReader, Utf16HeaderBecomesWindows1252) {
  // U+00E9 and U+20AC have Windows-1252 bytes; U+2206 and a surrogate pair do not.
  const std::string units("\xFF\xFE"
                          "*\0 \0\xE9\0\xAC\x20\x06\x22\x3D\xD8\x00\xDE\n\0",
                          18);
  // The rows are encoded without a mark of their own, since the units before them already start
  // with one.
  const LenientText text = NormaliseForImport(units + Utf16(Rows(kRows, "\t"), false, false), '.');
  ASSERT_GE(text.raw.size(), 1u);
  // U+20AC becomes the byte 0x80. The surrogate pair is two units but one character, so it gives
  // one '?' and the note counts 2, not 3.
  EXPECT_EQ(text.raw[0], "* \xE9\x80??");
  EXPECT_EQ(text.displayed[0], text.raw[0]);
  EXPECT_EQ(text.notes, (std::vector<std::string>{
                            "Read UTF-16 LE text as Windows-1252; 2 characters without an equivalent became '?'"}));
}

// Files the strict rules read come back as they are: the same lines, so the
// same points, report and saved text.
TEST(LenientReader, LeavesStrictFilesAlone) {
  // Several entries hold something the lenient reader would otherwise act on: a byte-order mark
  // before a header, a '?' line, one trailing space, a few two-column rows. As the strict reading
  // still gives a report, none may cause a change or a note.
  const std::string strictFiles[] = {
      kRewHeader + Rows(kRows, "\t"),
      kRewHeader + Rows(kRows, " "),
      kRewHeader + Rows(kRows, "\t", 3, '.', "\r\n"),
      Rows(kRows, " "),
      std::string(Utf8Bom) + kRewHeader + Rows(kRows, "\t"),
      kRewHeader + Rows(kRows, "\t") + "\n* closing comment\n",
      kRewHeader + Rows(kRows, "\t") + "30000.0\t?\t?\n",
      kRewHeader + Rows(kRows, "\t") + "30000.0\t80.0 \n",
      kRewHeader + Rows(kRows, "\t") + Rows(5, "\t", 2),
      kRewHeader + "20\t70\t0\n30\t71\t0\n" + Rows(kRows, "\t"),
  };
  for (char decimal : {'.', ','}) {
    for (const auto& dotted : strictFiles) {
      std::string bytes = dotted;
      if (decimal == ',') {
        // Swaps the two marks in one pass, so a '.' that became ',' is not turned back.
        for (char& c : bytes) c = c == '.' ? ',' : c == ',' ? '.' : c;
      }
      SCOPED_TRACE(bytes.substr(0, 200));
      const Analysis strict = test::AnalysedLines(SplitTextLines(bytes), decimal);
      // Checks the premise first: the comparison means something just for files the strict reading
      // reports on.
      ASSERT_TRUE(strict.Ready() && strict.Windows.front().Results);
      const LenientText text = NormaliseForImport(bytes, decimal);
      EXPECT_EQ(text.displayed, SplitTextLines(bytes));
      EXPECT_EQ(text.raw, SplitTextLines(bytes));
      EXPECT_TRUE(text.notes.empty());
    }
  }
}

// The inputs are empty, cut short inside a UTF-16 unit, made of separators or '?' alone, or not
// text at all. Each must end as an ordinary outcome without points or windows, not as a failure.
TEST(LenientReader, BadBytesGiveAStatusNotACrash) {
  const std::string inputs[] = {"", std::string(1, '\0'), "\xFF\xFE", "\xFF\xFE\x41", std::string(Utf8Bom),
                                "\xFE\xFF\xD8\x00", ";;;\n,,,\n", ", , ,\n? ; ?\n", std::string(300, '\x80')};
  for (const auto& bytes : inputs) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    AnalysisOptions options;
    options.Lenient = true;
    const Analysis a = Analyse("m.txt", bytes, options);
    // The streamed message is evaluated just when the expectation fails, so Failure is
    // dereferenced only when it holds something.
    EXPECT_FALSE(a.Failure) << a.Failure->Message;
    EXPECT_NE(a.Parsed.Outcome, ParseOutcome::Points);
    EXPECT_TRUE(a.Windows.empty());
  }
}

}  // namespace
}  // namespace kelvaran
