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
#include "measure/render/Figures.h"

namespace kelvaran {

namespace {

// The columns around the figures; the figures come from the one table.
constexpr std::array<std::string_view, 12> LeadColumns = {
    "path", "status", "error", "hint", "point_count", "first_hz", "last_hz",
    "band_low_hz", "band_high_hz", "band_points", "band_first_hz", "band_last_hz",
};
// Names and values meet by position only: Row appends its fields in the order of LeadColumns,
// Figures and TrailColumns, so a column added or moved here needs the same change there.
constexpr std::array<std::string_view, 7> TrailColumns = {
    "name", "dated", "rew_version", "smoothing", "frequency_step", "warnings", "error_kind",
};

// With --target, after the fixed columns.
constexpr std::array<std::string_view, 12> TargetColumns = {
    "target_name", "target_alignment", "target_smoothing", "target_offset_db", "target_rms_error_db", "target_mean_abs_error_db",
    "target_max_above_db", "target_max_below_db", "target_within_1db_pct", "target_within_2db_pct",
    "target_within_3db_pct", "target_error_slope_db_per_octave",
};


// Items "a" and "b" give "a | b", and an empty list gives an empty field.
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : " | ") + item;
  return text;
}

// Builds one complete line, CR LF included. A null band stands for a file without bands; its band
// columns stay blank, so that each row has as many fields as the header.
std::string Row(const FileReport& file, const BandReport* band) {
  std::string row;
  auto field = [&row](std::string_view text) { AppendCsvField(row, text); };
  auto number = [&row](const std::optional<double>& v) { AppendCsvField(row, ShortestText(v)); };
  auto text = [&row](const std::optional<std::string>& v) { AppendCsvField(row, v ? *v : std::string()); };

  field(file.path);
  field(RowStatus(file, band));
  // The band's own error comes first, and the file's error fills in when the band has none.
  text(band && band->error ? band->error : file.error);
  text(file.hint);
  // Blank rather than 0 for a failed import, so that it can't be mistaken for a file that was read
  // and held no points.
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
    // Five blanks match the five band columns, band_low_hz to band_last_hz; one fewer would shift
    // every later figure under the wrong heading.
    for (int k = 0; k < 5; ++k) field("");
  }
  // The conditional makes a temporary optional, which the const reference keeps alive to the end
  // of the function, so the pointer &*r passed to Read stays valid.
  const std::optional<WindowResults>& r = band ? band->results : std::nullopt;
  for (const Figure& figure : Figures) number(figure.Read(r ? &*r : nullptr, file.fieldMetrics));
  const HeaderMetadata& md = file.metadata;
  for (const auto& v : {md.Name, md.Dated, md.RewVersion, md.Smoothing, md.FrequencyStep}) text(v);
  field(Joined(file.warnings));
  // A band that failed for too few points has an error but no kind, so the file's kind is used, if
  // it has one.
  const std::optional<FaultKind> kind = band && band->errorKind ? band->errorKind : file.errorKind;
  field(kind ? FaultKindName(*kind) : "");
  return row + "\r\n";
}

// The target columns of a row, each led by its comma.
std::string TargetFields(const BandReport* band) {
  const std::optional<TargetFigures>& t = band ? band->target : std::nullopt;
  // Without this seed a blank name would leave the string empty, and the next field would then get
  // no comma and slide one column to the left.
  std::string fields = ",";  // AppendCsvField leads with a comma once the row is not empty
  AppendCsvField(fields, t ? t->name : "");
  AppendCsvField(fields, t ? t->alignment : "");
  AppendCsvField(fields, t && t->smoothing ? *t->smoothing : "");
  const std::optional<TargetDeviation>& d = t ? t->deviation : std::nullopt;
  for (auto get : {&TargetDeviation::offsetDb, &TargetDeviation::rmsErrorDb, &TargetDeviation::meanAbsErrorDb,
                   &TargetDeviation::maxAboveDb, &TargetDeviation::maxBelowDb, &TargetDeviation::within1DbPct,
                   &TargetDeviation::within2DbPct, &TargetDeviation::within3DbPct,
                   &TargetDeviation::errorSlopeDbPerOctave})
    AppendCsvField(fields, ShortestText(d ? std::optional<double>((*d).*get) : std::nullopt));
  // Drops the seed and keeps the comma before the name: ",,flat" becomes ",flat". For a null band
  // the result is twelve commas, one for each of the TargetColumns.
  return fields.substr(1);
}

class CsvWriter final : public FormatWriter {
 public:
  explicit CsvWriter(const FormatSettings& settings) : target_(settings.target) {}

  std::string Begin() override {
    std::string row;
    for (auto name : LeadColumns) AppendCsvField(row, name);
    for (const Figure& figure : Figures) AppendCsvField(row, figure.CsvKey);
    for (auto name : TrailColumns) AppendCsvField(row, name);
    if (target_) {
      for (auto name : TargetColumns) AppendCsvField(row, name);
    }
    return row + "\r\n";
  }

  std::string File(const FileReport& report) override {
    // A file without bands still gets one row, so its status and error show up in the table.
    if (report.bands.empty()) return WithTarget(Row(report, nullptr), nullptr);
    std::string rows;
    for (const auto& band : report.bands) rows += WithTarget(Row(report, &band), &band);
    return rows;
  }

 private:
  std::string WithTarget(std::string row, const BandReport* band) const {
    if (!target_) return row;
    // Relies on Row ending in exactly these two characters; a changed line end there must be
    // changed here too.
    row.resize(row.size() - 2);  // before the CR LF
    return row + TargetFields(band) + "\r\n";
  }
  bool target_;
};

}  // namespace

std::unique_ptr<FormatWriter> MakeCsvWriter(const FormatSettings& settings) { return std::make_unique<CsvWriter>(settings); }

}  // namespace kelvaran
