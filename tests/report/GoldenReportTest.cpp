// The real exports give today's reports, byte for byte, in the text format.

#include <gtest/gtest.h>

#include <filesystem>

#include "ReportToolRun.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

TEST(GoldenReports, TextOutputIsUnchanged) {
  if (!test::HaveSamples()) GTEST_SKIP() << "no shared samples at " << test::SamplesDir();
  const auto golden = test::SamplesDir().parent_path().parent_path() / "golden";
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(golden)) {
    if (entry.path().extension() != ".report") continue;
    const auto name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const auto export_ = test::SamplesDir() / (name + ".txt");
    // The name, as the golden command gives it (run from the samples folder).
    const auto run = test::RunReportTool({"--decimal-separator", ".", export_.string()}, {{"LC_ALL", "C.UTF-8"}});
    const std::string expected = test::ReadBytes(entry.path());
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exitCode, expected.rfind("Error Log", 0) == 0 ? 1 : 0);
    // --metrics adds lines after the report and changes none of it.
    const auto metrics = test::RunReportTool({"--metrics", "--decimal-separator", ".", export_.string()});
    EXPECT_EQ(metrics.out.substr(0, expected.size()), expected);
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace kelvaran
