/*
 * Follows an import from text to points, status and report lines. The tests enter at different
 * depths: single lines through ParseDataLine, whole line lists through ParseMeasurementInto, and
 * full imports through a session, which reads and then calculates. The session's status tells how
 * the import ended: 0 with results, 1 for an empty text, 2 for too few points and 3 for a fault
 * that comes with an error message. What was read before a capacity or arithmetic fault stays
 * available while the report stays empty, so the tests check both sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "measure/Analysis.h"
#include "measure/compute/ReferenceCurve.h"
#include "measure/read/ParsedMeasurement.h"
#include "measure/render/ReportText.h"
#include "platform/Errors.h"
#include "session/Session.h"
#include "SessionSupport.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::ExportText;
using test::Lines;
using test::LogSpaced;
using test::NewSession;
using test::PointsOf;
using test::ScratchDir;

// Opens lines as if the file had held them (both lists get the same lines).
CommandResult OpenLines(MeasurementSession& session, const TextList& lines) {
  return session.OpenLines("m.txt", lines, lines);
}

// Parses without calculating, so inputs of one or two lines can be checked although a report needs
// ten points.
ParsedMeasurement Parsed(const TextList& lines, char decimalSeparator = '.') {
  ParsedMeasurement p;
  ParseMeasurementInto(p, lines, lines, decimalSeparator);
  return p;
}

// n points from 100 Hz to 1000 Hz (all inside the default window), SPL 70 + k/10.
std::vector<test::Point> PointsInWindow(int n) {
  std::vector<double> spl;
  // Steps of 0.1 dB give levels that are easy to work out: with 12 points the last is 71.1 dB and
  // the mean is 70 + 5.5/10 = 70.55 dB.
  for (int k = 0; k < n; ++k) spl.push_back(70.0 + k / 10.0);
  return PointsOf(LogSpaced(100.0, 1000.0, n), spl);
}

// The second file holds 11 bytes, a NUL and then ten of ordinary text. The length is passed
// explicitly because the string would otherwise end at the NUL. Both files must read the same way,
// as text ends at the first NUL.
TEST(Import, EmptyTextEndsInStatusOne) {
  ScratchDir dir;
  // Not "nul.txt": Windows takes that name for its null device.
  const std::string files[] = {dir.Write("empty.txt", ""),
                               dir.Write("starts-with-nul.txt", std::string("\0* a\n1 2 3\n", 11))};
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    auto session = NewSession();
    const CommandResult r = session->Open(file);
    EXPECT_TRUE(r.Repaint);  // white
    // An empty file is not reported as an error of the command: the message goes into the
    // statistics lines, under an Error Log heading.
    EXPECT_FALSE(r.Error);
    EXPECT_FALSE(session->HasResults());
    EXPECT_EQ(session->Status(), 1);
    EXPECT_EQ(session->StatsLines(), (TextList{"Error Log", " ", EmptyFileLine}));
    EXPECT_EQ(session->Current().Parsed.LineCount(), 0);
    EXPECT_EQ(session->Current().Parsed.Outcome, ParseOutcome::EmptyFile);
    EXPECT_TRUE(session->MeasurementLines().empty());
    EXPECT_TRUE(session->RawLines().empty());
    EXPECT_EQ(session->Figures().Window.First, -1);  // nothing was calculated
  }
}

// The third line has numbers on both sides of its star, yet a star anywhere in a line makes it a
// header. So there is no data line, and FirstDataLine is -1.
TEST(Import, OnlyHeaderLinesEndInStatusTwoWithTheDisplayUntouched) {
  const TextList lines{"* Measurement data measured by REW V5.20.13", "* Freq(Hz) SPL(dB) Phase(degrees)", "20 * 30"};
  auto session = NewSession();
  OpenLines(*session, lines);
  EXPECT_FALSE(session->HasResults());
  EXPECT_EQ(session->Status(), 2);
  EXPECT_EQ(session->Current().Parsed.FirstDataLine, -1);
  EXPECT_EQ(session->Current().Parsed.LineCount(), 3);
  // The column header and the tabs are put in only once a data line is found. Without one, the
  // shown lines equal the raw ones, spaces included.
  EXPECT_EQ(session->MeasurementLines(), lines);
  EXPECT_EQ(session->RawLines(), lines);
  EXPECT_EQ(session->StatsLines(), (TextList{"Error Log", " ", TooFewPointsLine}));
}

TEST(Import, FirstDataLineColumnHeaderAndTabs) {
  // The line shown in place of the column header, spelt out: the lists of
  // the window shows these bytes, not whatever the constant holds.
  const std::string header = "Freq(Hz)\tSPL(dB)\tPhase(degrees)";
  const struct {
    const char* name;
    TextList lines;
    std::int32_t firstDataLine;
    TextList shown;
  } cases[] = {
      {"REW layout",
       {"* Measurement data", "* Note: a b", "* Freq(Hz) SPL(dB) Phase(degrees)", "20 74.5 -142.1", "* closing note"},
       3,
       {"* Measurement data", "* Note: a b", header, "20\t74.5\t-142.1", "*\tclosing\tnote"}},
      {"data from line 0", {"20 74.5 -142.1", "21\t75 -140"}, 0, {"20\t74.5\t-142.1", "21\t75\t-140"}},
      {"blank line is the first data line",
       {"* a", "* Freq SPL", "", "20 74.5 -142.1"},
       2,
       {"* a", header, "", "20\t74.5\t-142.1"}},
      {"star anywhere marks a header", {"REW * export", "note*", "x y"}, 2, {"REW * export", header, "x\ty"}},
      {"single header line", {"*", "  two  spaces "}, 1, {header, "\t\ttwo\t\tspaces\t"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedMeasurement p = Parsed(c.lines);
    EXPECT_EQ(p.FirstDataLine, c.firstDataLine);
    EXPECT_EQ(p.LineCount(), static_cast<std::int32_t>(c.lines.size()));
    EXPECT_EQ(p.Lines, c.shown);
    // The raw list must come through unchanged, since the rewriting is for the shown list only.
    EXPECT_EQ(p.RawLines, c.lines);
  }
}

TEST(Import, SpacesAndTabsSeparateTheSameWay) {
  for (const char* line : {"20 74.5 -142.1", "20\t74.5\t-142.1", "20 74.5\t-142.1"}) {
    SCOPED_TRACE(line);
    const ParsedMeasurement p = Parsed({"* h", line});
    // Stops here if the point is missing, because the next lines index it.
    ASSERT_EQ(p.Points.Size(), 1);
    EXPECT_EQ(p.Points.Freq[0], 20.0);
    EXPECT_EQ(p.Points.Spl[0], 74.5);
    // 20 and 74.5 have exact binary forms and -142.1 has none, so only the phase is compared with
    // a tolerance of a few units in the last place.
    EXPECT_DOUBLE_EQ(p.Points.Phase->at(0), -142.1);
    EXPECT_EQ(p.Lines[1], "20\t74.5\t-142.1");
  }
}

struct Slot {
  double freq, spl, phase;
};

// Lines go through ParseDataLine in order; `slots` are the points read
// afterwards, then the slot being filled (whose phase is never kept: a
// readable phase completes the point).
TEST(ParseDataLine, FieldRules) {
  // A readable phase completes a point, and a field that is not a number leaves the slot as it
  // was. Traced: "100, 80, x" stores 100 and 80 but no point; "a, b, 5" then changes neither, and
  // its 5 completes (100, 80, 5). A level counts only with a separator after it, so two columns
  // leave it at 0. Anything after the phase, even a lone separator, spoils the phase and no point
  // is made.
  const struct {
    const char* name;
    TextList lines;
    std::int32_t points;
    std::vector<Slot> slots;
  } cases[] = {
      {"three fields", {"20\t74.5\t-142.5"}, 1, {{20, 74.5, -142.5}}},
      {"rejected fields keep the slot's old values", {"100\t80\tx", "a\tb\t5"}, 1, {{100, 80, 5}}},
      {"frequency not a number: zero after reset", {"x\t70\t1"}, 1, {{0, 70, 1}}},
      {"SPL not a number", {"20\t-\t1"}, 1, {{20, 0, 1}}},
      {"empty field between two separators stores the frequency", {"20\t\t74.5\t-142.1", "x\t70\t1"}, 1, {{20, 70, 1}}},
      {"leading separator: nothing stored", {"\t20\t74.5\t-142.1"}, 0, {{0, 0, 0}}},
      {"trailing separator", {"20\t74.5\t-142.1\t"}, 0, {{20, 74.5, 0}}},
      {"fourth field", {"20\t74.5\t-142.1\t5"}, 0, {{20, 74.5, 0}}},
      {"two columns", {"20\t74.5"}, 0, {{20, 0, 0}}},
      {"blank line", {""}, 0, {{0, 0, 0}}},
      {"closing comment", {"*\tend\tof\tdata"}, 0, {{0, 0, 0}}},
      {"wrong decimal separator in frequency", {"20,5\t70\t1"}, 1, {{0, 70, 1}}},
      {"exponents and signs", {"1e2\t+5\t5."}, 1, {{100, 5, 5}}},
      {"leftovers wait in the next slot",
       {"20\t70\t1", "30\t71\tx"},
       1,
       {{20, 70, 1}, {30, 71, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One slot and one curve serve all the lines of a row, so values left by one line can reach
    // the next. A new slot starts at zero.
    PointSlot slot;
    Curve points;
    for (const auto& line : c.lines) ParseDataLine(slot, points, line, '.');
    ASSERT_EQ(points.Size(), c.points);
    ASSERT_EQ(points.Spl.size(), points.Freq.size());
    // The phase list is optional, and value_or lets a curve without points pass whether the list
    // is absent or empty.
    ASSERT_EQ(points.Phase.value_or(std::vector<double>{}).size(), points.Freq.size());
    for (std::size_t k = 0; k < c.slots.size(); ++k) {
      SCOPED_TRACE("slot " + std::to_string(k));
      if (k < points.Freq.size()) {
        EXPECT_EQ(points.Freq[k], c.slots[k].freq);
        EXPECT_EQ(points.Spl[k], c.slots[k].spl);
        EXPECT_EQ(points.Phase->at(k), c.slots[k].phase);
      } else {
        // Only one slot can be waiting, so a row may list at most one entry beyond its completed
        // points.
        ASSERT_EQ(k, points.Freq.size());
        EXPECT_EQ(slot.Freq, c.slots[k].freq);
        EXPECT_EQ(slot.Spl, c.slots[k].spl);
        // Checks the table and not the parser: a phase written for the waiting slot would
        // otherwise go unnoticed.
        EXPECT_EQ(c.slots[k].phase, 0.0);
      }
    }
  }
}

// The points are checked as a curve once, when read: what smoothing, targets
// and averages are refused with, in the words every caller shows.
TEST(Import, ChecksThePointsAsACurveWhenRead) {
  // These rows have three points at most, far below the ten a report needs, so the verdict must be
  // there even when nothing is calculated. Points are numbered from 1 in the messages: in
  // "falling", 50 Hz after 100 Hz is point 3. An equal frequency counts as not rising.
  struct Case {
    const char* name;
    std::vector<std::string> data;
    std::optional<std::string> problem;
  };
  const Case cases[] = {
      {"rising", {"20 70 0", "50 71 0", "100 72 0"}, std::nullopt},
      {"falling", {"20 70 0", "100 71 0", "50 72 0"}, "the frequencies do not rise at point 3 (50 Hz)"},
      {"repeated", {"20 70 0", "100.25 71 0", "100.25 72 0"}, "the frequencies do not rise at point 3 (100.25 Hz)"},
      {"zero frequency", {"0 70 0", "50 71 0"}, "the frequency of point 1 is not above 0 Hz"},
      {"negative frequency", {"20 70 0", "-50 71 0"}, "the frequency of point 2 is not above 0 Hz"},
      {"loud", {"20 70 0", "50 1000.5 0"}, "the level of point 2 is not a number within 1000 dB of 0"},
      {"no points", {}, "it holds no points"},
  };
  for (const auto& c : cases) {
    TextList lines = {"* Freq(Hz) SPL(dB) Phase(degrees)"};
    lines.insert(lines.end(), c.data.begin(), c.data.end());
    const Analysis a = test::AnalysedLines(lines);
    EXPECT_EQ(a.PointsProblem, c.problem) << c.name;
    // The stored verdict must match a fresh check of the same points, so the two cannot drift
    // apart.
    EXPECT_EQ(a.PointsProblem, CurveProblem(a.Points())) << c.name;
  }
}

// Nine and ten are the two sides of the minimum. With nine, the points and the rewritten lines
// stay, and only the calculation is left out.
TEST(Import, TenPointsAreEnoughNineAreNot) {
  for (int n : {9, 10}) {
    SCOPED_TRACE(n);
    auto session = NewSession();
    OpenLines(*session, Lines(ExportText(PointsInWindow(n), " ")));
    const Analysis& a = session->Current();
    EXPECT_EQ(a.Points().Size(), n);
    if (n == 9) {
      EXPECT_FALSE(session->HasResults());
      EXPECT_EQ(session->Status(), 2);
      EXPECT_EQ(session->StatsLines(), (TextList{"Error Log", " ", TooFewPointsLine}));
      EXPECT_EQ(a.Points().Freq[8], 1000.0);  // the points stay
      // ExportText writes three header lines, so the column header is at index 2 and the first
      // data line at 3. Unlike a file of headers alone, which also ends in status 2, this one does
      // have its lines rewritten.
      EXPECT_EQ(session->MeasurementLines()[2], ColumnHeaderLine);
      EXPECT_EQ(session->MeasurementLines()[3].find(' '), std::string::npos);
      EXPECT_TRUE(a.Reference.empty());  // no smoothing ran
    } else {
      EXPECT_TRUE(session->HasResults());
      EXPECT_EQ(session->Status(), 0);
      EXPECT_EQ(session->StatsLines().size(), 20u);
    }
  }
}

TEST(Import, DecimalSeparatorDecidesWhichFilesHavePoints) {
  const std::string fullStops = ExportText(PointsInWindow(12));
  // Replaces full stops throughout the text, headers included; the headers play no part in reading
  // points.
  std::string commas = fullStops;
  for (auto& c : commas) {
    if (c == '.') c = ',';
  }
  const struct {
    const char* name;
    char sep;
    // A reference, so both texts must outlive the table.
    const std::string& text;
    std::int32_t points;
  } cases[] = {
      {"full stops read with full stop", '.', fullStops, 12},
      {"commas read with comma", ',', commas, 12},
      {"full stops read with comma", ',', fullStops, 0},
      {"commas read with full stop", '.', commas, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = NewSession(c.sep);
    OpenLines(*session, Lines(c.text));
    // No points at all, and not points with frequency 0, means the phase was refused too:
    // FieldRules shows that a bad frequency alone still gives a point.
    EXPECT_EQ(session->Current().Points().Size(), c.points);
    EXPECT_EQ(session->Status(), c.points ? 0 : 2);
    if (c.points) {
      EXPECT_DOUBLE_EQ(session->Current().Points().Spl[11], 71.1);
      // The levels run from 70.0 to 71.1 dB, so the mean is 70 + (0 + 1 + ... + 11) / 120 = 70.55
      // dB. The report must write it with the separator the file was read with.
      EXPECT_EQ(session->StatsLines()[9], std::string("Mean SPL using 12 measurements = 70") + c.sep + "55 dB");
    }
  }
}

TEST(Import, MostPointsThatFit) {
  const auto full = PointsOf(LogSpaced(20.0, 20000.0, MaxPoints), std::vector<double>(MaxPoints, 75.0));
  auto session = NewSession();
  // The extra data line holds no number and completes no point, so a full list followed by such
  // lines is still within the limit.
  EXPECT_FALSE(OpenLines(*session, Lines(ExportText(full) + "x y z\n* end\n")).Error);
  EXPECT_TRUE(session->HasResults());
  EXPECT_EQ(session->Current().Points().Size(), MaxPoints);
  EXPECT_EQ(session->Status(), 0);
}

TEST(Import, OneMorePointThanFitsStopsTheImport) {
  auto points = PointsOf(LogSpaced(20.0, 20000.0, MaxPoints), std::vector<double>(MaxPoints, 75.0));
  // The extra values differ from those of the other points, so any that slipped into a list would
  // be seen.
  points.push_back({30000.0, 12345.0, 54321.0});
  auto session = NewSession();
  const CommandResult r = OpenLines(*session, Lines(ExportText(points)));
  ASSERT_TRUE(r.Error);
  EXPECT_EQ(r.ErrorKind, FaultKind::Capacity);
  EXPECT_NE(r.Error->find("2001"), std::string::npos) << *r.Error;
  EXPECT_NE(r.Error->find("1/48 octave"), std::string::npos) << *r.Error;
  EXPECT_EQ(session->Status(), 3);
  const Curve& kept = session->Current().Points();
  // The points read before the limit was passed are kept. The three lists must also stay equally
  // long, which would fail if the extra point were added in part.
  EXPECT_EQ(kept.Size(), MaxPoints);
  EXPECT_TRUE(session->StatsLines().empty());
  // Nothing of the extra point landed anywhere.
  EXPECT_EQ(kept.Freq[MaxPoints - 1], 20000.0);
  EXPECT_EQ(kept.Spl.size(), static_cast<std::size_t>(MaxPoints));
  ASSERT_EQ(kept.Phase->size(), static_cast<std::size_t>(MaxPoints));
  EXPECT_EQ(kept.Spl[0], 75.0);
  EXPECT_EQ(kept.Phase->at(0), 0.0);
  EXPECT_EQ(session->Figures().Window.Count, 0);
  EXPECT_EQ(session->Figures().Flatness.MeanAbsDev, 0.0);
}

TEST(Import, ArithmeticFaults) {
  // Nine ordinary points between the first and the last line.
  auto withEnds = [](const std::string& first, const std::string& last) {
    TextList lines{"* Freq(Hz) SPL(dB) Phase(degrees)", first};
    // Eight points from 40 to 180 Hz in steps of 20. With the two ends that makes ten, just enough
    // for the calculation to start, so the fault comes from the ends and not from a lack of
    // points.
    for (int k = 1; k <= 8; ++k) lines.push_back(std::to_string(20 * (k + 1)) + " 80 0");
    lines.push_back(last);
    return lines;
  };
  // Three good points come before the bad line and one after it. Reading stops at the fault, so 3
  // points remain and 160 Hz is not among them. A line such as "1e400 x" faults too, though it
  // could not have completed a point.
  auto withLine = [](const std::string& bad) {
    return TextList{"* h", "20 80 0", "40 80 0", "80 80 0", bad, "160 80 0"};
  };
  // 1e308 everywhere: two points per half octave overflow the end means,
  // one point per half octave overflows the first moving sum.
  TextList loudPads{"* h"};
  TextList loudSums{"* h"};
  // Ten points from 100 to 400 Hz span 2 octaves, 5 per octave, so 2.5 per half octave becomes 2,
  // and the sum of two levels of 1e308 is beyond a double. From 20 to 320 Hz it is 4 octaves, 2.5
  // per octave, and 1.25 becomes 1.
  for (int k = 0; k < 10; ++k) {
    loudPads.push_back(std::to_string(k == 9 ? 400 : 100 + 10 * k) + " 1e308 0");
    loudSums.push_back(std::to_string(k == 9 ? 320 : 20 + 10 * k) + " 1e308 0");
  }
  // The messages follow floating-point rules for the ratio of last to first frequency and its
  // logarithm. 320/0 is a division by zero and 0/0 is invalid. A ratio of 0 has an infinite
  // logarithm, which counts as division by zero, and a negative ratio has none, so it is invalid.
  // Equal ends span 0 octaves, which the point count cannot be divided by.
  const struct {
    const char* name;
    TextList lines;
    const char* message;
    std::int32_t points;
  } cases[] = {
      {"frequency beyond double", withLine("1e400 80 0"), OverflowMessage, 3},
      {"SPL beyond double", withLine("100 -1e400 0"), OverflowMessage, 3},
      {"phase beyond double", withLine("100 80 2e308"), OverflowMessage, 3},
      {"even on a line that yields no point", withLine("1e400 x"), OverflowMessage, 3},
      {"first frequency 0", withEnds("0 80 0", "320 80 0"), DivisionByZeroMessage, 10},
      {"first and last frequency 0", withEnds("0 80 0", "0 80 0"), InvalidOperationMessage, 10},
      {"last frequency 0", withEnds("20 80 0", "0 80 0"), DivisionByZeroMessage, 10},
      {"opposite signs", withEnds("-20 80 0", "320 80 0"), InvalidOperationMessage, 10},
      {"equal first and last", withEnds("100 80 0", "100 80 0"), DivisionByZeroMessage, 10},
      {"ten points over ten octaves", withEnds("10 80 0", "10240 80 0"), InvalidOperationMessage, 10},
      {"the same, descending", withEnds("10240 80 0", "10 80 0"), InvalidOperationMessage, 10},
      {"half-octave mean beyond double", loudPads, OverflowMessage, 10},
      {"moving sum beyond double", loudSums, OverflowMessage, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = NewSession();
    const CommandResult r = OpenLines(*session, c.lines);
    EXPECT_TRUE(r.Repaint);
    EXPECT_EQ(r.Error, std::string(c.message));
    EXPECT_EQ(r.ErrorKind, FaultKind::Arithmetic);
    EXPECT_EQ(session->Status(), 3);
    EXPECT_EQ(session->Current().Points().Size(), c.points);
    EXPECT_TRUE(session->StatsLines().empty());
    // The line lists stay whole even where reading stopped at a bad line: those rows have 6 lines
    // and only 3 points.
    EXPECT_EQ(session->Current().Parsed.LineCount(), static_cast<std::int32_t>(c.lines.size()));
    // Each of these inputs has a single header line, at index 0, so that is the one replaced by
    // the column header.
    EXPECT_EQ(session->MeasurementLines()[0], ColumnHeaderLine);
    EXPECT_EQ(session->MeasurementLines()[1].find(' '), std::string::npos);
    // No curve of a faulted smoothing reaches the plot.
    EXPECT_TRUE(session->Current().Reference.empty());
    EXPECT_FALSE(session->Current().Ready());
  }
}

TEST(Import, AFaultInThePadsStopsTheSmoothingAfterItsGeometry) {
  // Ten points over ten octaves: half an octave rounds to no point at all.
  TextList lines{"* h"};
  // Frequencies double from 10 to 2560 Hz and the last is 10240, so the ends are 1024 = 2^10
  // apart. Ten points over 10 octaves are 1 per octave, and the half point per half octave goes to
  // 0, not up to 1.
  for (int k = 0; k < 10; ++k) lines.push_back(std::to_string(k == 9 ? 10240 : 10 << k) + " " + std::to_string(60 + k) + " 0");
  const Analysis a = test::AnalysedLines(lines);
  ASSERT_TRUE(a.Failure);
  EXPECT_EQ(a.Failure->Kind, FaultKind::Arithmetic);
  EXPECT_EQ(a.Failure->Message, InvalidOperationMessage);
  ASSERT_EQ(a.Points().Size(), 10);
  EXPECT_TRUE(a.Reference.empty());
  EXPECT_TRUE(a.Windows.empty());
  // Repeats the steps one by one: the geometry comes out without a fault, which places the failure
  // in the pads.
  const OctaveGeometry g = OctaveGeometryOf(a.Points().Freq.front(), a.Points().Freq.back(), 10, '.');
  EXPECT_EQ(g.OctaveSpan, 10.0);
  EXPECT_EQ(g.PointsPerOctave, 1.0);
  EXPECT_EQ(g.HalfOctavePoints, 0);
  try {
    // A mean over no points is 0/0, hence an invalid operation and not a division by zero.
    EndPadsOf(a.Points().Spl, g.HalfOctavePoints);
    ADD_FAILURE() << "no fault";
  } catch (const ArithmeticFault& e) {
    EXPECT_EQ(e.What(), ArithmeticFault::Operation::InvalidOperation);
  }
}

TEST(Import, UnreadableFileLeavesEverythingEmpty) {
  ScratchDir dir;
  const std::string path = (dir.Path() / "gone.txt").string();
  auto session = NewSession();
  // A good import goes first so that there is something to clear. Otherwise the empty lists below
  // would prove nothing.
  ASSERT_FALSE(OpenLines(*session, Lines(ExportText(PointsInWindow(12)))).Error);
  ASSERT_FALSE(session->StatsLines().empty());
  const CommandResult r = session->Open(path);
  ASSERT_TRUE(r.Error);
  EXPECT_EQ(r.ErrorKind, FaultKind::File);
  EXPECT_NE(r.Error->find(path), std::string::npos) << *r.Error;
  EXPECT_EQ(session->Status(), 3);
  EXPECT_TRUE(session->MeasurementLines().empty());
  EXPECT_TRUE(session->RawLines().empty());
  EXPECT_TRUE(session->StatsLines().empty());
}

TEST(Import, LineEndsDoNotChangeTheResult) {
  ScratchDir dir;
  const auto points = PointsInWindow(15);
  // The same name each time: the report shows it.
  auto reference = NewSession();
  // Later passes overwrite this file, but the reference session already holds its lines and is not
  // opened again.
  reference->Open(dir.Write("m.txt", ExportText(points, " ", "\n")));
  ASSERT_EQ(reference->Status(), 0);
  for (const char* eol : {"\r\n", "\r"}) {
    // For the lone CR, eol[1] is the terminating NUL, so the index is valid and the test tells the
    // two apart.
    SCOPED_TRACE(eol[1] ? "CR LF" : "CR");
    auto session = NewSession();
    session->Open(dir.Write("m.txt", ExportText(points, " ", eol)));
    EXPECT_EQ(session->RawLines(), reference->RawLines());
    EXPECT_EQ(session->MeasurementLines(), reference->MeasurementLines());
    EXPECT_EQ(session->StatsLines(), reference->StatsLines());
    EXPECT_EQ(session->Current().Points().Size(), 15);
  }
}

TEST(Import, NulCutsBothLists) {
  ScratchDir dir;
  std::string text = ExportText(PointsInWindow(12));
  // The length of 8 takes in the NUL after the line end. The rest is a separate literal, because
  // \0 directly followed by 60 would be read as one octal escape.
  text += std::string("50 1 2\n\0", 8) + "60 1 2\n";
  auto session = NewSession();
  session->Open(dir.Write("holds-nul.txt", text));
  // The 12 points plus the one before the NUL; the 60 Hz line after it is gone from both lists.
  EXPECT_EQ(session->Current().Points().Size(), 13);
  EXPECT_EQ(session->RawLines().back(), "50 1 2");
  EXPECT_EQ(session->MeasurementLines().back(), "50\t1\t2");
  EXPECT_EQ(session->Current().Parsed.LineCount(), 3 + 13);
}

TEST(Import, ResetsTheLimits) {
  auto session = NewSession();
  const auto lines = Lines(ExportText(PointsInWindow(30)));
  OpenLines(*session, lines);
  // The 30 points are a factor of 10^(1/29) apart, so just two of them, numbers 21 and 22 counted
  // from 0, fall between 500 and 600 Hz.
  session->SetLimits(500, 600);
  ASSERT_EQ(session->Status(), 2);  // too few points between 500 and 600 Hz
  OpenLines(*session, lines);
  EXPECT_EQ(session->Status(), 0);
  // A new import goes back to 40 and 10000 Hz, and all 30 points lie inside those limits again.
  EXPECT_EQ(session->LowLimit(), 40);
  EXPECT_EQ(session->HighLimit(), 10000);
  EXPECT_EQ(session->Figures().Window.Count, 30);
}

TEST(Import, SavedReportReadsBackToTheSamePoints) {
  ScratchDir dir;
  std::vector<double> spl;
  for (int k = 0; k < 40; ++k) spl.push_back(80.0 + (k % 5) - 0.25 * (k % 3));
  const std::string path = dir.Write("left.txt", ExportText(PointsOf(LogSpaced(20, 20000, 40), spl), " ", "\n"));
  auto first = NewSession();
  first->Open(path);
  ASSERT_EQ(first->Status(), 0);

  std::string saved;
  // The expected file is built by hand: each report line behind a star, one line with a star
  // alone, then the raw lines. The stars make the reader take the report as header lines, so its
  // numbers cannot become points.
  for (const auto& line : first->StatsLines()) saved += "* " + line + "\r\n";
  saved += "* \r\n";
  for (const auto& line : first->RawLines()) saved += line + "\r\n";
  EXPECT_EQ(first->SavedFileBytes(), saved);
  // Saved under the same name, because the report shows the name and the two reports are compared
  // below.
  dir.Write("left.txt", saved);

  auto again = NewSession();
  again->Open(path);
  const Analysis& a = first->Current();
  const Analysis& b = again->Current();
  // The saved file has 20 report lines and the lone star line in front, which moves the first data
  // line down by 21.
  EXPECT_EQ(b.Parsed.FirstDataLine, a.Parsed.FirstDataLine + 21);
  EXPECT_EQ(b.Points().Size(), a.Points().Size());
  // Exact equality holds because the raw lines are saved as they were read, so no number is
  // rounded on the way.
  EXPECT_EQ(b.Points().Freq, a.Points().Freq);
  EXPECT_EQ(b.Points().Spl, a.Points().Spl);
  EXPECT_EQ(b.Points().Phase, a.Points().Phase);
  EXPECT_EQ(again->StatsLines(), first->StatsLines());
  EXPECT_EQ(again->MeasurementLines()[0], "* " + first->StatsLines()[0]);
}

}  // namespace
}  // namespace kelvaran
