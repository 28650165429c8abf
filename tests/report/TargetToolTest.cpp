// kelvaran-report --target: a block after the text report, a target object
// in JSON, columns in CSV and Markdown; the report itself stays as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "BatchSupport.h"
#include "batch/MeasurementCurve.h"
#include "measure/compute/Target.h"
#include "measure/numbers/NumberText.h"
#include "ReportToolRun.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::RunReportTool;

// 120 points, 20 Hz to 20 kHz: 80 dB plus `slope` dB per octave from 1 kHz.
std::string Export(double slope) {
  // With slope -1 the level falls from 85.64 dB at 20 Hz, where log2(0.02) is -5.64, through 80 dB
  // at 1 kHz to 75.68 dB at 20 kHz.
  std::vector<test::Point> points;
  for (double f : test::LogSpaced(20, 20000, 120)) points.push_back({f, 80 + slope * std::log2(f / 1000), 0});
  return test::ExportText(points);
}

// GoogleTest builds a new fixture for each test, so each one has its own scratch directory and its
// own copy of the tilted export.
class TargetTool : public ::testing::Test {
 protected:
  void SetUp() override { tilted = dir.Write("tilted.txt", Export(-1)); }
  test::ScratchDir dir;
  std::string tilted;
};

TEST_F(TargetTool, TextAddsABlockAfterTheUnchangedReport) {
  // The run without --target gives the text that the second run must begin with.
  const auto plain = RunReportTool({tilted});
  const auto run = RunReportTool({"--target", "flat", "--align", "at:1000", tilted});
  EXPECT_EQ(run.exitCode, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // has to stop the test on failure, because the substr at plain.out.size() below throws if the
  // output is shorter.
  ASSERT_EQ(run.out.rfind(plain.out, 0), 0u);
  // 80 dB at 1 kHz, -1 dB per octave against flat over the 40-10000 Hz window
  const Curve c = ReadMeasurementCurve(tilted, false, '.').curve.value();
  // Index of the first point at or above 40 Hz. The loop has no end check and relies on the export
  // reaching 20 kHz; here it stops at point 12, 40.138 Hz.
  std::size_t first = 0;
  while (c.Freq[first] < 40) ++first;
  // The last point at or below 10 kHz, here point 107 at 9965.727 Hz. Looking one point ahead
  // keeps the index on a point inside the window.
  std::size_t last = first;
  while (last + 1 < c.Freq.size() && c.Freq[last + 1] <= 10000) ++last;
  // The library is asked for the same comparison directly, so the printed figures can be checked
  // against computed ones. The window is passed as a start index and a count, both ends included:
  // 107 - 12 + 1 = 96 points.
  const TargetDeviation d = CompareWithTarget(c, *ParseBuiltInTarget("flat").target, *ParseTargetAlignment("at:1000"),
                                              first, last - first + 1);
  EXPECT_NEAR(d.errorSlopeDbPerOctave, -1.0, 1e-3);
  const std::string block = run.out.substr(plain.out.size());
  // Only the start of the offset is matched, so further digits after 80 are accepted.
  EXPECT_EQ(block.rfind("Target: flat\n     Alignment: equal at 1000 Hz\n     Offset = 80", 0), 0u) << block;
  EXPECT_NE(block.find("     Error Slope = -1"), std::string::npos) << block;
  // maxBelowDb is negative and the minus sign is already in the literal, so the value is negated
  // before formatting; otherwise two signs would appear.
  EXPECT_NE(block.find("     Max Error Above / Below = +" + FormatReportNumber(d.maxAboveDb, '.') + " / -" +
                                FormatReportNumber(-d.maxBelowDb, '.') + " dB\n"), std::string::npos)
      << block;
}

TEST_F(TargetTool, AHouseCurveFileAndItsInterpolation) {
  // -1 dB per octave written at two points only: log interpolation is exact
  const std::string house = dir.Write("house.txt", "* in-room\r\n10, 6.643856\r\n  20000\t-4.321928\r\n");
  // Both file points lie on the line that is 0 dB at 1 kHz: -log2(10/1000) = 6.643856 and
  // -log2(20) = -4.321928. Interpolated linearly in Hz, the target at 1 kHz would be about 6.1 dB
  // instead of 0, so the two modes must give clearly different errors.
  for (const char* mode : {"log", "linear"}) {
    const auto run = RunReportTool({"--format", "csv", "--target", house, "--target-interpolation", mode, tilted});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = test::ReadCsv(run.out);
    ASSERT_EQ(rows.size(), 2u);
    const auto& head = rows[0];
    const auto col = [&](const std::string& name) {
      return static_cast<std::size_t>(std::find(head.begin(), head.end(), name) - head.begin());
    };
    ASSERT_EQ(head.back(), "target_error_slope_db_per_octave");
    EXPECT_EQ(rows[1][col("target_name")], house);
    const double rms = std::stod(rows[1][col("target_rms_error_db")]);
    // The log target has the measurement's own shape, and the default mean alignment takes out the
    // 80 dB between them, leaving almost no error. The linear one bends away by more than any
    // offset can remove.
    if (std::string(mode) == "log") EXPECT_LT(rms, 0.001);
    else EXPECT_GT(rms, 1.0);
  }
  const std::string broken = dir.Write("broken.txt", "20 1\n10 2\n");
  const auto run = RunReportTool({"--target", broken, tilted});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--target " + broken + ": " + broken + ", line 2: the frequency 10 Hz does not rise"),
            std::string::npos) << run.err;

  // A house curve beyond the window: said in the block, as an alignment
  // frequency outside the measurement is, and no figures.
  const std::string beyond = dir.Write("beyond.txt", "30000 0\n40000 -3\n");
  // Unlike the malformed file, a readable house curve that misses the window is no usage error:
  // the run succeeds and explains itself in the block.
  const auto outside = RunReportTool({"--target", beyond, tilted});
  EXPECT_EQ(outside.exitCode, 0);
  // The window is quoted by the measurement's first and last points inside 40-10000 Hz, not by
  // those limits.
  const std::string said = "The target does not cover the window (40.138-9965.727 Hz): its house curve runs from 30000 to 40000 Hz.";
  EXPECT_NE(outside.out.find("Target: " + beyond + "\n     Alignment: mean error 0 over 100-10000 Hz\n     " + said + "\n"),
            std::string::npos) << outside.out;
  EXPECT_EQ(outside.out.find("RMS Error"), std::string::npos);
  // JSON carries the same sentence under "error", and the figure is null.
  const auto json = nlohmann::json::parse(RunReportTool({"--format", "json", "--target", beyond, tilted}).out);
  const auto& target = json["files"][0]["bands"][0]["target"];
  EXPECT_EQ(target["error"], said);
  EXPECT_TRUE(target["rms_error_db"].is_null());
}

TEST_F(TargetTool, MarkdownAndJsonCarryTheTarget) {
  // The target has the measurement's own slope, so what remains as offset is the 80 dB level. The
  // smoothing is told in the note column.
  const auto md = RunReportTool({"--format", "markdown", "--target", "tilt:-1", "--smooth", "1/3", tilted});
  EXPECT_NE(md.out.find("| Note | Target | Target offset (dB) |"), std::string::npos);
  EXPECT_NE(md.out.find("| tilt:-1, measurement smoothed 1/3 octave, power average | 80"), std::string::npos) << md.out;
  // The raw text is searched instead of parsed JSON, which also pins the order of the keys and the
  // way numbers are written, such as 100.0.
  const auto json = RunReportTool({"--format", "json", "--target", "tilt:-1", "--band-table", "1", tilted});
  for (const char* key : {"\"target\":{\"name\":\"tilt:-1\",\"alignment\":\"mean error 0 over 100-10000 Hz\"",
                          "\"within_3db_pct\":100.0", "\"bands\":[{\"centre_hz\":62.5"})
    EXPECT_NE(json.out.find(key), std::string::npos) << key << "\n" << json.out;
}

// The tables sign the extremes as the text writes them: "+x / -y", x never
// below 0 and -y never above it.
TEST_F(TargetTool, TablesSignTheExtremesAsTheTextDoes) {
  // Against flat, equal at 1 kHz: errors of +4.6 dB at 40 Hz to -3.3 dB at 10 kHz.
  const std::vector<std::string> args = {"--target", "flat", "--align", "at:1000", tilted};
  // Puts the format before the shared arguments, so text, CSV and JSON describe the same
  // comparison.
  auto with = [&](const char* format) {
    std::vector<std::string> a = {"--format", format};
    a.insert(a.end(), args.begin(), args.end());
    return RunReportTool(a);
  };
  const auto text = RunReportTool(args);
  const std::string line = text.out.substr(text.out.find("     Max Error Above / Below = +"));
  const auto csv = test::ReadCsv(with("csv").out);
  ASSERT_EQ(csv.size(), 2u);
  auto col = [&](const std::string& name) {
    return csv[1][static_cast<std::size_t>(std::find(csv[0].begin(), csv[0].end(), name) - csv[0].begin())];
  };
  // The table's lower extreme is already negative, so the expected line below joins it after " / "
  // with no minus sign of its own.
  const double above = test::Number(col("target_max_above_db")), below = test::Number(col("target_max_below_db"));
  EXPECT_GT(above, 0);
  EXPECT_LT(below, 0);
  EXPECT_EQ(line.substr(0, line.find('\n')), "     Max Error Above / Below = +" + FormatReportNumber(above, '.') + " / " +
                                                 FormatReportNumber(below, '.') + " dB");
  const auto json = nlohmann::json::parse(with("json").out);
  const auto& target = json["files"][0]["bands"][0]["target"];
  // Exact equality is meant: CSV and JSON must both read back to the same double.
  EXPECT_EQ(target["max_above_db"].get<double>(), above);
  EXPECT_EQ(target["max_below_db"].get<double>(), below);

  // A curve of one level: its mean lies a rounding error below every point.
  // The report's line keeps what saved reports hold; the tables give 0 for
  // the side that would take the wrong sign.
  if (!test::HaveSamples()) GTEST_SKIP() << "no shared samples";
  // Without the samples only the checks from here on are skipped; those above have already run.
  const std::string flat = (test::SamplesDir() / "excess-phase-flat-spl-96ppo-space-v5.20.14.txt").string();
  // The smallest deviation is itself +1.5613E-16 here. The line writes a minus sign and then the
  // negated value, hence the double minus.
  const auto report = RunReportTool({"--decimal-separator", ".", flat});
  EXPECT_NE(report.out.find("\nMax/Min Deviation (from Mean SPL) = +1.5613E-16 / --1.5613E-16 dB\n"), std::string::npos)
      << report.out;
  const auto flatCsv = test::ReadCsv(RunReportTool({"--format", "csv", flat}).out);
  ASSERT_EQ(flatCsv.size(), 2u);
  const auto flatJson = nlohmann::json::parse(RunReportTool({"--format", "json", flat}).out);
  const auto& flatness = flatJson["files"][0]["bands"][0]["flatness"];
  const auto at = [&](const char* name) {
    return static_cast<std::size_t>(std::find(flatCsv[0].begin(), flatCsv[0].end(), name) - flatCsv[0].begin());
  };
  // Zero passes both this check and the one for the minimum, so a side replaced by 0 is accepted
  // in either table.
  for (const double max : {test::Number(flatCsv[1][at("max_deviation_db")]), flatness["max_deviation_db"].get<double>()})
    EXPECT_GE(max, 0);
  for (const double min : {test::Number(flatCsv[1][at("min_deviation_db")]), flatness["min_deviation_db"].get<double>()})
    EXPECT_LE(min, 0);
}

TEST_F(TargetTool, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--align", "none"}, "--align and --target-interpolation go with --target"},
      {{"--target", "flat", "--align", "middle"}, "--align takes mean, mean:LO-HI, at:F or none"},
      {{"--target", "tilt:x"}, "--target tilt:x: tilt needs S[@F]"},
      {{"--target", "flat", "--target-interpolation", "linear"}, "applies to a house-curve file"},
      {{"--target", "flat", "--target-interpolation", "cubic"}, "takes log or linear"},
      {{"--target", "missing-house.txt"}, "--target missing-house.txt: Cannot open file"},
      {{"--target", "flat", "--export-curve", "x.txt"}, "does not go with --average or --export-curve"},
  };
  // The valid measurement goes last in each case, so the refusal must come from the options before
  // it. Each message is a fragment to be found anywhere in the error output.
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(tilted);
    const auto run = RunReportTool(args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kelvaran
