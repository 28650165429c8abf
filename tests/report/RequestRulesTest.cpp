// One report per file whatever the format: the window rule is decided once
// per request, a window with too few points is that window's error in every
// format, and a failure keeps its kind to the output.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BatchSupport.h"
#include "ReportToolRun.h"
#include "TestSupport.h"
#include "measure/render/ReportText.h"

namespace kelvaran {
namespace {

using test::RunReportTool;
using test::ScratchDir;

class RequestRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // 1/48 octave from 20 Hz: 5000-5001 Hz holds no point, 1000-1010 Hz one.
    std::vector<double> spl;
    const auto freqs = test::LogSpaced(20, 20000, 479);
    for (std::size_t k = 0; k < freqs.size(); ++k) spl.push_back(80.0 + 2.0 * std::sin(0.3 * k));
    good = dir.Write("speaker.txt", test::ExportText(test::PointsOf(freqs, spl), "\t"));
  }
  std::string Column(const std::string& csv, const char* name, std::size_t row = 1) {
    const auto rows = test::ReadCsv(csv);
    const auto& head = rows.at(0);
    const auto at = std::find(head.begin(), head.end(), name);
    EXPECT_NE(at, head.end()) << name;
    return rows.at(row).at(static_cast<std::size_t>(at - head.begin()));
  }
  ScratchDir dir;
  std::string good;
};

TEST_F(RequestRules, EmptyOrInvertedLimitsAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"--low", "1000", "--high", "999"}, {"--low", "1000", "--high", "1000"}, {"--low", "20000"}, {"--high", "40"}};
  for (auto args : cases) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    args.push_back(good);
    const auto run = RunReportTool(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("is empty"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(RequestRules, ABandWithTooFewPointsIsItsOwnErrorInEveryFormat) {
  const std::string errorLog = std::string("Error Log\n \n") + TooFewPointsLine + "\n";
  for (const char* band : {"5000-5001", "1000-1010"}) {
    SCOPED_TRACE(band);
    const auto text = RunReportTool({"--band", band, good});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.out, errorLog);  // not another window's report
    const auto csv = RunReportTool({"--format", "csv", "--band", band, good});
    EXPECT_EQ(csv.exitCode, 1);
    EXPECT_EQ(Column(csv.out, "status"), "band_error");
    EXPECT_EQ(Column(csv.out, "error_kind"), "");
    // The text names the count as CSV does, beside the log.
    EXPECT_EQ(Column(csv.out, "error").rfind(std::string("The band ") + band + " Hz holds ", 0), 0u);
    EXPECT_EQ(text.err, Column(csv.out, "error") + "\n");
  }
  // The same for --low/--high, whose window alone decides: from 5067.5 Hz up
  // to the first point above 5300 Hz, three points. (With 5001 the next point
  // already lies above, and the window runs to the last point, as the
  // window's own limit commands do.)
  const auto limits = RunReportTool({"--low", "5000", "--high", "5300", good});
  EXPECT_EQ(limits.exitCode, 1);
  EXPECT_EQ(limits.out, errorLog);
  EXPECT_EQ(limits.err, Column(RunReportTool({"--format", "csv", "--low", "5000", "--high", "5300", good}).out, "error") + "\n");
}

TEST_F(RequestRules, TheBandMeansTheSamePointsInEveryFormat) {
  const auto text = RunReportTool({"--band", "1000-4000", good});
  const auto csv = RunReportTool({"--format", "csv", "--band", "1000-4000", good});
  ASSERT_EQ(text.exitCode, 0);
  ASSERT_EQ(csv.exitCode, 0);
  const std::string points = Column(csv.out, "band_points");
  EXPECT_NE(text.out.find("Mean SPL using " + points + " measurements"), std::string::npos)
      << points << "\n" << text.out;
}

TEST_F(RequestRules, FailuresKeepTheirKind) {
  std::string tooMany = "* many\n";
  for (int k = 0; k < 2002; ++k) tooMany += std::to_string(20 + k) + "\t80\t0\n";
  std::string zeroFirst = "* from 0 Hz\n";
  for (int k = 0; k < 20; ++k) zeroFirst += std::to_string(100 * k) + "\t80\t0\n";
  struct Case {
    std::string path;
    const char* kind;
    int exitCode;
  } cases[] = {
      {(dir.Path() / "missing.txt").string(), "file", 3},
      {dir.Write("many.txt", tooMany), "capacity", 3},
      {dir.Write("zero.txt", zeroFirst), "arithmetic", 3},
      {good, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto csv = RunReportTool({"--format", "csv", c.path});
    EXPECT_EQ(csv.exitCode, c.exitCode);
    EXPECT_EQ(Column(csv.out, "error_kind"), c.kind);
    const auto json = RunReportTool({"--format", "json", c.path});
    const std::string expected = *c.kind ? std::string("\"error_kind\":\"") + c.kind + "\"" : "\"error_kind\":null";
    EXPECT_NE(json.out.find(expected), std::string::npos) << json.out.substr(0, 300);
  }
}

}  // namespace
}  // namespace kelvaran
