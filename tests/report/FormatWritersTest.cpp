// The format writers in memory, on reports no real file gives easily.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "BatchSupport.h"
#include "formats/FormatWriter.h"
#include "formats/TargetFigures.h"

namespace kelvaran {
namespace {

// A file that failed before it had any bands, so the writers must make its row from the file's own
// fields alone.
FileReport Awkward() {
  FileReport r;
  r.path = "a, \"b\" |c|\nd.txt";  // every character the formats quote or escape
  r.status = FileStatus::ImportError;
  r.error = "Cannot open file \"x\". No such file or directory.";
  r.hint = std::nullopt;
  return r;
}

// Joins the pieces in the order a run produces them. A report may give an empty piece, which is
// let through, and back() is asked only of a piece that has a last character.
std::string Whole(OutputFormat format, const std::vector<FileReport>& reports, const FormatSettings& settings = {}) {
  auto writer = MakeFormatWriter(format, settings);
  std::string out = writer->Begin();
  for (const auto& r : reports) {
    const std::string piece = writer->File(r);
    if (!piece.empty()) {
      EXPECT_EQ(piece.back(), '\n') << "a piece must end a line";
    }
    out += piece;
  }
  return out + writer->End();
}

TEST(FormatWriters, CsvQuotesWhatNeedsIt) {
  const auto rows = test::ReadCsv(Whole(OutputFormat::Csv, {Awkward(), Awkward()}));
  // Two reports and a heading make three rows. The path holds a newline, so a missing quote would
  // split a record and change the count.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], Awkward().path);
  EXPECT_EQ(rows[1][2], *Awkward().error);
  EXPECT_EQ(rows[1].size(), rows[0].size());
}

TEST(FormatWriters, MarkdownKeepsEachRowToOneLineAndItsColumns) {
  const std::string out = Whole(OutputFormat::Markdown, {Awkward()});
  const auto firstEnd = out.find('\n');
  const auto secondEnd = out.find('\n', firstEnd + 1);
  // Skips the heading and the separator line beneath it; what remains should be the single row of
  // the one report.
  const std::string row = out.substr(secondEnd + 1);
  EXPECT_EQ(std::count(row.begin(), row.end(), '\n'), 1);
  auto bars = [](const std::string& line) {
    int n = 0;
    // Counts only the bars that divide cells: in "|a \| b|" the middle one follows a backslash and
    // is left out, which gives 2.
    for (std::size_t i = 0; i < line.size(); ++i) n += line[i] == '|' && (i == 0 || line[i - 1] != '\\');
    return n;
  };
  EXPECT_EQ(bars(row), bars(out.substr(0, firstEnd)));
}

TEST(FormatWriters, JsonIsOneDocumentForAnyNumberOfFiles) {
  for (std::size_t n : {0u, 1u, 3u}) {
    SCOPED_TRACE(n);
    const std::string out = Whole(OutputFormat::Json, std::vector<FileReport>(n, Awkward()));
    EXPECT_EQ(out.rfind("{\"schema\": \"kelvaran-report/1\", \"files\": [\n", 0), 0u);
    // One newline for the opening, one for each file and one for the close: 2 for no files, 5 for
    // three. The newline in the path must therefore be escaped.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), static_cast<long>(n) + 2);
  }
  // Bytes that are not UTF-8 do not stop the document.
  FileReport r = Awkward();
  // The byte E9 followed by a full stop is not valid UTF-8, so the writer must put U+FFFD in its
  // place, the bytes EF BF BD looked for below.
  r.path = "caf\xe9.txt";
  EXPECT_NE(Whole(OutputFormat::Json, {r}).find("caf\xef\xbf\xbd.txt"), std::string::npos);
}

// --target's columns: a file without bands, and a band whose comparison
// found no level, keep every row as wide as the heading.
TEST(FormatWriters, TargetColumnsKeepTheRowsWhole) {
  FileReport compared = Awkward();
  compared.status = FileStatus::Ok;
  compared.error.reset();
  BandReport band;
  // The name again holds a comma, quotes and bars, and the std::nullopt leaves the comparison
  // without figures, so the last text, the reason, is all it has to say.
  band.target = TargetFigures{"house, \"b\" |c|.txt", "equal at 5 Hz", "1/3 octave, power average", std::nullopt,
                              "The alignment frequency 5 Hz lies outside the measurement (20-20000 Hz)."};
  compared.bands.push_back(band);
  FormatSettings settings;
  settings.target = true;
  const auto rows = test::ReadCsv(Whole(OutputFormat::Csv, {Awkward(), compared}, settings));
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& row : rows) EXPECT_EQ(row.size(), rows[0].size());
  const auto col = [&](const char* name) {
    return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) - rows[0].begin());
  };
  EXPECT_EQ(rows[2][col("target_name")], band.target->name);
  EXPECT_EQ(rows[2][col("target_smoothing")], "1/3 octave, power average");
  // The cell is empty and not 0, which would read as a perfect match.
  EXPECT_EQ(rows[2][col("target_rms_error_db")], "");
  EXPECT_EQ(rows[1][col("target_name")], "");

  const std::string md = Whole(OutputFormat::Markdown, {Awkward(), compared}, settings);
  auto bars = [](std::string_view line) {
    int n = 0;
    for (std::size_t i = 0; i < line.size(); ++i) n += line[i] == '|' && (i == 0 || line[i - 1] != '\\');
    return n;
  };
  std::vector<std::string_view> lines;
  // Each pass takes off one line with its newline, so the loop relies on the text ending in a
  // newline.
  for (std::string_view rest = md; !rest.empty(); rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1)))
    lines.push_back(rest.substr(0, rest.find('\n')));
  // Heading, separator and two rows. It must stop on another count because lines[3], the compared
  // file's row, is read below.
  ASSERT_EQ(lines.size(), 4u);
  for (auto line : lines) EXPECT_EQ(bars(line), bars(lines[0])) << line;
  EXPECT_NE(lines[3].find("lies outside the measurement"), std::string::npos);
}

// Each extreme carries one sign, whichever side of the target the window
// lies on: a window wholly below once read "+-0.5".
TEST(FormatWriters, TheTargetBlockSignsEachExtremeOnce) {
  // The cases are a window on both sides of the target, one wholly below, one wholly above, and
  // one exactly on it, where zero takes its sign from its side: +0 above and -0 below.
  const struct {
    double above, below;
    const char* line;
  } cases[] = {
      {16.793, -16.666, "     Max Error Above / Below = +16.793 / -16.666 dB"},
      {-0.5, -2, "     Max Error Above / Below = -0.5 / -2 dB"},
      {3, 0.25, "     Max Error Above / Below = +3 / +0.25 dB"},
      {0, 0, "     Max Error Above / Below = +0 / -0 dB"},
  };
  for (const auto& c : cases) {
    TargetFigures t;
    t.name = "flat";
    // The deviation is optional and has to be created before its fields can be set.
    t.deviation.emplace();
    t.deviation->maxAboveDb = c.above;
    t.deviation->maxBelowDb = c.below;
    const auto lines = TargetBlockLines(t, '.');
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
  }
}

}  // namespace
}  // namespace kelvaran
