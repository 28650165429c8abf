// kelvaran-report's curve modes as a user runs them: --average and
// --export-curve write REW exports that open again with the points expected.

#include <gtest/gtest.h>

#include <cmath>

#include "batch/MeasurementCurve.h"
#include "measure/numbers/CurveText.h"
#include "measure/compute/Smoothing.h"
#include "ReportToolRun.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::RunReportTool;

// 60 points from 20 Hz to 20 kHz at `db` (or db + ripple), phase 30 degrees.
std::string Export(double db, double ripple = 0.0, int n = 60, double last = 20000) {
  // The ripple term is a sine in radians of the point index, so it wiggles from point to point,
  // and with ripple 0 the curve is flat. A flat curve lets the tests below predict averages and
  // smoothing by hand.
  std::vector<test::Point> points;
  const auto freqs = test::LogSpaced(20, last, n);
  for (int k = 0; k < n; ++k) points.push_back({freqs[k], db + ripple * std::sin(k * 0.9), 30.0});
  return test::ExportText(points);
}

// Reads a written curve back through the project's own reader. A failed read is recorded as a test
// failure but does not stop the caller, which then gets an empty Curve, so a caller that indexes
// or loops over the result should check its size first.
Curve ReadBack(const std::string& path) {
  const CurveReading reading = ReadMeasurementCurve(path, false, '.');
  EXPECT_TRUE(reading.curve) << reading.error;
  return reading.curve.value_or(Curve{});
}

// googletest builds a new fixture for each TEST_F, so each test has its own scratch folder and
// cannot see another test's output. Within one test every call of Out() with the same name gives
// the same path.
class CurveTool : public ::testing::Test {
 protected:
  // Only builds the path and creates nothing, which lets the failure test use it to name files
  // that do not exist.
  std::string Out(const std::string& name = "out.txt") const { return (dir.Path() / name).string(); }
  test::ScratchDir dir;
};

// Two flat curves at +3 and -3 dB tell the three methods apart. Mean power is (1.9953 + 0.5012) /
// 2 = 1.2482, or 0.963 dB; the mean level is 0 dB; the mean of the magnitudes 1.4125 and 0.7079 at
// equal phase is 1.0602, or 0.508 dB.
TEST_F(CurveTool, AveragesOfPlusAndMinusThreeDb) {
  const std::string up = dir.Write("up.txt", Export(3)), down = dir.Write("down.txt", Export(-3));
  const struct {
    const char* method;
    double db;
    const char* header;
  } cases[] = {{"rms", 0.963, "* Method: RMS (mean power)"},
               {"db", 0.0, "* Method: dB (mean level)"},
               {"vector", 0.508, "* Method: vector (complex mean of magnitude and phase)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // All cases write to the same Out(), so the second and third runs must also replace a file
    // that is already there.
    const auto run = RunReportTool({"--average", c.method, "-o", Out(), up, down});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const std::string bytes = test::ReadBytes(Out());
    // rfind with position 0 can match only at the very start, so this asks whether the file begins
    // with the text.
    EXPECT_EQ(bytes.rfind("* Average of 2 measurements", 0), 0u);
    EXPECT_NE(bytes.find("* Source: " + up + ", " + down + "\n"), std::string::npos);
    EXPECT_NE(bytes.find(c.header), std::string::npos);
    const Curve back = ReadBack(Out());
    // Stops the test on a wrong size, since the loop below would pass without checking anything on
    // an empty curve and front() needs an element.
    ASSERT_EQ(back.Freq.size(), 60u);
    // Exact equality holds because the file's decimal text must parse to the same double as the
    // three-decimal literal in the table.
    for (double db : back.Spl) EXPECT_EQ(db, c.db);
    // Both inputs have phase 30, so their complex mean keeps 30. The other two methods average
    // levels alone and write 0.
    EXPECT_EQ(back.Phase->front(), std::string(c.method) == "vector" ? 30.0 : 0.0);
  }
}

TEST_F(CurveTool, AlignmentGridsAndSmoothingAreSaidInTheHeader) {
  // The second file has 45 points up to 5 kHz against 60 up to 20 kHz, so the grids differ and one
  // must be interpolated onto the other.
  const std::string loud = dir.Write("loud.txt", Export(80)), quiet = dir.Write("quiet.txt", Export(70, 0, 45, 5000));
  const auto run = RunReportTool({"--average", "db", "--align-band", "100-1000", "--smooth", "1/3", "-o", Out(), loud, quiet});
  EXPECT_EQ(run.exitCode, 0);
  // The whole of stderr is compared, so an extra note fails the test as surely as a missing one.
  EXPECT_EQ(run.err, "kelvaran-report: note: " + quiet + " lies on other frequencies than " + loud +
                         " and was interpolated onto them (straight in log frequency).\n");
  const std::string bytes = test::ReadBytes(Out());
  for (const char* line : {"* Level alignment: each shifted to the first's mean level over 100-1000 Hz (offsets 0, +10 dB)\n",
                           "* Smoothing: 1/3 octave, power average, applied to each input before averaging\n",
                           "* Note: "}) {
    EXPECT_NE(bytes.find(line), std::string::npos) << line;
  }
  const Curve back = ReadBack(Out());
  EXPECT_LE(back.Freq.back(), 5000.0);  // the range both share
  // Flat inputs stay flat when smoothed, and 70 dB shifted by the +10 dB offset meets 80 dB, so
  // the mean is 80 at every point.
  for (double db : back.Spl) EXPECT_NEAR(db, 80.0, 1e-9);
}

// The header says what was done: one measurement in the singular, and an
// alignment band cut to the range the files share, with a note.
TEST_F(CurveTool, TheHeaderNamesWhatWasAveraged) {
  const std::string low = dir.Write("low.txt", Export(80)), high = dir.Write("high.txt", Export(70, 0, 60, 5000));
  const auto one = RunReportTool({"--average", "rms", "-o", Out(), low});
  EXPECT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(test::ReadBytes(Out()).rfind("* Average of 1 measurement, by kelvaran-report ", 0), 0u);

  const auto cut = RunReportTool({"--average", "db", "--align-band", "200-8000", "-o", Out(), low, high});
  EXPECT_EQ(cut.exitCode, 0) << cut.err;
  // Taken from the output because the result lies on the first file's grid, where 5000 Hz itself
  // need not be a point.
  const std::string top = HzText(ReadBack(Out()).Freq.back());  // the first's last point up to 5 kHz
  const std::string note = "the alignment band 200-8000 Hz reaches beyond the range all the measurements share, so "
                           "the levels were aligned over 200-" + top + " Hz";
  // The note text is shared, but its ending is not: stderr closes it with a full stop, the header
  // line below with a bare newline.
  EXPECT_NE(cut.err.find("kelvaran-report: note: " + note + ".\n"), std::string::npos) << cut.err;
  const std::string bytes = test::ReadBytes(Out());
  // The first line is matched only up to the opening bracket, which leaves the offsets unchecked
  // here.
  for (const std::string& line : {"* Level alignment: each shifted to the first's mean level over 200-" + top + " Hz (",
                                  "* Note: " + note + "\n"})
    EXPECT_NE(bytes.find(line), std::string::npos) << line << "\n" << bytes.substr(0, 800);
}

TEST_F(CurveTool, ExportCurveWritesTheSmoothedCurve) {
  const std::string ripple = dir.Write("ripple.txt", Export(75, 4));
  // The expected curve is computed from the same file the tool reads, so both start from levels
  // already rounded by the text.
  const Curve original = ReadBack(ripple);
  // psy's own default may be named: the same curve as without a domain.
  const struct {
    const char* kind;
    const char* domain;  // nullptr: none given
  } cases[] = {{"1/3", "power"}, {"1/3", "db"}, {"psy", nullptr}, {"psy", "cubic"}};
  for (const auto& c : cases) {
    const std::string domain = std::string(c.kind) + " " + (c.domain ? c.domain : "(no domain)");
    SCOPED_TRACE(domain);
    std::vector<std::string> args = {"--smooth", c.kind, "--export-curve", Out(), ripple};
    // Position 2 is just after "--smooth KIND", so the options become --smooth 1/3 --smooth-domain
    // db --export-curve and so on.
    if (c.domain) args.insert(args.begin() + 2, {"--smooth-domain", c.domain});
    const auto run = RunReportTool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    SmoothingChoice choice = *ParseSmoothing(c.kind);
    // For psy the parsed choice is left as it is, so naming cubic is held to the same expected
    // curve and header as naming nothing.
    if (c.domain && std::string(c.kind) != "psy") choice.domain = *ParseSmoothingDomain(c.domain);
    const Curve expected = Smooth(original, choice), back = ReadBack(Out());
    EXPECT_NE(test::ReadBytes(Out()).find("* Smoothing: " + SmoothingName(choice) + "; levels only, phase as measured\n"),
              std::string::npos);
    ASSERT_EQ(back.Freq.size(), expected.Freq.size());
    // Half a unit in the third decimal, the most that rounding a level to three decimals can move
    // it.
    for (std::size_t i = 0; i < back.Spl.size(); ++i) EXPECT_NEAR(back.Spl[i], expected.Spl[i], 5e-4) << domain << i;
    EXPECT_EQ(back.Phase, original.Phase);
  }
}

TEST_F(CurveTool, WhatCannotBeDoneIsSaid) {
  const std::string a = dir.Write("a.txt", Export(80)), twoCol = dir.Write("two.txt", "20 80\n30 81\n40 82\n50 80\n");
  const std::string high = dir.Write("high.txt", test::ExportText({{30000, 1}, {40000, 2}}));
  // The exit codes fall into three groups: 2 for options that are wrong or do not go together, 3
  // for inputs that cannot be used as asked, and 4 for an output that cannot be written. Messages
  // are matched as substrings, so a case gives just the telling part.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } cases[] = {
      {{"--average", "mean", "-o", Out(), a}, 2, "--average takes rms, db or vector, not \"mean\""},
      {{"--average", "rms", a}, 2, "--average needs -o OUT.txt"},
      {{"-o", Out(), a}, 2, "-o goes with --average"},
      {{"--align-at", "100", "--export-curve", Out(), a}, 2, "--align-band and --align-at go with --average"},
      {{"--average", "rms", "--align-band", "2000-200", "-o", Out(), a}, 2, "--align-band needs LO-HI"},
      {{"--average", "rms", "--align-band", "1-2", "--align-at", "5", "-o", Out(), a}, 2, "not both"},
      {{"--smooth", "1/5", "--export-curve", Out(), a}, 2, "--smooth takes 1/1, 1/2"},
      {{"--smooth", "1/3", a}, 2, "--smooth goes with --average, --export-curve or --target"},
      {{"--smooth-domain", "db", "--export-curve", Out(), a}, 2, "--smooth-domain goes with --smooth"},
      {{"--smooth", "psy", "--smooth-domain", "db", "--export-curve", Out(), a}, 2,
       "--smooth psy takes the cubic mean, its default, not the db one"},
      {{"--smooth", "psy", "--smooth-domain", "power", "--export-curve", Out(), a}, 2, "not the power one"},
      {{"--smooth", "1/3", "--smooth-domain", "cubic", "--export-curve", Out(), a}, 2, "the mean of --smooth psy alone"},
      {{"--smooth", "1/3", "--smooth-domain", "rms", "--export-curve", Out(), a}, 2, "power, amplitude, db or (with psy) cubic"},
      {{"--format", "json", "--export-curve", Out(), a}, 2, "--format belongs to the report"},
      {{"--export-curve", Out(), a, a}, 3, "--export-curve writes one file's curve, and 2 were given"},
      {{"--average", "vector", "--lenient", "-o", Out(), a, twoCol}, 3, twoCol + " has no phase column"},
      {{"--average", "rms", "-o", Out(), a, high}, 3, "cannot average: the measurements share no frequency range"},
      {{"--average", "rms", "-o", Out(), a, Out("missing.txt")}, 3, "missing.txt"},
      {{"--average", "rms", "-o", Out("no/such/folder.txt"), a}, 4, "no/such/folder.txt"},
  };
  for (const auto& c : cases) {
    const auto run = RunReportTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // No case may leave an output file behind. The folder is shared by all the cases, so a file
    // left by one would fail the later ones too.
    EXPECT_FALSE(std::filesystem::exists(Out())) << c.message;
  }
}

}  // namespace
}  // namespace kelvaran
