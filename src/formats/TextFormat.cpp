// The text format: the report lines as the window shows them, one file after
// another; with several files or bands each block gets a heading, as head(1)
// writes them.

#include "formats/FormatWriters.h"

namespace kelvaran {

namespace {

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
