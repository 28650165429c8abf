// The CSV format (RFC 4180): a header row, then one row per file and band,
// every figure at full precision. The columns are fixed; README.md lists them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "formats/FigureText.h"
#include "formats/FormatWriters.h"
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

// With --target, after the fixed columns.
constexpr std::array<std::string_view, 12> TargetColumns = {
    "target_name", "target_alignment", "target_smoothing", "target_offset_db", "target_rms_error_db", "target_mean_abs_error_db",
    "target_max_above_db", "target_max_below_db", "target_within_1db_pct", "target_within_2db_pct",
    "target_within_3db_pct", "target_error_slope_db_per_octave",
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

// The target columns of a row, each led by its comma.
std::string TargetFields(const BandReport* band) {
  const std::optional<TargetFigures>& t = band ? band->target : std::nullopt;
  std::string fields = ",";  // AppendField leads with a comma once the row is not empty
  AppendField(fields, t ? t->name : "");
  AppendField(fields, t ? t->alignment : "");
  AppendField(fields, t && t->smoothing ? *t->smoothing : "");
  const std::optional<TargetDeviation>& d = t ? t->deviation : std::nullopt;
  for (auto get : {&TargetDeviation::offsetDb, &TargetDeviation::rmsErrorDb, &TargetDeviation::meanAbsErrorDb,
                   &TargetDeviation::maxAboveDb, &TargetDeviation::maxBelowDb, &TargetDeviation::within1DbPct,
                   &TargetDeviation::within2DbPct, &TargetDeviation::within3DbPct,
                   &TargetDeviation::errorSlopeDbPerOctave})
    AppendField(fields, ShortestText(d ? std::optional<double>((*d).*get) : std::nullopt));
  return fields.substr(1);
}

class CsvWriter final : public FormatWriter {
 public:
  explicit CsvWriter(const FormatSettings& settings) : target_(settings.target) {}

  std::string Begin() override {
    std::string row;
    for (auto name : Columns) AppendField(row, name);
    if (target_) {
      for (auto name : TargetColumns) AppendField(row, name);
    }
    return row + "\r\n";
  }

  std::string File(const FileReport& report) override {
    if (report.bands.empty()) return WithTarget(Row(report, nullptr), nullptr);
    std::string rows;
    for (const auto& band : report.bands) rows += WithTarget(Row(report, &band), &band);
    return rows;
  }

 private:
  std::string WithTarget(std::string row, const BandReport* band) const {
    if (!target_) return row;
    row.resize(row.size() - 2);  // before the CR LF
    return row + TargetFields(band) + "\r\n";
  }
  bool target_;
};

}  // namespace

std::unique_ptr<FormatWriter> MakeCsvWriter(const FormatSettings& settings) { return std::make_unique<CsvWriter>(settings); }

}  // namespace kelvaran
