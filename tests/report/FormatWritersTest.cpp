// The format writers in memory, on reports no real file gives easily.

#include <gtest/gtest.h>

#include "BatchSupport.h"
#include "formats/FormatWriter.h"

namespace kelvaran {
namespace {

// Apart from the path, only the status and the error are set, as for a file that never opened, so
// the writers have to cope with a report that has no figures.
FileReport Awkward() {
  FileReport r;
  r.path = "a, \"b\" |c|\nd.txt";  // every character the formats quote or escape
  r.status = FileStatus::ImportError;
  r.error = "Cannot open file \"x\". No such file or directory.";
  r.hint = std::nullopt;
  return r;
}

// Drives a writer in the order it expects: Begin once, File for each report, then End. File may
// return nothing, but a piece that has text must finish its line.
std::string Whole(OutputFormat format, const std::vector<FileReport>& reports) {
  auto writer = MakeFormatWriter(format, {});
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
  // ReadCsv throws on a stray quote, so getting three rows already shows that the quoting is well
  // formed.
  const auto rows = test::ReadCsv(Whole(OutputFormat::Csv, {Awkward(), Awkward()}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], Awkward().path);
  EXPECT_EQ(rows[1][2], *Awkward().error);
  EXPECT_EQ(rows[1].size(), rows[0].size());
}

TEST(FormatWriters, MarkdownKeepsEachRowToOneLineAndItsColumns) {
  const std::string out = Whole(OutputFormat::Markdown, {Awkward()});
  const auto firstEnd = out.find('\n');
  const auto secondEnd = out.find('\n', firstEnd + 1);
  const std::string row = out.substr(secondEnd + 1);
  EXPECT_EQ(std::count(row.begin(), row.end(), '\n'), 1);
  auto bars = [](const std::string& line) {
    int n = 0;
    // Counts the bars that separate cells and skips those behind a backslash, so the two bars in
    // the path must be escaped for the row to match the header.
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
    // One line feed each from the opening line, every file and the closing line: 2 for no files, 5
    // for three.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), static_cast<long>(n) + 2);
  }
  // Bytes that are not UTF-8 do not stop the document.
  FileReport r = Awkward();
  r.path = "caf\xe9.txt";
  EXPECT_NE(Whole(OutputFormat::Json, {r}).find("caf\xef\xbf\xbd.txt"), std::string::npos);
}

}  // namespace
}  // namespace kelvaran
