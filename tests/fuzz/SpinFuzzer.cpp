// libFuzzer target: a directivity set of arbitrary bytes through what
// kelvaran-report --spin and the Directivity window do with it. The file
// part holds the set's files, split at FuzzFileBreak: a scanner pair
// (horizontal, then vertical), or per-angle exports whose first line is the
// file's name. Folders of them are written to disk and read as a folder.
// Aborts on a broken promise: every output whole lines, the JSON parses.

#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/SpinInputs.h"
#include "formats/SpinFormats.h"
#include "FuzzInput.h"
#include "measure/read/ScannerExport.h"
#include "measure/spin/SpinAnalysis.h"
#include "plot/DirectivityMap.h"
#include "plot/DirectivityPlot.h"
#include "plot/SvgCanvas.h"

namespace kelvaran::fuzz {
namespace {

// A name that stays inside the folder: letters, digits and a few marks.
std::string SafeName(std::string_view raw) {
  std::string name;
  for (const char c : raw.substr(0, 60)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                       c == '_' || c == '-' || c == '+' || c == '.';
    name += plain ? c : '_';
  }
  if (name.empty() || name[0] == '.') name.insert(0, "f");
  return name;
}

// One folder of this process, emptied before each input.
const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/kelvaran-spin-fuzz-XXXXXX";
    if (!mkdtemp(name)) Broken("no folder for the set");
    return std::string(name);
  }();
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
  }
  return folder;
}

void Write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The scanner pair read as the report tool reads it, in memory.
SpinInput ScannerPair(const std::vector<std::string_view>& pieces) {
  SpinInput in;
  const Plane planes[] = {Plane::Horizontal, Plane::Vertical};
  for (std::size_t k = 0; k < 2 && k < pieces.size(); ++k) {
    try {
      for (auto& c : ReadScannerExport(pieces[k])) {
        Check(c.curve.Freq.size() == c.curve.Spl.size(), "a scanner curve's columns differ in length");
        in.curves.push_back({planes[k], c.angle, std::move(c.curve), "scanner"});
      }
    } catch (const ScannerFormatError& e) {
      Check(*e.what() != 0, "a scanner file refused without a message");
      in.error = e.what();
      return in;
    }
  }
  return in;
}

// Per-angle exports (or a scanner pair, by name) written to a folder and read back.
SpinInput AngleFolder(const std::vector<std::string_view>& pieces, const FuzzInput& in, char separator) {
  const std::string& folder = Folder();
  for (const std::string_view piece : pieces) {
    const auto end = piece.find('\n');
    const std::string_view name = piece.substr(0, end);
    const std::string_view bytes = end == std::string_view::npos ? std::string_view() : piece.substr(end + 1);
    Write(folder + "/" + SafeName(name) + ".txt", bytes);
  }
  SpinInputOptions options;
  options.lenient = (in.control & Lenient) != 0;
  options.decimalSeparator = separator;
  options.jobs = (in.control & TwoJobs) ? 2 : 1;
  if (in.control & UsersNames) options.anglePattern = "m {plane} {angle}*";
  return ReadSpinFolder(folder, options);
}

void CheckWriters(const SpinReport& report) {
  for (const OutputFormat format : {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json, OutputFormat::Markdown}) {
    for (const bool setColumn : {true, false}) {
      const auto writer = MakeSpinFormatWriter(format, SpinFormatSettings{setColumn});
      const std::string out = Written({writer->Begin(), writer->Set(report), writer->End()},
                                      "a spin format wrote a partial line");
      if (format == OutputFormat::Json) {
        const auto doc = nlohmann::json::parse(out, nullptr, false);
        Check(!doc.is_discarded(), "the spin JSON does not parse");
      }
      if (format == OutputFormat::Csv) {
        std::size_t quotes = 0;
        for (const char c : out) quotes += c == '"';
        Check(quotes % 2 == 0, "the spin CSV leaves a quote open");
      }
    }
  }
}

void CheckAnalysis(const SpinAnalysis& a) {
  for (const auto& named : NamedCurves(a.curves)) {
    Check(named.curve->empty() || named.curve->size() == a.freqHz.size(), "a spin curve off the set's grid");
  }
}

// The chart --plot draws and the window shows, as SVG.
void CheckChart(const SpinAnalysis& a) {
  DirectivityChartInput chart = DirectivityChartFor(a.freqHz, a.curves);
  SvgCanvas canvas(640, 400, SvgFont{});
  PaintDirectivityChart(canvas, chart, 640, 400);
  Check(!canvas.Finish().empty(), "an empty chart");
}

void CheckMaps(const SpinSet& set) {
  for (const Plane plane : {Plane::Horizontal, Plane::Vertical}) {
    SvgCanvas canvas(500, 300, SvgFont{});
    PaintDirectivityMap(canvas, DirectivityMapFor(set, plane, "map"), 500, 300);
    Check(!canvas.Finish().empty(), "an empty map");
  }
}

}  // namespace
}  // namespace kelvaran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvaran;
  using namespace kelvaran::fuzz;
  const FuzzInput in = ParseFuzzInput(data, size);
  const char separator = (in.control & CommaSeparator) ? ',' : '.';
  const auto pieces = Pieces(in.file, MaxFuzzFiles);
  SpinInput input = (in.control & ScannerPairBit) ? ScannerPair(pieces) : AngleFolder(pieces, in, separator);
  SpinReport report;
  report.path = "fuzz";
  report.decimalSeparator = separator;
  if (input.error) {
    Check(!input.error->empty(), "a set refused without a message");
    report.error = *input.error;
    report.errorKind = input.kind;
    CheckWriters(report);
    return 0;
  }
  const auto convention = static_cast<EarlyReflectionsConvention>(static_cast<std::uint32_t>(in.a) % 3);
  try {
    // As the Directivity window does: the set kept, its maps drawn, the
    // analysis (the report tool's AnalyseSpin) from it.
    const SpinSet set = SpinSet::Assemble(std::move(input.curves));
    CheckMaps(set);
    // With field metrics always, as the text format and the window's Copy
    // ask: a set without an on-axis curve once threw there.
    SpinAnalysis analysis = AnalyseSpinSet(set, convention, SpinExtrasRequest{.FieldMetrics = true});
    CheckAnalysis(analysis);
    CheckChart(analysis);
    report = SpinReportOf("fuzz", std::move(analysis), separator);
  } catch (const SpinSetError& e) {
    Check(*e.what() != 0, "a set refused without a message");
    report.error = e.what();
    report.errorKind = e.Kind();
  }
  CheckWriters(report);
  return 0;
}
