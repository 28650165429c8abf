// Faults keep their kind from where they happen to what is printed: one
// word for each kind, whatever the format, and a target file that cannot be
// read says so as a file fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "BatchSupport.h"
#include "ReportToolRun.h"
#include "batch/TargetChoice.h"
#include "formats/FormatWriter.h"
#include "formats/SpinFormats.h"
#include "formats/SpinReport.h"
#include "platform/Errors.h"
#include "TestSupport.h"

namespace kelvaran {
namespace {

// Every kind and the word scripts read for it: a rename breaks their parsers.
constexpr struct {
  // The kind set on the reports below; the word beside it is what each output must print.
  FaultKind kind;
  const char* word;
} KindWords[] = {
    {FaultKind::File, "file"},           {FaultKind::Capacity, "capacity"},
    {FaultKind::Arithmetic, "arithmetic"}, {FaultKind::Import, "import"},
    {FaultKind::ScannerFormat, "scanner_format"}, {FaultKind::FileNames, "file_names"},
    {FaultKind::NoExports, "no_exports"}, {FaultKind::Set, "set"},
    {FaultKind::Target, "target"},       {FaultKind::Usage, "usage"},
    {FaultKind::Output, "output"},
};
constexpr FaultKind AllKinds[] = {FaultKind::File,      FaultKind::Capacity,      FaultKind::Arithmetic,
                                  FaultKind::Import,    FaultKind::ScannerFormat, FaultKind::FileNames,
                                  FaultKind::NoExports, FaultKind::Set,           FaultKind::Target,
                                  FaultKind::Usage,     FaultKind::Output};
// Only the lengths are compared: a kind added to one table and not to the other stops the build.
static_assert(std::size(KindWords) == std::size(AllKinds));

// Runs one report through the writer's whole life, Begin, File, End, because the JSON can be
// parsed only once all three pieces are joined.
std::string Whole(OutputFormat format, const FileReport& report) {
  auto writer = MakeFormatWriter(format, {});
  return writer->Begin() + writer->File(report) + writer->End();
}

// Finds the column by its heading, so moving columns does not break the tests. Without that
// heading, the index is one past the last heading, and at() throws for a row of the same width
// instead of reading a wrong cell.
std::string CsvKind(const std::string& csv) {
  const auto rows = test::ReadCsv(csv);
  const auto& head = rows.at(0);
  const auto column = std::find(head.begin(), head.end(), "error_kind") - head.begin();
  return rows.at(1).at(static_cast<std::size_t>(column));
}

// Takes each kind through the three places a fault can sit: a whole file, one band of a file, and
// a directivity set.
TEST(FaultKinds, EachKindIsOneWordInEveryFormatAndTheDirectivityOutput) {
  std::set<std::string> words;
  for (const auto& [kind, fixed] : KindWords) {
    const std::string word = fixed;
    SCOPED_TRACE(word);
    EXPECT_EQ(FaultKindName(kind), word);
    // insert reports false for a word already in the set, which is how two kinds sharing a word
    // are caught.
    EXPECT_TRUE(words.insert(word).second) << "two kinds print as one word";

    FileReport unread;
    unread.path = "a.txt";
    // The status stays ImportError for every kind, so the printed word has to come from errorKind
    // and not from the status.
    unread.status = FileStatus::ImportError;
    unread.error = "It failed.";
    unread.errorKind = kind;
    EXPECT_EQ(CsvKind(Whole(OutputFormat::Csv, unread)), word);
    EXPECT_EQ(nlohmann::json::parse(Whole(OutputFormat::Json, unread))["files"][0]["error_kind"], word);

    // Here the fault is the band's and the file itself has none. CSV still gives it in the
    // error_kind column of the first data row, while JSON nests it under the file's bands.
    FileReport banded;
    banded.path = "b.txt";
    BandReport band;
    band.error = "It failed.";
    band.errorKind = kind;
    banded.bands.push_back(band);
    EXPECT_EQ(CsvKind(Whole(OutputFormat::Csv, banded)), word);
    EXPECT_EQ(nlohmann::json::parse(Whole(OutputFormat::Json, banded))["files"][0]["bands"][0]["error_kind"], word);

    SpinReport set;
    set.path = "set";
    set.error = "It failed.";
    set.errorKind = kind;
    auto writer = MakeSpinFormatWriter(OutputFormat::Json, SpinFormatSettings{true});
    const auto doc = nlohmann::json::parse(writer->Begin() + writer->Set(set) + writer->End());
    EXPECT_EQ(doc["sets"][0]["error_kind"], word);
  }
}

#ifdef KELVARAN_SPIN_SCHEMA
// The words the outputs can give are the words their schemas name.
TEST(FaultKinds, TheSchemasNameTheWords) {
  // Collects the strings of one enum, found by its JSON pointer. A file that cannot be parsed or a
  // pointer that leads nowhere throws, so a moved schema entry fails the test rather than giving
  // an empty set.
  const auto enumOf = [](const char* path, const nlohmann::json::json_pointer& at) {
    std::ifstream in(path);
    const auto schema = nlohmann::json::parse(in);
    std::set<std::string> words;
    // Entries that are not strings, such as a null, are passed over, as only words are compared.
    for (const auto& word : schema.at(at))
      if (word.is_string()) words.insert(word.get<std::string>());
    return words;
  };
  // The check runs one way: each listed kind must be in the schema, but a schema may name further
  // words. A kind that an output starts to give must be added to its list here as well.
  const auto report = enumOf(KELVARAN_REPORT_SCHEMA, "/$defs/error_kind/enum"_json_pointer);
  for (const FaultKind kind : {FaultKind::File, FaultKind::Capacity, FaultKind::Arithmetic, FaultKind::Import})
    EXPECT_TRUE(report.count(FaultKindName(kind))) << FaultKindName(kind);
  // A set can fail in the four ways listed for the report and in four more of its own. Target,
  // Usage and Output are in neither list.
  const auto spin = enumOf(KELVARAN_SPIN_SCHEMA, "/$defs/set/properties/error_kind/enum"_json_pointer);
  for (const FaultKind kind : {FaultKind::File, FaultKind::Capacity, FaultKind::Arithmetic, FaultKind::Import,
                               FaultKind::NoExports, FaultKind::FileNames, FaultKind::ScannerFormat, FaultKind::Set})
    EXPECT_TRUE(spin.count(FaultKindName(kind))) << FaultKindName(kind);
}
#endif

// LoadTarget once made every file error a bare runtime_error.
TEST(FaultKinds, ATargetKeepsItsFaultsKindAndMessage) {
  test::ScratchDir dir;
  const std::string missing = (dir.Path() / "missing.txt").string();
  const std::string folder = (dir.Path() / "folder.txt").string();
  // A directory with a file's name exists but cannot be read as a file, a different failure from a
  // missing path, and it must give the same kind and opening words.
  std::filesystem::create_directory(folder);
  // An empty message means that the wording is left open, and only the kind and the presence of
  // some text are checked.
  const struct {
    std::string text;
    FaultKind kind;
    std::string message;
  } cases[] = {
      // The system's own reason follows; it differs between systems.
      {missing, FaultKind::File, "Cannot open file \"" + missing + "\". "},
      {folder, FaultKind::File, "Cannot open file \"" + folder + "\". "},
      {dir.Write("one.txt", "100 0\n"), FaultKind::Target, ""},
      {"tilt:", FaultKind::Target, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto fault = CatchFault([&] { LoadTarget(c.text, Interpolation::LogFrequency); });
    // The lines below dereference the fault, so a LoadTarget that raised none must end the test
    // here.
    ASSERT_TRUE(fault);
    EXPECT_EQ(FaultKindName(fault->Kind), std::string(FaultKindName(c.kind)));
    // substr cuts the message to the expected length, which makes this a comparison of the
    // beginning only.
    EXPECT_EQ(fault->Message.substr(0, c.message.size()), c.message);
    // Strictly longer, so a file fault must carry a reason after its opening words, and where the
    // expected text is empty the message must not be.
    EXPECT_GT(fault->Message.size(), c.message.size());
  }
}

#ifdef KELVARAN_REPORT_TOOL
// Each message gets one full stop on its way out, however many hands it
// passes through: the file's, the hint's, the target's, the set's.
bool TwoFullStops(const std::string& text) {
  // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
  // text.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '.' || text[i + 1] != '.') continue;
    // A third stop on either side makes it an ellipsis. "end.." has none and is reported; in
    // "end..." the first pair sees the stop after it and the second pair the stop before it, so
    // both are let through.
    const bool ellipsis = (i > 0 && text[i - 1] == '.') || (i + 2 < text.size() && text[i + 2] == '.');
    if (!ellipsis) return true;
  }
  return false;
}

TEST(FaultKinds, NoMessageEndsInTwoFullStops) {
  test::ScratchDir dir;
  const std::string good = dir.Write("good.txt", test::GeneratedExport(3));
  const std::string bad = dir.Write("bad.txt", "x\n");
  const std::string house = dir.Write("house.txt", "30000 0\n40000 1\n");
  std::filesystem::create_directory(dir.Path() / "set");
  dir.Write("set/Speaker _H 0.txt", "x\n");
  const std::string set = (dir.Path() / "set").string();
  const std::string missing = (dir.Path() / "missing.txt").string();
  // Each run is meant to bring out a message by a different route: single files, several files in
  // one format, targets, bands, sets and the curve modes. Exit codes are not checked, as only the
  // punctuation matters here.
  const std::vector<std::vector<std::string>> runs = {
      {missing},
      {bad},
      {"--format", "json", bad, missing},
      {"--format", "csv", bad, missing},
      {"--target", house, good},
      {"--format", "json", "--target", house, good},
      {"--format", "json", "--target", "flat", "--align", "at:5", good},
      {"--target", missing, good},
      {"--band", "1000-1001", good},
      {"--spin", set},
      {"--spin", "--format", "json", set, missing},
      {"--export-curve", "-", bad},
      {"--average", "vector", "-o", "-", good, house},
      {"--average", "db", "--align-at", "5", "-o", "-", good, good},
  };
  for (const auto& args : runs) {
    // Joins the arguments so that a failure shows which command gave the message.
    std::string line;
    for (const auto& arg : args) line += arg + " ";
    SCOPED_TRACE(line);
    const auto run = test::RunReportTool(args);
    EXPECT_FALSE(TwoFullStops(run.err)) << run.err;
    // In the outputs, where ".." may stand for a range of angles, the messages: a stop before a quote or a line's end.
    for (const char* doubled : {"..\"", "..\n", "..\r", "..)"})
      EXPECT_EQ(run.out.find(doubled), std::string::npos) << run.out;
  }
}
#endif

}  // namespace
}  // namespace kelvaran
