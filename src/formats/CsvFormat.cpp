// The CSV format (RFC 4180): a header row, then one row per file and band,
// every figure at full precision. The columns are fixed; README.md lists them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "formats/FigureText.h"
#include "formats/FormatWriters.h"
#include "measure/read/TextEncoding.h"
#include "formats/RowStatus.h"

namespace kelvaran {

namespace {

constexpr std::array<std::string_view, 36> Columns = {
    "path", "status", "error", "hint", "point_count", "first_hz", "last_hz",
    "band_low_hz", "band_high_hz", "band_points", "band_first_hz", "band_last_hz",
    "mean_spl_db", "max_deviation_db", "min_deviation_db", "mean_abs_deviation_db",
    "median_abs_deviation_db", "p90_abs_deviation_db", "p99_abs_deviation_db",
    "smooth_mean_abs_deviation_db", "smooth_median_abs_deviation_db", "smooth_p90_abs_deviation_db",
    "smooth_p99_abs_deviation_db",
    "nbd_db", "sm_r2", "slope_db_per_octave", "reference_level_db", "reference_band_db", "f3_hz", "f6_hz",
    "name", "dated", "rew_version", "smoothing", "frequency_step", "warnings",
};

// A field goes in double quotes, its quotes doubled, when it holds a comma, a
// quote or a line end; otherwise as it is. Paths and messages are bytes from
// the system: what is not UTF-8 becomes U+FFFD, so the file stays UTF-8.
void AppendField(std::string& row, std::string_view bytes) {
  const std::string text = IsValidUtf8(bytes) ? std::string() : ReplaceInvalidUtf8(bytes);
  const std::string_view field = text.empty() ? bytes : std::string_view(text);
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
  auto figure = [&](auto get) { number(r ? std::optional<double>(get(*r)) : std::nullopt); };
  figure([](const WindowResults& w) { return w.Flatness.MeanSpl; });
  figure([](const WindowResults& w) { return w.Flatness.MaxDeviation(); });
  figure([](const WindowResults& w) { return w.Flatness.MinDeviation(); });
  figure([](const WindowResults& w) { return w.Flatness.MeanAbsDev; });
  figure([](const WindowResults& w) { return w.Flatness.MedianAbsDev; });
  figure([](const WindowResults& w) { return w.Flatness.Pct90AbsDev; });
  figure([](const WindowResults& w) { return w.Flatness.Pct99AbsDev; });
  figure([](const WindowResults& w) { return w.Smoothness.MeanAbsDev; });
  figure([](const WindowResults& w) { return w.Smoothness.MedianAbsDev; });
  figure([](const WindowResults& w) { return w.Smoothness.Pct90AbsDev; });
  figure([](const WindowResults& w) { return w.Smoothness.Pct99AbsDev; });
  const FieldMetrics& fm = file.fieldMetrics;
  for (const auto& v : {fm.nbd_db, fm.sm_r2, fm.slope_db_per_octave, fm.reference_level_db, fm.reference_band_db,
                        fm.f3_hz, fm.f6_hz})
    number(v);
  const HeaderMetadata& md = file.metadata;
  for (const auto& v : {md.Name, md.Dated, md.RewVersion, md.Smoothing, md.FrequencyStep}) text(v);
  field(Joined(file.warnings));
  return row + "\r\n";
}

class CsvWriter final : public FormatWriter {
 public:
  std::string Begin() override {
    std::string row;
    for (auto name : Columns) AppendField(row, name);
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
