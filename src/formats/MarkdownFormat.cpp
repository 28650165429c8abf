// The Markdown format: one table to paste into a forum post, a row per file
// and band, the figures at the report's five significant digits.

#include <string>
#include <string_view>

#include "formats/FormatWriters.h"
#include "measure/read/NumberText.h"
#include "formats/FileReport.h"

namespace kelvaran {

namespace {

constexpr std::string_view Heading =
    "| File | Band (Hz) | Points | Mean SPL (dB) | Max dev (dB) | Min dev (dB) | Mean abs dev (dB) "
    "| Median abs dev (dB) | P90 abs dev (dB) | P99 abs dev (dB) | Smoothed mean abs dev (dB) "
    "| Smoothed median abs dev (dB) | Smoothed P90 abs dev (dB) | Smoothed P99 abs dev (dB) "
    "| NBD (dB) | SM r² | Slope (dB/octave) | Reference level (dB) | Reference band (dB) | F3 (Hz) "
    "| F6 (Hz) | Note |\n";
constexpr int ColumnCount = 22;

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
    std::string rule = "|";
    // Figures align right; the file, the band and the note left.
    for (int k = 0; k < ColumnCount; ++k) rule += k < 2 || k == ColumnCount - 1 ? " --- |" : " ---: |";
    return std::string(Heading) + rule + "\n";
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
    auto cell = [&row](std::string_view text) {
      row += ' ';
      row += Cell(text);
      row += " |";
    };
    // Appended piece by piece: GCC 12 warns falsely on "+" + string.
    auto deviation = [&](char sign, double v) {
      std::string text(1, sign);
      text += FormatReportNumber(v, sep);
      cell(text);
    };
    auto number = [&](const std::optional<double>& v) { cell(v ? FormatReportNumber(*v, sep) : std::string()); };
    if (band) {
      cell(std::to_string(band->lowHz) + "-" + std::to_string(band->highHz));
      cell(std::to_string(band->points));
    } else {
      cell("");
      cell("");
    }
    const std::optional<WindowResults>& r = band ? band->results : std::nullopt;
    if (r) {
      // The report writes the deviations as "+x / -y".
      number(r->Flatness.MeanSpl);
      deviation('+', r->Flatness.MaxDeviation());
      deviation('-', r->Flatness.MinDeviation());
      for (double v : {r->Flatness.MeanAbsDev, r->Flatness.MedianAbsDev, r->Flatness.Pct90AbsDev,
                       r->Flatness.Pct99AbsDev, r->Smoothness.MeanAbsDev, r->Smoothness.MedianAbsDev,
                       r->Smoothness.Pct90AbsDev, r->Smoothness.Pct99AbsDev})
        number(v);
    } else {
      for (int k = 0; k < 11; ++k) cell("");
    }
    const FieldMetrics& fm = file.fieldMetrics;
    for (const auto& v : {fm.nbd_db, fm.sm_r2, fm.slope_db_per_octave, fm.reference_level_db, fm.reference_band_db,
                          fm.f3_hz, fm.f6_hz})
      number(v);
    std::string note;
    if (band && band->error) note = *band->error;
    else if (file.error) note = *file.error;
    if (file.hint) note += (note.empty() ? "" : " ") + *file.hint;
    for (const auto& warning : file.warnings) note += (note.empty() ? "" : " ") + warning;
    cell(note);
    return row + "\n";
  }
};

}  // namespace

std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatSettings&) {
  return std::make_unique<MarkdownWriter>();
}

}  // namespace kelvaran
