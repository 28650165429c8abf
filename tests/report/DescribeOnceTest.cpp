// The web page's path from bytes to its answer: each file analysed once and
// described once, however many formats and panels are made from it.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "batch/FileAnalysis.h"
#include "batch/OptionTable.h"
#include "web/WebAnalysis.h"

namespace kelvaran {
namespace {

// The report's two steps, counted.
struct CountedSteps {
  std::atomic<int> analyses{0};
  std::atomic<int> descriptions{0};
  ReportSteps Steps() {
    ReportSteps steps;
    steps.analyse = [this](const std::string& path, std::string_view bytes, const ReportOptions& options) {
      ++analyses;
      return AnalyseForReport(path, bytes, options);
    };
    steps.describe = [this](std::shared_ptr<const Analysis> a, const ReportOptions& options) {
      ++descriptions;
      return DescribeAnalysis(std::move(a), options);
    };
    return steps;
  }
};

std::string Export(double level) {
  std::vector<double> spl;
  for (int k = 0; k < 120; ++k) spl.push_back(level + 3.0 * std::sin(k * 0.5));
  return test::ExportText(test::PointsOf(test::LogSpaced(20, 20000, 120), spl));
}

nlohmann::json Answer(const std::vector<WebFile>& files, const std::string& bands, CountedSteps& counted) {
  WebRequest request;
  EXPECT_FALSE(ReadBands(bands, request));
  const std::string text =
      AnalyseWebFiles(static_cast<unsigned>(files.size()), [&](unsigned i) { return files[i]; }, request, counted.Steps());
  return nlohmann::json::parse(text);
}

TEST(WebAnalysis, DescribesEachFileOnceForEveryFormatAndPanel) {
  const std::vector<WebFile> files = {
      {"a.txt", Export(80.0), std::nullopt},
      {"few.txt", "* Freq(Hz) SPL(dB) Phase(degrees)\n100\t80\t0\n200\t81\t0\n", std::nullopt},
      {"b.txt", Export(70.0), std::nullopt},
      {"gone.txt", "", Fault{FaultKind::File, "Cannot read file \"gone.txt\". It went away"}},
  };
  CountedSteps counted;
  const nlohmann::json answer = Answer(files, "", counted);
  EXPECT_EQ(counted.analyses, 3) << "the unread file is not analysed";
  EXPECT_EQ(counted.descriptions, 3);
  // One download for each format the option table lists, and no other.
  ASSERT_EQ(answer["downloads"].size(), FindOption("--format")->choices.size());
  for (const OptionChoice& format : FindOption("--format")->choices)
    EXPECT_NE(answer["downloads"].value(std::string(format.value), ""), "") << format.value;
  EXPECT_EQ(answer["table"]["rows"].size(), 4u);
  EXPECT_TRUE(answer["comparison"].is_string());
  // The field metrics have their own panel, not the report's text.
  const nlohmann::json& first = answer["first"];
  EXPECT_NE(first["metrics"].get<std::string>().find("==== Field Metrics ===="), std::string::npos);
  EXPECT_EQ(first["stdout"].get<std::string>().find("Field Metrics"), std::string::npos);
  EXPECT_EQ(answer["downloads"]["text"].get<std::string>().find("Field Metrics"), std::string::npos);
}

// As --plot: the first band that gave a report is drawn, whichever it is.
TEST(WebAnalysis, PlotsTheFirstBandThatGaveAReport) {
  const struct {
    const char* bands;
    bool drawn;
  } cases[] = {
      {"", true}, {"1000-1001 100-5000", true}, {"100-5000, 1000-1001", true}, {"1000-1001 3000-3001", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bands);
    CountedSteps counted;
    const nlohmann::json answer = Answer({{"a.txt", Export(80.0), std::nullopt}}, c.bands, counted);
    EXPECT_EQ(answer["first"]["svg"].is_string(), c.drawn);
    EXPECT_EQ(counted.analyses, 1);
    EXPECT_EQ(counted.descriptions, 1);
  }
}

}  // namespace
}  // namespace kelvaran
