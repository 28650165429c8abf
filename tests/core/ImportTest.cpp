#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "measure/read/Import.h"
#include "platform/Errors.h"
#include "measure/compute/Stats.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::ExportText;
using test::ImportLines;
using test::Lines;
using test::LogSpaced;
using test::NewMeasurement;
using test::PointsOf;
using test::ScratchDir;

// n points from 100 Hz to 1000 Hz (all inside the default window), SPL 70 + k/10.
std::vector<test::Point> PointsInWindow(int n) {
  std::vector<double> spl;
  for (int k = 0; k < n; ++k) spl.push_back(70.0 + k / 10.0);
  return PointsOf(LogSpaced(100.0, 1000.0, n), spl);
}

TEST(Import, EmptyTextEndsInStatusOne) {
  ScratchDir dir;
  // Not "nul.txt": Windows takes that name for its null device.
  const std::string files[] = {dir.Write("empty.txt", ""),
                               dir.Write("starts-with-nul.txt", std::string("\0* a\n1 2 3\n", 11))};
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    auto m = NewMeasurement();
    EXPECT_FALSE(ImportMeasurement(*m, file));
    EXPECT_EQ(m->Status, 1);
    EXPECT_EQ(m->StatsLines, (TextList{"Error Log", " ", EmptyFileLine}));
    EXPECT_EQ(m->LineCount, 0);
    EXPECT_TRUE(m->MeasurementLines.empty());
    EXPECT_TRUE(m->RawLines.empty());
    EXPECT_EQ(m->StatsFirst, -1);  // nothing was calculated
  }
}

TEST(Import, OnlyHeaderLinesEndInStatusTwoWithTheDisplayUntouched) {
  const TextList lines{"* Measurement data measured by REW V5.20.13", "* Freq(Hz) SPL(dB) Phase(degrees)", "20 * 30"};
  auto m = NewMeasurement();
  EXPECT_FALSE(ImportLines(*m, lines));
  EXPECT_EQ(m->Status, 2);
  EXPECT_EQ(m->FirstDataLine, -1);
  EXPECT_EQ(m->LineCount, 3);
  EXPECT_EQ(m->MeasurementLines, lines);
  EXPECT_EQ(m->RawLines, lines);
  EXPECT_EQ(m->StatsLines, (TextList{"Error Log", " ", TooFewPointsLine}));
}

TEST(Import, FirstDataLineColumnHeaderAndTabs) {
  const struct {
    const char* name;
    TextList lines;
    std::int32_t firstDataLine;
    TextList shown;
  } cases[] = {
      {"REW layout",
       {"* Measurement data", "* Note: a b", "* Freq(Hz) SPL(dB) Phase(degrees)", "20 74.5 -142.1", "* closing note"},
       3,
       {"* Measurement data", "* Note: a b", ColumnHeaderLine, "20\t74.5\t-142.1", "*\tclosing\tnote"}},
      {"data from line 0", {"20 74.5 -142.1", "21\t75 -140"}, 0, {"20\t74.5\t-142.1", "21\t75\t-140"}},
      {"blank line is the first data line",
       {"* a", "* Freq SPL", "", "20 74.5 -142.1"},
       2,
       {"* a", ColumnHeaderLine, "", "20\t74.5\t-142.1"}},
      {"star anywhere marks a header", {"REW * export", "note*", "x y"}, 2, {"REW * export", ColumnHeaderLine, "x\ty"}},
      {"single header line", {"*", "  two  spaces "}, 1, {ColumnHeaderLine, "\t\ttwo\t\tspaces\t"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = NewMeasurement();
    ImportLines(*m, c.lines);
    EXPECT_EQ(m->FirstDataLine, c.firstDataLine);
    EXPECT_EQ(m->LineCount, static_cast<std::int32_t>(c.lines.size()));
    EXPECT_EQ(m->MeasurementLines, c.shown);
    EXPECT_EQ(m->RawLines, c.lines);
  }
  EXPECT_EQ(std::string(ColumnHeaderLine).size(), 31u);
}

TEST(Import, SpacesAndTabsSeparateTheSameWay) {
  for (const char* line : {"20 74.5 -142.1", "20\t74.5\t-142.1", "20 74.5\t-142.1"}) {
    SCOPED_TRACE(line);
    auto m = NewMeasurement();
    ImportLines(*m, {"* h", line});
    ASSERT_EQ(m->PointCount, 1);
    EXPECT_EQ(m->Freq[0], 20.0);
    EXPECT_EQ(m->Spl[0], 74.5);
    EXPECT_DOUBLE_EQ(m->Phase[0], -142.1);
    EXPECT_EQ(m->MeasurementLines[1], "20\t74.5\t-142.1");
  }
}

struct Slot {
  double freq, spl, phase;
};

// Lines go through ParseDataLine in order; `slots` are the first entries of
// Freq/Spl/Phase afterwards, including the slot at PointCount.
TEST(ParseDataLine, FieldRules) {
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
    auto m = NewMeasurement();
    for (const auto& line : c.lines) ParseDataLine(*m, line);
    EXPECT_EQ(m->PointCount, c.points);
    for (std::size_t k = 0; k < c.slots.size(); ++k) {
      SCOPED_TRACE("slot " + std::to_string(k));
      EXPECT_EQ(m->Freq[k], c.slots[k].freq);
      EXPECT_EQ(m->Spl[k], c.slots[k].spl);
      EXPECT_EQ(m->Phase[k], c.slots[k].phase);
    }
  }
}

TEST(Import, TenPointsAreEnoughNineAreNot) {
  for (int n : {9, 10}) {
    SCOPED_TRACE(n);
    auto m = NewMeasurement();
    const bool repaint = ImportLines(*m, Lines(ExportText(PointsInWindow(n), " ")));
    EXPECT_EQ(m->PointCount, n);
    if (n == 9) {
      EXPECT_FALSE(repaint);
      EXPECT_EQ(m->Status, 2);
      EXPECT_EQ(m->StatsLines, (TextList{"Error Log", " ", TooFewPointsLine}));
      EXPECT_EQ(m->Freq[8], 1000.0);  // the points stay
      EXPECT_EQ(m->MeasurementLines[2], ColumnHeaderLine);
      EXPECT_EQ(m->MeasurementLines[3].find(' '), std::string::npos);
      EXPECT_EQ(m->SmoothSpl[0], 0.0);  // no smoothing ran
    } else {
      EXPECT_TRUE(repaint);
      EXPECT_EQ(m->Status, 0);
      EXPECT_EQ(m->StatsLines.size(), 20u);
    }
  }
}

TEST(Import, DecimalSeparatorDecidesWhichFilesHavePoints) {
  const std::string fullStops = ExportText(PointsInWindow(12));
  std::string commas = fullStops;
  for (auto& c : commas) {
    if (c == '.') c = ',';
  }
  const struct {
    const char* name;
    char sep;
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
    auto m = NewMeasurement(c.sep);
    ImportLines(*m, Lines(c.text));
    EXPECT_EQ(m->PointCount, c.points);
    EXPECT_EQ(m->Status, c.points ? 0 : 2);
    if (c.points) {
      EXPECT_DOUBLE_EQ(m->Spl[11], 71.1);
      EXPECT_EQ(m->StatsLines[9], std::string("Mean SPL using 12 measurements = 70") + c.sep + "55 dB");
    }
  }
}

TEST(Import, MostPointsThatFit) {
  const auto full = PointsOf(LogSpaced(20.0, 20000.0, MaxPoints), std::vector<double>(MaxPoints, 75.0));
  auto m = NewMeasurement();
  EXPECT_TRUE(ImportLines(*m, Lines(ExportText(full) + "x y z\n* end\n")));
  EXPECT_EQ(m->PointCount, MaxPoints);
  EXPECT_EQ(m->Status, 0);
}

TEST(Import, OneMorePointThanFitsStopsTheImport) {
  auto points = PointsOf(LogSpaced(20.0, 20000.0, MaxPoints), std::vector<double>(MaxPoints, 75.0));
  points.push_back({30000.0, 12345.0, 54321.0});
  auto m = NewMeasurement();
  try {
    ImportLines(*m, Lines(ExportText(points)));
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("2001"), std::string::npos) << message;
    EXPECT_NE(message.find("1/48 octave"), std::string::npos) << message;
  }
  EXPECT_EQ(m->Status, 3);
  EXPECT_EQ(m->PointCount, MaxPoints);
  EXPECT_TRUE(m->StatsLines.empty());
  // Nothing of the extra point landed anywhere.
  EXPECT_EQ(m->Freq[MaxPoints - 1], 20000.0);
  EXPECT_EQ(m->Spl[0], 75.0);
  EXPECT_EQ(m->Phase[0], 0.0);
  EXPECT_EQ(m->AbsDev[0], 0.0);
}

TEST(Import, ArithmeticFaults) {
  // Nine ordinary points between the first and the last line.
  auto withEnds = [](const std::string& first, const std::string& last) {
    TextList lines{"* Freq(Hz) SPL(dB) Phase(degrees)", first};
    for (int k = 1; k <= 8; ++k) lines.push_back(std::to_string(20 * (k + 1)) + " 80 0");
    lines.push_back(last);
    return lines;
  };
  auto withLine = [](const std::string& bad) {
    return TextList{"* h", "20 80 0", "40 80 0", "80 80 0", bad, "160 80 0"};
  };
  // 1e308 everywhere: two points per half octave overflow the end means,
  // one point per half octave overflows the first moving sum.
  TextList loudPads{"* h"};
  TextList loudSums{"* h"};
  for (int k = 0; k < 10; ++k) {
    loudPads.push_back(std::to_string(k == 9 ? 400 : 100 + 10 * k) + " 1e308 0");
    loudSums.push_back(std::to_string(k == 9 ? 320 : 20 + 10 * k) + " 1e308 0");
  }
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
    auto m = NewMeasurement();
    try {
      ImportLines(*m, c.lines);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(m->Status, 3);
    EXPECT_EQ(m->PointCount, c.points);
    EXPECT_TRUE(m->StatsLines.empty());
    EXPECT_EQ(m->LineCount, static_cast<std::int32_t>(c.lines.size()));
    EXPECT_EQ(m->MeasurementLines[0], ColumnHeaderLine);
    EXPECT_EQ(m->MeasurementLines[1].find(' '), std::string::npos);
    for (int k = 0; k < m->PointCount; ++k) ASSERT_TRUE(std::isfinite(m->SmoothSpl[k])) << k;
  }
}

TEST(Import, FaultLeavesTheSmoothingAsFarAsItGot) {
  // Ten points over ten octaves: half an octave rounds to no point at all.
  TextList lines{"* h"};
  for (int k = 0; k < 10; ++k) lines.push_back(std::to_string(k == 9 ? 10240 : 10 << k) + " " + std::to_string(60 + k) + " 0");
  auto m = NewMeasurement();
  EXPECT_THROW(ImportLines(*m, lines), Error);
  EXPECT_EQ(m->OctaveSpan, 10.0);
  EXPECT_EQ(m->PointsPerOctave, 1.0);
  EXPECT_EQ(m->HalfOctavePoints, 0);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(m->SmoothSpl[k], 60.0 + k) << k;  // copied, not yet averaged
}

TEST(Import, UnreadableFileLeavesEverythingEmpty) {
  ScratchDir dir;
  const std::string path = (dir.Path() / "gone.txt").string();
  auto m = NewMeasurement();
  m->MeasurementLines = {"old"};
  m->StatsLines = {"old report"};
  try {
    ImportMeasurement(*m, path);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  EXPECT_EQ(m->Status, 3);
  EXPECT_TRUE(m->MeasurementLines.empty());
  EXPECT_TRUE(m->RawLines.empty());
  EXPECT_TRUE(m->StatsLines.empty());
}

TEST(Import, LineEndsDoNotChangeTheResult) {
  ScratchDir dir;
  const auto points = PointsInWindow(15);
  auto reference = NewMeasurement();
  ImportMeasurement(*reference, dir.Write("lf.txt", ExportText(points, " ", "\n")));
  ASSERT_EQ(reference->Status, 0);
  for (const char* eol : {"\r\n", "\r"}) {
    SCOPED_TRACE(eol[1] ? "CR LF" : "CR");
    auto m = NewMeasurement();
    ImportMeasurement(*m, dir.Write("m.txt", ExportText(points, " ", eol)));
    EXPECT_EQ(m->RawLines, reference->RawLines);
    EXPECT_EQ(m->MeasurementLines, reference->MeasurementLines);
    EXPECT_EQ(m->StatsLines, reference->StatsLines);
    EXPECT_EQ(m->PointCount, 15);
  }
}

TEST(Import, NulCutsBothLists) {
  ScratchDir dir;
  std::string text = ExportText(PointsInWindow(12));
  text += std::string("50 1 2\n\0", 8) + "60 1 2\n";
  auto m = NewMeasurement();
  ImportMeasurement(*m, dir.Write("holds-nul.txt", text));
  EXPECT_EQ(m->PointCount, 13);
  EXPECT_EQ(m->RawLines.back(), "50 1 2");
  EXPECT_EQ(m->MeasurementLines.back(), "50\t1\t2");
  EXPECT_EQ(m->LineCount, 3 + 13);
}

TEST(Import, ResetsTheLimits) {
  auto m = NewMeasurement();
  const auto lines = Lines(ExportText(PointsInWindow(30)));
  ImportLines(*m, lines);
  m->LowFreqLimit = 500;
  m->HighFreqLimit = 600;
  CalculateStats(*m);
  ASSERT_EQ(m->Status, 2);  // too few points between 500 and 600 Hz
  ImportLines(*m, lines);
  EXPECT_EQ(m->Status, 0);
  EXPECT_EQ(m->LowFreqLimit, 40);
  EXPECT_EQ(m->HighFreqLimit, 10000);
  EXPECT_EQ(m->StatsCount, 30);
}

TEST(Import, SavedReportReadsBackToTheSamePoints) {
  ScratchDir dir;
  std::vector<double> spl;
  for (int k = 0; k < 40; ++k) spl.push_back(80.0 + (k % 5) - 0.25 * (k % 3));
  const std::string path = dir.Write("left.txt", ExportText(PointsOf(LogSpaced(20, 20000, 40), spl), " ", "\n"));
  auto first = NewMeasurement();
  first->MeasurementFileName = path;
  ImportMeasurement(*first, path);
  ASSERT_EQ(first->Status, 0);

  std::string saved;
  for (const auto& line : first->StatsLines) saved += "* " + line + "\r\n";
  saved += "* \r\n";
  for (const auto& line : first->RawLines) saved += line + "\r\n";
  dir.Write("left.txt", saved);

  auto again = NewMeasurement();
  again->MeasurementFileName = path;
  ImportMeasurement(*again, path);
  EXPECT_EQ(again->FirstDataLine, first->FirstDataLine + 21);
  EXPECT_EQ(again->PointCount, first->PointCount);
  EXPECT_EQ(again->Freq, first->Freq);
  EXPECT_EQ(again->Spl, first->Spl);
  EXPECT_EQ(again->Phase, first->Phase);
  EXPECT_EQ(again->StatsLines, first->StatsLines);
  EXPECT_EQ(again->MeasurementLines[0], "* " + first->StatsLines[0]);
}

}  // namespace
}  // namespace kelvaran
