// The Markdown format: one table to paste into a forum post, a row per file
// and band, the figures at the report's five significant digits.

#include <cmath>
#include <string>
#include <string_view>

#include "formats/FigureText.h"
#include "formats/FormatWriters.h"
#include "measure/numbers/NumberText.h"
#include "formats/FileReport.h"
#include "measure/render/Figures.h"

namespace kelvaran {

namespace {

// With --target, after the note.
constexpr std::string_view TargetHeading =
    " Target | Target offset (dB) | RMS error (dB) | Mean abs error (dB) | Max error above (dB) "
    "| Max error below (dB) | Within 1 dB (%) | Within 2 dB (%) | Within 3 dB (%) | Error slope (dB/octave) |";
constexpr int TargetColumnCount = 10;


// The target cells of a row, each closed by its bar; the smoothing and the
// error, if any, go in the name's cell.
std::string TargetCells(const BandReport* band, char sep) {
  const std::optional<TargetFigures>& t = band ? band->target : std::nullopt;
  std::string cells;
  auto cell = [&cells](std::string_view text) {
    cells += ' ';
    cells += MarkdownCell(text);
    cells += " |";
  };
  std::string name = t ? t->name : "";
  if (t && t->smoothing) name.append(", measurement smoothed ").append(*t->smoothing);
  if (t && t->error) name.append(" (").append(*t->error).append(")");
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
    std::string heading = "| File | Band (Hz) | Points |";
    for (const Figure& figure : Figures) heading.append(" ").append(figure.Header).append(" |");
    heading += " Note |";
    // Figures align right; the file, the band and the note left.
    std::string rule = "| --- | --- | ---: |";
    for (std::size_t k = 0; k < Figures.size(); ++k) rule += " ---: |";
    rule += " --- |";
    if (target_) {
      heading += TargetHeading;
      for (int k = 0; k < TargetColumnCount; ++k) rule += k == 0 ? " --- |" : " ---: |";
    }
    return heading + "\n" + rule + "\n";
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
    std::string row;
    // Appended piece by piece: GCC 12 misreads "literal" + string temporaries here (-Wrestrict).
    auto cell = [&row](std::string_view text) {
      row += row.empty() ? "| " : " ";
      row += MarkdownCell(text);
      row += " |";
    };
    cell(file.path);
    if (band) {
      std::string range = std::to_string(band->lowHz);
      range += '-';
      range += std::to_string(band->highHz);
      cell(range);
      cell(std::to_string(band->points));
    } else {
      cell("");
      cell("");
    }
    const std::optional<WindowResults>& r = band ? band->results : std::nullopt;
    for (const Figure& figure : Figures) {
      const std::optional<double> v = figure.Read(r ? &*r : nullptr, file.fieldMetrics);
      // Signed figures as the report writes them: "+x", "-y".
      std::string text = v && figure.Signed && !std::signbit(*v) ? "+" : "";
      if (v) text += FormatReportNumber(*v, sep);
      cell(text);
    }
    std::string note;
    if (band && band->error) note = *band->error;
    else if (file.error) note = *file.error;
    if (file.hint) note.append(note.empty() ? "" : " ").append(*file.hint);
    for (const auto& warning : file.warnings) note.append(note.empty() ? "" : " ").append(warning);
    cell(note);
    return row + "\n";
  }
};

}  // namespace

std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatSettings& settings) {
  return std::make_unique<MarkdownWriter>(settings);
}

}  // namespace kelvaran
