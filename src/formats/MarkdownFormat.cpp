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
// With --target, after the note.
constexpr std::string_view TargetHeading =
    " Target | Target offset (dB) | RMS error (dB) | Mean abs error (dB) | Max error above (dB) "
    "| Max error below (dB) | Within 1 dB (%) | Within 2 dB (%) | Within 3 dB (%) | Error slope (dB/octave) |";
constexpr int TargetColumnCount = 10;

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

// The target cells of a row, each closed by its bar; the smoothing and the
// error, if any, go in the name's cell.
std::string TargetCells(const BandReport* band, char sep) {
  const std::optional<TargetFigures>& t = band ? band->target : std::nullopt;
  std::string cells;
  auto cell = [&cells](std::string_view text) {
    cells += ' ';
    cells += Cell(text);
    cells += " |";
  };
  std::string name = t ? t->name : "";
  if (t && t->smoothing) name += ", measurement smoothed " + *t->smoothing;
  if (t && t->error) name += " (" + *t->error + ")";
  cell(name);
  const std::optional<TargetDeviation>& d = t ? t->deviation : std::nullopt;
  for (auto get : {&TargetDeviation::offsetDb, &TargetDeviation::rmsErrorDb, &TargetDeviation::meanAbsErrorDb,
                   &TargetDeviation::maxAboveDb, &TargetDeviation::maxBelowDb, &TargetDeviation::within1DbPct,
                   &TargetDeviation::within2DbPct, &TargetDeviation::within3DbPct,
                   &TargetDeviation::errorSlopeDbPerOctave})
    cell(d ? FormatReportNumber((*d).*get, sep) : std::string());
  return cells;
}

class MarkdownWriter final : public FormatWriter {
 public:
  explicit MarkdownWriter(const FormatSettings& settings) : target_(settings.target) {}

  std::string Begin() override {
    std::string heading(Heading), rule = "|";
    // Figures align right; the file, the band and the note left.
    for (int k = 0; k < ColumnCount; ++k) rule += k < 2 || k == ColumnCount - 1 ? " --- |" : " ---: |";
    if (target_) {
      heading.insert(heading.size() - 1, TargetHeading);
      for (int k = 0; k < TargetColumnCount; ++k) rule += k == 0 ? " --- |" : " ---: |";
    }
    return heading + rule + "\n";
  }

  std::string File(const FileReport& report) override {
    if (report.bands.empty()) return WithTarget(Row(report, nullptr), report, nullptr);
    std::string rows;
    for (const auto& band : report.bands) rows += WithTarget(Row(report, &band), report, &band);
    return rows;
  }

 private:
  std::string WithTarget(std::string row, const FileReport& file, const BandReport* band) const {
    if (!target_) return row;
    row.pop_back();  // before the line end
    return row + TargetCells(band, file.decimalSeparator) + "\n";
  }
  bool target_;

  static std::string Row(const FileReport& file, const BandReport* band) {
    const char sep = file.decimalSeparator;
    std::string row = "| " + Cell(file.path) + " |";
    auto cell = [&row](std::string_view text) { row += " " + Cell(text) + " |"; };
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
      cell("+" + FormatReportNumber(r->Flatness.MaxDeviation(), sep));
      cell("-" + FormatReportNumber(r->Flatness.MinDeviation(), sep));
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
    cell(note);
    return row + "\n";
  }
};

}  // namespace

std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatSettings& settings) {
  return std::make_unique<MarkdownWriter>(settings);
}

}  // namespace kelvaran
