// The text format: the report lines as the window shows them, one file after
// another; with several files or bands each block gets a heading, as head(1)
// writes them. A window with too few points shows the error log alone.

#include "formats/FormatWriters.h"
#include "measure/render/ReportText.h"
#include "measure/numbers/NumberText.h"
#include "measure/read/TextEncoding.h"

namespace kelvaran {

namespace {

std::string TargetBlock(const TargetFigures& t, char sep) {
  std::string out;
  for (const std::string& line : TargetBlockLines(t, sep)) out += line + "\n";
  return out;
}

}  // namespace

std::vector<std::string> BandReportLines(const FileReport& file, const BandReport& band) {
  std::vector<std::string> lines;
  if (!band.results) return lines;
  // The path is held as the file names it; the lines come out as UTF-8, as the window's.
  for (const std::string& line : ReportLines(file.path, *band.results, file.decimalSeparator))
    lines.push_back(Windows1252ToUtf8(line));
  return lines;
}

std::vector<std::string> FieldMetricsBlock(const FileReport& file) {
  if (!file.FirstResults()) return {};
  return FieldMetricsLines(file.fieldMetrics, file.decimalSeparator);
}

std::vector<std::string> TargetBlockLines(const TargetFigures& t, char sep) {
  std::vector<std::string> out = {"Target: " + t.name + (t.smoothing ? ", measurement smoothed " + *t.smoothing : ""),
                                  "     Alignment: " + t.alignment};
  if (!t.deviation) {
    out.push_back("     " + t.error.value_or(""));
    return out;
  }
  const TargetDeviation& d = *t.deviation;
  auto n = [sep](double v) { return FormatReportNumber(v, sep); };
  out.push_back("     Offset = " + n(d.offsetDb) + " dB");
  out.push_back("     RMS Error = " + n(d.rmsErrorDb) + " dB");
  out.push_back("     Mean Abs Error = " + n(d.meanAbsErrorDb) + " dB");
  // One sign each: a window wholly below the target has a negative largest
  // error above it, one wholly above a positive smallest.
  auto signedText = [&](double v, bool plusFirst) {
    const bool plus = plusFirst ? v >= 0 : v > 0;
    std::string text(1, plus ? '+' : '-');
    return text += n(plus ? v : -v);
  };
  out.push_back("     Max Error Above / Below = " + signedText(d.maxAboveDb, true) + " / " +
                signedText(d.maxBelowDb, false) + " dB");
  out.push_back("     Within 1 / 2 / 3 dB = " + n(d.within1DbPct) + " / " + n(d.within2DbPct) + " / " + n(d.within3DbPct) +
                " %");
  out.push_back("     Error Slope = " + n(d.errorSlopeDbPerOctave) + " dB/octave");
  return out;
}

namespace {

class TextWriter final : public FormatWriter {
 public:
  explicit TextWriter(const FormatSettings& settings) : settings_(settings) {}

  std::string File(const FileReport& report) override {
    std::string out;
    switch (report.status) {
      case FileStatus::ImportError: break;  // the message goes to stderr; nothing to show here
      case FileStatus::ErrorLog:
        for (const WindowRequest& window : settings_.windows) {
          BandReport band;
          band.rule = window.Rule;
          band.lowHz = window.Low;
          band.highHz = window.High;
          Block(out, report, &band, ErrorLogLines(FileFailure(report)));
        }
        if (settings_.windows.empty()) Block(out, report, nullptr, ErrorLogLines(FileFailure(report)));
        break;
      case FileStatus::Ok:
        for (const BandReport& band : report.bands) {
          if (band.Reported()) {
            Block(out, report, &band, BandReportLines(report, band));
            if (band.target) out += TargetBlock(*band.target, report.decimalSeparator);
          }
          else if (band.TooFewPoints()) Block(out, report, &band, ErrorLogLines(TooFewPointsLine));
        }
        break;
    }
    if (settings_.fieldMetrics) {
      for (const auto& line : FieldMetricsBlock(report)) out += line + '\n';
    }
    return out;
  }

 private:
  // The error log's last line: why the file gave no points.
  static const char* FileFailure(const FileReport& report) {
    // rfind from position 0 tests for a prefix: the error may go on after EmptyFileLine and still
    // count as an empty file. Any other error, or none, gives the line for too few points.
    return report.error && report.error->rfind(EmptyFileLine, 0) == 0 ? EmptyFileLine : TooFewPointsLine;
  }

  // A template because the lines come in more than one type; each only has to convert to
  // std::string.
  template <typename Lines>
  void Block(std::string& out, const FileReport& report, const BandReport* band, const Lines& lines) {
    if (settings_.headers) {
      // The separating blank line belongs to the headings: with headers off, blocks follow each
      // other directly. The first block of the whole output gets none, even when earlier files
      // wrote no block.
      if (wroteBlock_) out += '\n';
      out += "==> " + (report.path == "-" ? std::string("standard input") : report.path);
      // Only a window given as a band shows its limits, as "==> PATH (LOW-HIGH Hz) <=="; this
      // tells apart the blocks of one file.
      if (band && band->rule == WindowRule::Band)
        out += " (" + std::to_string(band->lowHz) + "-" + std::to_string(band->highHz) + " Hz)";
      out += " <==\n";
    }
    for (const auto& line : lines) out += std::string(line) + '\n';
    wroteBlock_ = true;
  }

  FormatSettings settings_;
  bool wroteBlock_ = false;
};

}  // namespace

std::unique_ptr<FormatWriter> MakeTextWriter(const FormatSettings& settings) {
  return std::make_unique<TextWriter>(settings);
}

}  // namespace kelvaran
