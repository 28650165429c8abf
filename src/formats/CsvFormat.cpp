// The CSV format (RFC 4180): a header row, then one row per file and band,
// every figure at full precision. The columns are fixed; README.md lists them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "formats/FigureText.h"
#include "formats/FormatWriters.h"
#include "formats/RowStatus.h"
#include "measure/render/Figures.h"

namespace kelvaran {

namespace {

// The columns around the figures; the figures come from the one table.
constexpr std::array<std::string_view, 12> LeadColumns = {
    "path", "status", "error", "hint", "point_count", "first_hz", "last_hz",
    "band_low_hz", "band_high_hz", "band_points", "band_first_hz", "band_last_hz",
};
constexpr std::array<std::string_view, 7> TrailColumns = {
    "name", "dated", "rew_version", "smoothing", "frequency_step", "warnings", "error_kind",
};

// A field goes in double quotes, its quotes doubled, when it holds a comma, a
// quote or a line end; otherwise as it is.
void AppendField(std::string& row, std::string_view field) {
  if (!row.empty()) row += ',';
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    row += field;
    return;
  }
  row += '"';
  for (char c : field) {
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : " | ") + item;
  return text;
}

std::string Row(const FileReport& file, const BandReport* band) {
  std::string row;
  auto field = [&row](std::string_view text) { AppendField(row, text); };
  auto number = [&row](const std::optional<double>& v) { AppendField(row, ShortestText(v)); };
  auto text = [&row](const std::optional<std::string>& v) { AppendField(row, v ? *v : std::string()); };

  field(file.path);
  field(RowStatus(file, band));
  text(band && band->error ? band->error : file.error);
  text(file.hint);
  field(file.status == FileStatus::ImportError ? std::string() : std::to_string(file.pointCount));
  number(file.firstHz);
  number(file.lastHz);
  if (band) {
    field(std::to_string(band->lowHz));
    field(std::to_string(band->highHz));
    field(std::to_string(band->points));
    number(band->firstHz);
    number(band->lastHz);
  } else {
    for (int k = 0; k < 5; ++k) field("");
  }
  const std::optional<WindowResults>& r = band ? band->results : std::nullopt;
  for (const Figure& figure : Figures) number(figure.Read(r ? &*r : nullptr, file.fieldMetrics));
  const HeaderMetadata& md = file.metadata;
  for (const auto& v : {md.Name, md.Dated, md.RewVersion, md.Smoothing, md.FrequencyStep}) text(v);
  field(Joined(file.warnings));
  const std::optional<FaultKind> kind = band && band->errorKind ? band->errorKind : file.errorKind;
  field(kind ? FaultKindName(*kind) : "");
  return row + "\r\n";
}

class CsvWriter final : public FormatWriter {
 public:
  std::string Begin() override {
    std::string row;
    for (auto name : LeadColumns) AppendField(row, name);
    for (const Figure& figure : Figures) AppendField(row, figure.CsvKey);
    for (auto name : TrailColumns) AppendField(row, name);
    return row + "\r\n";
  }

  std::string File(const FileReport& report) override {
    if (report.bands.empty()) return Row(report, nullptr);
    std::string rows;
    for (const auto& band : report.bands) rows += Row(report, &band);
    return rows;
  }
};

}  // namespace

std::unique_ptr<FormatWriter> MakeCsvWriter(const FormatSettings&) { return std::make_unique<CsvWriter>(); }

}  // namespace kelvaran
