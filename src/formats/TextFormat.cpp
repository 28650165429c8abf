// The text format: the report lines as the window shows them, one file after
// another; with several files or bands each block gets a heading, as head(1)
// writes them.

#include "formats/FormatWriters.h"
#include "measure/read/NumberText.h"

namespace kelvaran {

namespace {

// The --target block after a report: the figures at the report's five
// significant digits, or why there are none.
std::string TargetBlock(const TargetFigures& t, char sep) {
  std::string out = "Target: " + t.name + (t.smoothing ? ", measurement smoothed " + *t.smoothing : "") + "\n";
  out += "     Alignment: " + t.alignment + "\n";
  if (!t.deviation) return out + "     " + t.error.value_or("") + "\n";
  const TargetDeviation& d = *t.deviation;
  auto n = [sep](double v) { return FormatReportNumber(v, sep); };
  out += "     Offset = " + n(d.offsetDb) + " dB\n";
  out += "     RMS Error = " + n(d.rmsErrorDb) + " dB\n";
  out += "     Mean Abs Error = " + n(d.meanAbsErrorDb) + " dB\n";
  out += "     Max Error Above / Below = +" + n(d.maxAboveDb) + " / -" + n(d.maxBelowDb) + " dB\n";
  out += "     Within 1 / 2 / 3 dB = " + n(d.within1DbPct) + " / " + n(d.within2DbPct) + " / " + n(d.within3DbPct) + " %\n";
  return out + "     Error Slope = " + n(d.errorSlopeDbPerOctave) + " dB/octave\n";
}

class TextWriter final : public FormatWriter {
 public:
  explicit TextWriter(const FormatSettings& settings) : settings_(settings) {}

  std::string File(const FileReport& report) override {
    std::string out;
    for (const TextBlock& block : report.textBlocks) {
      if (block.error) continue;  // the message goes to stderr; nothing to show here
      if (settings_.headers) {
        if (wroteBlock_) out += '\n';
        out += "==> " + (report.path == "-" ? std::string("standard input") : report.path);
        if (block.band) out += " (" + std::to_string(block.band->first) + "-" + std::to_string(block.band->second) + " Hz)";
        out += " <==\n";
      }
      for (const auto& line : block.lines) out += line + '\n';
      if (block.target) out += TargetBlock(*block.target, report.decimalSeparator);
      wroteBlock_ = true;
    }
    for (const auto& line : report.metricsLines) out += line + '\n';
    return out;
  }

 private:
  FormatSettings settings_;
  bool wroteBlock_ = false;
};

}  // namespace

std::unique_ptr<FormatWriter> MakeTextWriter(const FormatSettings& settings) {
  return std::make_unique<TextWriter>(settings);
}

}  // namespace kelvaran
