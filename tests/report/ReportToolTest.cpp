// kelvaran-report as a user runs it: arguments, output bytes, exit status.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "session/Session.h"
#include "ReportToolRun.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

using test::ExportText;
using test::LogSpaced;
using test::PointsOf;
using test::RunReportTool;
using test::ScratchDir;

// Ends the last line with a newline too, so comparing with the tool's output also checks that the
// output ends in exactly one. An empty list gives empty text.
std::string Joined(const TextList& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

class ReportTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<double> spl;
    for (int k = 0; k < 60; ++k) spl.push_back(80.0 + 3.0 * std::sin(k * 0.5) + 0.125 * (k % 4));
    good = dir.Write("left speaker.txt", ExportText(PointsOf(LogSpaced(20, 20000, 60), spl), " "));
  }

  // What the library itself reports for `path` with these limits.
  TextList LibraryReport(const std::string& path, std::int32_t low = 40, std::int32_t high = 10000) {
    MeasurementSession session;
    // The separator is set before the file is opened, to the full stop that the tool also reads
    // under LC_ALL=C. A new session for each call keeps the limits of one call out of the next.
    session.OverrideDecimalSeparator('.');
    session.Open(path);
    // With 40 and 10000 the session is left at its own default window, so a run without limits is
    // compared with the library's defaults, not with limits set by the test.
    if (low != 40 || high != 10000) session.SetLimits(low, high);
    return session.StatsLines();
  }

  ScratchDir dir;
  std::string good;
};

TEST_F(ReportTool, PrintsTheReport) {
  const auto run = RunReportTool({good});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  const TextList report = LibraryReport(good);
  ASSERT_EQ(report.size(), 20u);
  EXPECT_EQ(run.out, Joined(report));
  EXPECT_EQ(report[0], "REW Exported Measurement Filename = left speaker.txt");
}

TEST_F(ReportTool, LimitsMoveTheWindow) {
  const auto run = RunReportTool({"--low", "200", "--high", "2000", good});
  EXPECT_EQ(run.exitCode, 0);
  const TextList report = LibraryReport(good, 200, 2000);
  EXPECT_EQ(run.out, Joined(report));
  // Guards the comparison above: if both sides ignored the limits, they would still agree.
  EXPECT_NE(report, LibraryReport(good));
  EXPECT_EQ(RunReportTool({good, "--high", "2000", "--low", "200"}).out, run.out);  // any order
}

TEST_F(ReportTool, TooNarrowLimitsPrintTheErrorLogAloneAndTheCountOnStderr) {
  // The 60 points are about 12.4 percent apart: k = 6 is the first above 40 Hz, at 40.4, and k =
  // 13 the last below 100 Hz, at 91.6, which makes eight.
  const auto run = RunReportTool({"--high", "100", good});  // 40 .. 100 Hz: eight points
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "The window 40-100 Hz holds 8 points; a window needs at least 10.\n");
  EXPECT_EQ(run.out, "Error Log\n \n" + std::string(TooFewPointsLine) + "\n");
}

TEST_F(ReportTool, FailedImportsPrintTheLog) {
  const struct {
    const char* name;
    std::string bytes;
    std::string out;
    std::string window;  // what stderr says of the window, if anything
  } cases[] = {
      {"empty", "", std::string("Error Log\n \n") + EmptyFileLine + "\n", ""},
      {"two columns", "* Freq(Hz) SPL(dB)\n20 80\n30 81\n40 82\n", std::string("Error Log\n \n") + TooFewPointsLine + "\n",
       ""},
      {"all below 40 Hz", ExportText(PointsOf(LogSpaced(10, 35, 20), std::vector<double>(20, 70.0))),
       std::string("Error Log\n \n") + TooFewPointsLine + "\n",
       "The window 40-10000 Hz holds 0 points; a window needs at least 10.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunReportTool({dir.Write("m.txt", c.bytes)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, c.out);
    // Nothing else on stderr but the diagnosis, when the file shows one.
    EXPECT_EQ(run.err.rfind(c.window, 0), 0u) << run.err;
    // The check above is a starts-with test. For a case with an empty window text it holds for any
    // output, and the whole of stderr then falls to this rest, which must be empty or a hint.
    const std::string rest = run.err.substr(c.window.size());
    EXPECT_TRUE(rest.empty() || rest.rfind("Hint: ", 0) == 0) << run.err;
  }
}

TEST_F(ReportTool, ImportErrorsGoToStderrWithTheFullStopRule) {
  // Points at 0, 100 ... 1100 Hz, twelve in all, so the zero frequency and not a lack of points is
  // what stops the import.
  std::string zeroFirst = "* h\n0 80 0\n";
  for (int k = 1; k < 12; ++k) zeroFirst += std::to_string(100 * k) + " 80 0\n";
  std::string tooMany;
  for (int k = 0; k < 2100; ++k) tooMany += std::to_string(20 + k) + "\t80\t0\n";
  const std::string missing = (dir.Path() / "missing.txt").string();
  const struct {
    const char* name;
    std::string path;
    std::string errStart;
    std::string errEnd;
  } cases[] = {
      {"missing file", missing, "Cannot open file \"" + missing + "\"", "No such file or directory.\n"},
      {"arithmetic fault", dir.Write("zero.txt", zeroFirst), "Floating point division by zero.\n", "zero.\n"},
      {"too many points", dir.Write("many.txt", tooMany), "The file holds more than 2001", "1/48 octave.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunReportTool({c.path});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
    // The message is the first line; a hint may follow it.
    const std::string message = run.err.substr(0, run.err.find('\n') + 1);
    // Needed before the subtraction below, which is unsigned: a message shorter than its expected
    // end would wrap round and make substr throw. With no newline on stderr at all, npos + 1 is 0,
    // the message is empty and the test stops here.
    ASSERT_GE(message.size(), c.errEnd.size());
    EXPECT_EQ(message.substr(message.size() - c.errEnd.size()), c.errEnd) << run.err;
  }
}

TEST_F(ReportTool, UsageErrors) {
  // "4O" is a digit and the letter O, and 99999999999 does not fit 32 bits; both must be refused,
  // not read in part. A lone "--" names no file.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--bogus", good},
      {"-", "-"},
      {"--low"},
      {"--low", "4O", good},
      {"--low", "40.5", good},
      {"--high", "99999999999", good},
      {"--decimal-separator", "ab", good},
      {"--decimal-separator", "5", good},
      {"--decimal-separator", "", good},
      {"--"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const auto run = RunReportTool(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // Here the usage text goes to stderr; Help below expects it on stdout with status 0.
    EXPECT_NE(run.err.find("Usage: kelvaran-report"), std::string::npos) << run.err;
  }
}

TEST_F(ReportTool, Help) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    const auto run = RunReportTool({flag});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("Usage: kelvaran-report", 0), 0u);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(ReportTool, DecimalSeparator) {
  std::string commas = test::ReadBytes(good);
  // The export's columns are parted by spaces, so the commas put in here cannot be taken for
  // delimiters.
  for (auto& c : commas) {
    if (c == '.') c = ',';
  }
  const std::string commaFile = dir.Write("comma.txt", commas);
  const auto withComma = RunReportTool({"--decimal-separator", ",", commaFile});
  EXPECT_EQ(withComma.exitCode, 0);
  MeasurementSession session;
  session.OverrideDecimalSeparator(',');
  session.Open(commaFile);
  EXPECT_EQ(withComma.out, Joined(session.StatsLines()));
  EXPECT_NE(withComma.out.find("Lo Frequency = 20 Hz"), std::string::npos);
  EXPECT_NE(withComma.out.find(","), std::string::npos);

  // Without the option the environment decides; the C locale reads full stops.
  const auto fromLocale = RunReportTool({commaFile}, {{"LC_ALL", "C"}});
  // Read with full stops, the comma file ends as one with too few points, status 1, and not as a
  // failed import, status 3.
  EXPECT_EQ(fromLocale.exitCode, 1);
  EXPECT_EQ(fromLocale.out, std::string("Error Log\n \n") + TooFewPointsLine + "\n");
}

}  // namespace
}  // namespace kelvaran
