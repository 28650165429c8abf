// The Markdown format: one table to paste into a forum post, a row per file
// and band, the figures at the report's five significant digits.

#include <cmath>
#include <string>
#include <string_view>

#include "formats/FormatWriters.h"
#include "measure/read/NumberText.h"
#include "formats/FileReport.h"
#include "measure/render/Figures.h"

namespace kelvaran {

namespace {

// A cell keeps to its line and its column: line ends become spaces and a
// bar is escaped, as is a backslash that would otherwise escape it.
std::string Cell(std::string_view text) {
  std::string cell;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      cell += ' ';
      continue;
    }
    if (c == '|' || c == '\\') cell += '\\';
    cell += c;
  }
  return cell;
}

class MarkdownWriter final : public FormatWriter {
 public:
  std::string Begin() override {
    std::string heading = "| File | Band (Hz) | Points |";
    for (const Figure& figure : Figures) heading += " " + std::string(figure.Header) + " |";
    heading += " Note |\n";
    // Figures align right; the file, the band and the note left.
    std::string rule = "| --- | --- | ---: |";
    for (std::size_t k = 0; k < Figures.size(); ++k) rule += " ---: |";
    return heading + rule + " --- |\n";
  }

  std::string File(const FileReport& report) override {
    if (report.bands.empty()) return Row(report, nullptr);
    std::string rows;
    for (const auto& band : report.bands) rows += Row(report, &band);
    return rows;
  }

 private:
  static std::string Row(const FileReport& file, const BandReport* band) {
    const char sep = file.decimalSeparator;
    std::string row = "| " + Cell(file.path) + " |";
    auto cell = [&row](std::string_view text) { row += " " + Cell(text) + " |"; };
    if (band) {
      cell(std::to_string(band->lowHz) + "-" + std::to_string(band->highHz));
      cell(std::to_string(band->points));
    } else {
      cell("");
      cell("");
    }
    const std::optional<WindowResults>& r = band ? band->results : std::nullopt;
    for (const Figure& figure : Figures) {
      const std::optional<double> v = figure.Read(r ? &*r : nullptr, file.fieldMetrics);
      // Signed figures as the report writes them: "+x", "-y".
      cell(!v ? std::string() : (figure.Signed && !std::signbit(*v) ? "+" : "") + FormatReportNumber(*v, sep));
    }
    std::string note;
    if (band && band->error) note = *band->error;
    else if (file.error) note = *file.error;
    if (file.hint) note += (note.empty() ? "" : " ") + *file.hint;
    cell(note);
    return row + "\n";
  }
};

}  // namespace

std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatSettings&) {
  return std::make_unique<MarkdownWriter>();
}

}  // namespace kelvaran
