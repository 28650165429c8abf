/*
 * Makes measurement exports from option sets and reads them back through Analyse, so the generator
 * is judged by what the importer finds in its text. Cases() joins the standard samples with two
 * unusual option sets, and the GeneratedExport tests run over each of them, checking the frequency
 * grid, the header and the line ends. Further tests look at the mix of standard samples, at
 * repeatability by seed, at the acoustic shape of the response and at refused options. The last
 * one checks RewExportText, which writes given rows, against literal text. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "measure/Analysis.h"
#include "samplegen/RewSampleGenerator.h"
#include "measure/read/TextLines.h"
#include "platform/Errors.h"

namespace kelvaran {
namespace {

// The export read as the report tool reads a file, the default window computed.
Analysis Imported(const std::string& text) {
  // The text is handed over from memory under a made-up name; no file is written first.
  return Analyse("generated.txt", text, AnalysisOptions{});
}

// The default window's figures, when the export gave a report.
const WindowResults* Report(const Analysis& a) { return a.FirstResults(); }

struct Case {
  std::string Name;
  RewSampleOptions Options;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const auto& s : StandardSamples()) cases.push_back({s.FileName, s.Options});
  RewSampleOptions sub;  // a narrow, sparse export starting elsewhere
  // At 12 points per octave from 15 Hz, point 48 is at 240 Hz and point 49 would be at about 254
  // Hz, beyond the stop frequency.
  sub.PointsPerOctave = 12;
  sub.StartHz = 15;
  sub.StopHz = 250;
  sub.Separator = ' ';
  sub.CrLf = true;
  cases.push_back({"sparse-subwoofer", sub});
  RewSampleOptions exact;  // an exact count with an uneven spacing
  // With 37.5 points per octave, an octave above a point falls between two points. The count
  // decides where the export ends: point 299 lies near 2513 Hz.
  exact.PointsPerOctave = 37.5;
  exact.PointCount = 300;
  exact.StartHz = 10;
  cases.push_back({"exact-300", exact});
  return cases;
}

class GeneratedExport : public ::testing::TestWithParam<Case> {};

TEST_P(GeneratedExport, ImportsWithEveryPointOnTheLogGrid) {
  const RewSampleOptions& o = GetParam().Options;
  const std::string text = MakeRewExport(o);
  const Analysis m = Imported(text);
  ASSERT_TRUE(Report(m));
  const Curve& points = m.Points();
  ASSERT_EQ(points.Size(), SamplePointCount(o));
  // A count above 0 must be met exactly, and the stop frequency is then not checked. Otherwise the
  // last point may not pass StopHz.
  if (o.PointCount > 0) {
    EXPECT_EQ(points.Size(), o.PointCount);
  } else {
    EXPECT_LE(points.Freq.back(), o.StopHz);
  }

  for (int k = 0; k < points.Size(); ++k) {
    // Each frequency is computed from its index, so no error adds up along the grid. In the sparse
    // case point 12 is one octave up, at 30 Hz.
    const double expected = o.StartHz * std::exp2(k / o.PointsPerOctave);
    ASSERT_NEAR(points.Freq[k], expected, 1e-6) << "point " << k;
    ASSERT_GE(points.Phase->at(k), -180.0);
    ASSERT_LE(points.Phase->at(k), 180.0);
  }
}

TEST_P(GeneratedExport, HeaderLinesAllCarryAnAsteriskAndEndInTheColumnCaption) {
  const RewSampleOptions& o = GetParam().Options;
  const TextList lines = SplitTextLines(MakeRewExport(o));
  const Analysis m = Imported(MakeRewExport(o));
  // A zero-based index, so it also equals the number of header lines. It must be above 0 for
  // lines[first - 1] below to exist.
  const std::int32_t first = m.Parsed.FirstDataLine;
  ASSERT_GT(first, 0);
  for (int i = 0; i < first; ++i) EXPECT_NE(lines[i].find('*'), std::string::npos) << lines[i];
  const std::string sep(1, o.Separator);
  EXPECT_EQ(lines[first - 1], "* Freq(Hz)" + sep + "SPL(dB)" + sep + "Phase(degrees)");
  // Every line after the header is a point: nothing is skipped silently.
  EXPECT_EQ(m.Parsed.LineCount() - first, m.Points().Size());
}

TEST_P(GeneratedExport, EveryLineEndsInTheChosenLineEnd) {
  const RewSampleOptions& o = GetParam().Options;
  const std::string text = MakeRewExport(o);
  // Counts all line feeds, those preceded by a carriage return, and all carriage returns.
  // "a\r\nb\n" would give 2, 1 and 1.
  std::size_t lf = 0, crlf = 0, cr = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++lf;
      if (i > 0 && text[i - 1] == '\r') ++crlf;
    } else if (text[i] == '\r') {
      ++cr;
    }
  }
  // The final line feed ends the last line and must not start an empty one.
  EXPECT_EQ(lf, SplitTextLines(text).size());
  EXPECT_EQ(crlf, o.CrLf ? lf : 0u);
  // Equal counts mean that no carriage return stands outside a CR LF pair.
  EXPECT_EQ(cr, crlf);
  EXPECT_EQ(text.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Samples, GeneratedExport, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "sparse-subwoofer" becomes "sparse_subwoofer". Names must
                           // stay unique after that, so two samples may not differ in punctuation
                           // alone. The cast is needed because isalnum is undefined for negative
                           // char values.
                           std::string name;
                           for (char c : info.param.Name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(StandardSamples, CoverTheShapesWeShip) {
  int full = 0, near480 = 0, spaced = 0, crlf = 0;
  for (const auto& s : StandardSamples()) {
    const int n = SamplePointCount(s.Options);
    // Each comparison adds 1 when true, so these are counts of samples with the property.
    full += n == MaxPoints;
    near480 += n >= 470 && n <= 490;
    spaced += s.Options.Separator == ' ';
    crlf += s.Options.CrLf;
  }
  EXPECT_EQ(full, 1);
  EXPECT_EQ(near480, 1);
  EXPECT_GE(spaced, 1);
  EXPECT_GE(crlf, 1);
}

TEST(RewSampleGenerator, SameOptionsSameBytesOtherSeedOtherResponse) {
  RewSampleOptions o;
  const std::string a = MakeRewExport(o);
  EXPECT_EQ(a, MakeRewExport(o));
  o.Seed = 2;
  EXPECT_NE(a, MakeRewExport(o));
}

TEST(RewSampleGenerator, LooksLikeALoudspeakerInARoom) {
  RewSampleOptions o;
  o.Seed = 3;
  const Analysis roomAnalysis = Imported(MakeRewExport(o));
  const WindowResults* room = Report(roomAnalysis);
  ASSERT_TRUE(room);
  // High-pass below the window: 20 Hz lies well under the mean.
  EXPECT_LT(roomAnalysis.Points().Spl[0], room->Flatness.MeanSpl - 6.0);
  // Modes and ripple are narrow: the curve is flatter about its own trend
  // than about its mean, and the modes make the worst deviations large.
  EXPECT_LT(room->Smoothness.MeanAbsDev, room->Flatness.MeanAbsDev);
  EXPECT_GT(room->Flatness.Pct99AbsDev, 3.0);

  // The same seed without room modes: more than half of the 99th percentile deviation from the
  // trend must come from the modes.
  o.RoomModeCount = 0;
  const Analysis gatedAnalysis = Imported(MakeRewExport(o));
  const WindowResults* gated = Report(gatedAnalysis);
  ASSERT_TRUE(gated);
  EXPECT_LT(gated->Smoothness.Pct99AbsDev, room->Smoothness.Pct99AbsDev / 2);
}

TEST(RewSampleGenerator, RefusesOptionsThatMakeNoExport) {
  // Changes one value in otherwise default options, so a refusal can be traced to that value.
  const auto bad = [](auto change) {
    RewSampleOptions o;
    change(o);
    return o;
  };
  const RewSampleOptions cases[] = {
      bad([](RewSampleOptions& o) { o.PointsPerOctave = 0; }),
      bad([](RewSampleOptions& o) { o.StartHz = -20; }),
      bad([](RewSampleOptions& o) { o.StopHz = 10; }),
      bad([](RewSampleOptions& o) { o.PointCount = -1; }),
      bad([](RewSampleOptions& o) { o.Separator = ','; }),
  };
  for (const auto& o : cases) EXPECT_THROW(MakeRewExport(o), ArgumentError);
}

// The tests' exports are written through RewExportText: each option changes
// what a test reads, so each is pinned to the bytes printf would give.
TEST(RewExportText, WritesEachColumnAsAskedAndNothingElse) {
  // The values are picked for their edge cases: a negative zero, a small negative that rounds to
  // zero at three decimals, a number with more than six significant digits, and 12.5, a tie when
  // no decimals are kept.
  const std::vector<RewRow> rows{{20.0, 80.25, -0.0}, {1234.5678, -0.0001, 12.5}};
  const auto with = [](auto change) {
    RewTextOptions o;
    change(o);
    return o;
  };
  const struct {
    const char* name;
    RewTextOptions options;
    std::string text;
  } cases[] = {
      {"defaults", {},
       "* Measurement data measured by REW V5.20.13\n* Freq(Hz) SPL(dB) Phase(degrees)\n"
       "20.000000\t80.250\t-0.0000\n1234.567800\t-0.000\t12.5000\n"},
      {"general, two columns, CR LF", with([](RewTextOptions& o) {
         o.Header = {"* a"};
         o.ColumnHeader.clear();
         // Six significant digits turn 1234.5678 into 1234.57, while -0.0001 keeps its digit and
         // its sign.
         o.Freq = o.Spl = {std::chars_format::general, 6};
         o.Phase.reset();
         o.LineEnd = "\r\n";
       }),
       "* a\r\n20\t80.25\r\n1234.57\t-0.0001\r\n"},
      {"decimal comma, semicolons, no sign on zero", with([](RewTextOptions& o) {
         o.Header.clear();
         o.Separator = ";";
         o.DecimalPoint = ',';
         // The sign goes by the rounded text, not the value: -0.0001 is written 0,000.
         o.UnsignedZero = true;
         // With no decimals 12.5 becomes 12, as ties go to the even digit.
         o.Phase = RewNumber{std::chars_format::fixed, 0};
       }),
       "* Freq(Hz) SPL(dB) Phase(degrees)\n20,000000;80,250;0\n1234,567800;0,000;12\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RewExportText(rows, c.options), c.text);
    std::string joined;
    // The lines come without their line ends; adding one to each must give the whole text again.
    for (const std::string& line : RewExportLines(rows, c.options)) joined += line + c.options.LineEnd;
    EXPECT_EQ(joined, c.text);
  }
}

}  // namespace
}  // namespace kelvaran
