// kelvaran-report on several files, folders and bands, in every format.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "BatchSupport.h"
#include "measure/compute/FieldMetrics.h"
#include "measure/render/ReportText.h"
#include "measure/numbers/NumberText.h"
#include "measure/read/TextEncoding.h"
#include "ReportToolRun.h"
#include "session/Session.h"

namespace kelvaran {
namespace {

using test::ReadCsv;
using test::RunReportTool;
using test::ScratchDir;

// What the window gives for `path` with these limits (after a fresh open).
MeasurementSession& Opened(MeasurementSession& session, const std::string& path) {
  // The separator is set before the file is opened, and the expected numbers below are formatted
  // with '.' as well, so both sides agree.
  session.OverrideDecimalSeparator('.');
  session.Open(path);
  return session;
}

std::string Text(const TextList& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// GoogleTest builds a new fixture for each test, so each starts with its own scratch folder
// holding m00.txt to m02.txt and may add files without disturbing another.
class Batch : public ::testing::Test {
 protected:
  void SetUp() override { files = test::WriteExports(dir, 3); }
  ScratchDir dir;
  std::vector<std::string> files;
};

// With more than one result each report gets a heading, and one empty line stands between reports
// but not after the last.
TEST_F(Batch, TextGivesEachFileUnderAHeading) {
  const auto run = RunReportTool({files[0], files[1]});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  MeasurementSession a, b;
  EXPECT_EQ(run.out, "==> " + files[0] + " <==\n" + Text(Opened(a, files[0]).StatsLines()) + "\n==> " +
                         files[1] + " <==\n" + Text(Opened(b, files[1]).StatsLines()));
}

TEST_F(Batch, TextBandIsTheExactBandAndAFailedOneShowsItsErrorLogAlone) {
  // On a log-spaced export the band's points are the limit window's; a band
  // with too few points prints the error log alone, not another window's report.
  const auto one = RunReportTool({"--band", "200-2000", files[0]});
  EXPECT_EQ(one.exitCode, 0);
  EXPECT_EQ(one.out, RunReportTool({"--low", "200", "--high", "2000", files[0]}).out);

  // 40-45 Hz spans log2(45 / 40) = 0.17 octave, about 8 points at 48 per octave and so below the
  // ten a band needs. The second band still gets its report, and the status is the worse of the
  // two.
  const auto two = RunReportTool({"--band", "40-45", "--band", "200-2000", files[0]});
  EXPECT_EQ(two.exitCode, 1);
  const auto failed = RunReportTool({"--low", "40", "--high", "45", files[0]});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.out, std::string("Error Log\n \n") + TooFewPointsLine + "\n");
  // failed.out already ends in a newline, so the one before the second heading makes the empty
  // line. Each heading names its band; the single-result runs above have none.
  EXPECT_EQ(two.out, "==> " + files[0] + " (40-45 Hz) <==\n" + failed.out + "\n==> " + files[0] +
                         " (200-2000 Hz) <==\n" + one.out);
}

TEST_F(Batch, MetricsFollowTheReport) {
  const auto run = RunReportTool({"--metrics", files[0]});
  EXPECT_EQ(run.exitCode, 0);
  MeasurementSession s;
  const Curve& points = Opened(s, files[0]).Current().Points();
  const auto metrics = ComputeFieldMetrics(points.Freq, points.Spl);
  EXPECT_EQ(run.out, Text(s.StatsLines()) + Text(FieldMetricsLines(metrics, '.')));
}

// A file that can be read gives a row for each band, one without points gives a single row. That
// makes 1 + 2 + 1 + 2 rows, with the broken file at index 3 and files[1] from index 4.
TEST_F(Batch, CsvHasARowPerFileAndBandAtFullPrecision) {
  const std::string broken = dir.Write("broken.txt", "* nothing here\n1,2\n");
  const auto run = RunReportTool({"--format", "csv", "--band", "100-1000", "--band", "50-52", files[0], broken, files[1]});
  EXPECT_EQ(run.exitCode, 1);  // the narrow band and the file without points: error logs
  const auto rows = ReadCsv(run.out);
  ASSERT_EQ(rows.size(), 1u + 2 + 1 + 2);
  const auto& head = rows[0];
  // Finds a column by its header, so the columns may be reordered. EXPECT rather than ASSERT,
  // because ASSERT returns without a value and this lambda has to return one.
  auto col = [&](const char* name) {
    const auto at = std::find(head.begin(), head.end(), name);
    EXPECT_NE(at, head.end()) << name;
    return static_cast<std::size_t>(at - head.begin());
  };
  for (const auto& row : rows) ASSERT_EQ(row.size(), head.size());

  MeasurementSession s;
  Opened(s, files[0]);
  const Curve& m = s.Current().Points();
  s.SetLimits(100, 1000);  // a log-spaced export: the window's points are the band's
  const WindowResults r = *s.Results();
  const auto& ok = rows[1];
  EXPECT_EQ(ok[col("path")], files[0]);
  EXPECT_EQ(ok[col("status")], "ok");
  EXPECT_EQ(ok[col("band_points")], std::to_string(r.Window.Count));
  // Compared without a tolerance: the CSV text must read back as the very same double.
  EXPECT_EQ(test::Number(ok[col("mean_spl_db")]), r.Flatness.MeanSpl);
  EXPECT_EQ(test::Number(ok[col("max_deviation_db")]), r.Flatness.MaxDeviation());
  EXPECT_EQ(test::Number(ok[col("smooth_p99_abs_deviation_db")]), r.Smoothness.Pct99AbsDev);
  // Computed from the whole curve, although the row is for 100-1000 Hz.
  EXPECT_EQ(test::Number(ok[col("nbd_db")]),
            *ComputeFieldMetrics(m.Freq, m.Spl).nbd_db);
  EXPECT_EQ(ok[col("name")], "Generated 1");

  // 50-52 Hz is log2(52 / 50) = 0.057 octave, two or three points. The count stands both in
  // band_points and in the message, while the figures stay empty instead of turning into zeros.
  const auto& narrow = rows[2];
  EXPECT_EQ(narrow[col("status")], "band_error");
  EXPECT_EQ(narrow[col("error")].rfind("The band 50-52 Hz holds " + narrow[col("band_points")] + " points; a band needs at least 10", 0), 0u)
      << narrow[col("error")];
  EXPECT_EQ(narrow[col("mean_spl_db")], "");

  const auto& bad = rows[3];
  EXPECT_EQ(bad[col("path")], broken);
  EXPECT_EQ(bad[col("status")], "error_log");
  EXPECT_NE(bad[col("hint")], "");
  EXPECT_EQ(rows[4][col("path")], files[1]);
}

// The validator checks each output against the schema. The tool's exit status is not compared,
// since a missing file or a band without points ends in an error and must still give a valid
// document.
TEST_F(Batch, JsonFollowsTheSchema) {
  const std::string validator = test::SchemaValidator();
  if (validator.empty()) GTEST_SKIP() << "python3-jsonschema is not installed";
  const std::string broken = dir.Write("two columns.txt", "* Freq(Hz) SPL(dB)\n20 80\n30 81\n40 82\n");
  // The byte FF occurs nowhere in UTF-8, so this name cannot be written into JSON as it stands.
  const std::string notUtf8 = (dir.Path() / "\xFF.txt").string();
  std::filesystem::copy_file(files[0], notUtf8);
  struct Case {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"plain", {files[0]}},
      {"bands and tables", {"--band", "0-100", "--band", "100-10000", "--band", "7-8", "--band-table", "3", files[0], broken}},
      {"lenient", {"--lenient", "--band-table", "6", broken, files[1]}},
      {"missing file", {(dir.Path() / "missing.txt").string()}},
      {"target", {"--target", "tilt:-1", "--smooth", "1/6", "--band", "100-1000", "--band", "7-8", "--band-table", "3", files[0]}},
      {"target without a level", {"--target", "flat", "--align", "at:5", files[0]}},
      {"a name that is not UTF-8", {notUtf8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"--format", "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunReportTool(args);
    const std::string out = dir.Write("out.json", run.out);
    EXPECT_EQ(test::RunShell(validator + " '" + out + "' '" KELVARAN_REPORT_SCHEMA "'"), 0) << run.out;
  }
}

// Header text used to be read as Windows-1252 even when it was UTF-8, and a
// file name that is not UTF-8 could not be told from another.
TEST_F(Batch, TextOutsideAsciiIsWrittenAsWhatItIs) {
  std::string text = test::GeneratedExport(1);
  // replace() throws if `from` is not found, as find() then gives npos, so a change in the
  // generated header cannot pass unnoticed.
  auto replace = [&text](const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
  };
  replace("* Measurement: Generated 1", "* Measurement: MRS \xE2\x88\x86");  // U+2206 in UTF-8
  // A lone E9 byte is not UTF-8, though the name line above is. Both stand in one file, so the
  // encoding cannot be chosen once for the file as a whole.
  replace("* Source: Synthetic", "* Source: Caf\xE9");                       // Windows-1252
  const std::string good = dir.Write("good.txt", text);
  const std::string bad = (dir.Path() / "m\xE9.txt").string();
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool reads it.
  std::ofstream(bad, std::ios::binary) << text;
  const std::string replaced = (dir.Path() / "m\xEF\xBF\xBD.txt").string();

  const auto json = RunReportTool({"--format", "json", bad, good});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  EXPECT_NE(json.out.find("\"path\":\"" + replaced + "\",\"path_bytes\":\""), std::string::npos) << json.out;
  std::string hex;
  // Two hex digits per byte, high half first: E9 gives "e9". The unsigned type matters, since a
  // negative char would index in front of the table.
  for (unsigned char c : bad) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
  EXPECT_NE(json.out.find("\"path_bytes\":\"" + hex + "\""), std::string::npos);
  EXPECT_EQ(json.out.find("path_bytes"), json.out.rfind("path_bytes"));  // the good name has none
  EXPECT_NE(json.out.find("\"name\":\"MRS \xE2\x88\x86\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"source\":\"Caf\xC3\xA9"), std::string::npos) << json.out;

  const auto csv = RunReportTool({"--format", "csv", bad});
  EXPECT_TRUE(IsValidUtf8(csv.out));
  const auto rows = ReadCsv(csv.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], replaced);
  const auto name = std::find(rows[0].begin(), rows[0].end(), "name") - rows[0].begin();
  EXPECT_EQ(rows[1][static_cast<std::size_t>(name)], "MRS \xE2\x88\x86");
}

TEST_F(Batch, JsonCarriesTheFullPrecisionFigures) {
  const auto run = RunReportTool({"--format", "json", files[2]});
  EXPECT_EQ(run.exitCode, 0);
  MeasurementSession s;
  const WindowResults r = *Opened(s, files[2]).Results();
  // Shortest round-trip text: it reads back as the same double.
  const auto at = run.out.find("\"mean_spl_db\":");
  ASSERT_NE(at, std::string::npos);
  // The key with its quotes and colon is 14 characters long, so the number starts at at + 14 and
  // runs to the next comma.
  EXPECT_EQ(test::Number(run.out.substr(at + 14, run.out.find(',', at) - at - 14)), r.Flatness.MeanSpl);
  // The report lines come along, as the text format prints them.
  EXPECT_NE(run.out.find("\"Stats Frequency Range:\""), std::string::npos);
}

TEST_F(Batch, MarkdownRowsUseTheReportDigits) {
  const auto run = RunReportTool({"--format", "markdown", "--band", "300-3000", files[0], files[1]});
  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(run.out.substr(start, end - start));
  // Two lines of table head, then one row for each of the two files, so lines[3] is files[1].
  ASSERT_EQ(lines.size(), 4u);
  MeasurementSession s;
  Opened(s, files[1]).SetLimits(300, 3000);
  const WindowResults r = *s.Results();
  // Compares the start of the row only. Numbers are rounded as in the report, the largest
  // deviation carries a plus sign, and the match stops at the minus sign of the next cell.
  EXPECT_EQ(lines[3].rfind("| " + files[1] + " | 300-3000 | " + std::to_string(r.Window.Count) + " | " +
                               FormatReportNumber(r.Flatness.MeanSpl, '.') + " | +" +
                               FormatReportNumber(r.Flatness.MaxDeviation(), '.') + " | -",
                           0),
            0u)
      << lines[3];
}

// Without -r the folder's own files are read, with it the subfolder's too. Whole lists are
// compared, so a wrong order, a repeated file or notes.md among the exports would fail.
TEST_F(Batch, FoldersAreReadInNameOrder) {
  const auto nested = test::WriteExports(dir, 2, "sub");
  dir.Write("notes.md", "not an export");
  const auto flat = RunReportTool({"--format", "csv", dir.Path().string()});
  const auto deep = RunReportTool({"--format", "csv", "-r", dir.Path().string()});
  EXPECT_EQ(flat.exitCode, 0);
  EXPECT_EQ(deep.exitCode, 0);
  auto paths = [](const std::string& csv) {
    std::vector<std::string> out;
    for (const auto& row : ReadCsv(csv)) out.push_back(row[0]);
    return out;
  };
  const std::string root = dir.Path().string();
  EXPECT_EQ(paths(flat.out), (std::vector<std::string>{"path", root + "/m00.txt", root + "/m01.txt", root + "/m02.txt"}));
  EXPECT_EQ(paths(deep.out), (std::vector<std::string>{"path", root + "/m00.txt", root + "/m01.txt", root + "/m02.txt",
                                                       root + "/sub/m00.txt", root + "/sub/m01.txt"}));
}

TEST_F(Batch, StandardInput) {
  const auto run = RunReportTool({"--format", "csv", "-"});  // the test's stdin is empty: the error log
  EXPECT_EQ(run.exitCode, 1);
  const std::string script = "'" KELVARAN_REPORT_TOOL "' --decimal-separator . - < '" + files[0] + "' > '" +
                             (dir.Path() / "out").string() + "'";
  EXPECT_EQ(test::RunShell(script), 0);
  MeasurementSession s;
  TextList expected = Opened(s, files[0]).StatsLines();
  // Read from stdin, the report differs from the file's in its first line alone, which shows "-"
  // as the name.
  expected[0] = "REW Exported Measurement Filename = -";
  EXPECT_EQ(test::ReadBytes(dir.Path() / "out"), Text(expected));
}

}  // namespace
}  // namespace kelvaran
