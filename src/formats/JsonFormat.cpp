// The JSON format: {"schema": "kelvaran-report/1", "files": [...]}, one file
// object a line, so that the document streams out file by file. The layout is
// docs/kelvaran-report.schema.json.

#include <nlohmann/json.hpp>

#include "formats/FormatWriters.h"
#include "formats/RowStatus.h"
#include "measure/read/TextEncoding.h"

namespace kelvaran {

namespace {

// Keys in the order written here, which is the order the schema lists them.
using json = nlohmann::ordered_json;

std::string HexOf(std::string_view bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex += Digits[static_cast<unsigned char>(c) >> 4];
    hex += Digits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

json Nullable(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }
json Nullable(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

json MetadataJson(const HeaderMetadata& m) {
  return {
      {"name", Nullable(m.Name)},
      {"dated", Nullable(m.Dated)},
      {"rew_version", Nullable(m.RewVersion)},
      {"source", Nullable(m.Source)},
      {"format", Nullable(m.Format)},
      {"note", Nullable(m.Note)},
      {"smoothing", Nullable(m.Smoothing)},
      {"frequency_step", Nullable(m.FrequencyStep)},
      {"start_frequency", Nullable(m.StartFrequency)},
      {"column_header", Nullable(m.ColumnHeader)},
      {"is_smoothed", m.IsSmoothed},
      {"has_linear_step", m.HasLinearStep},
      {"step_points_per_octave", m.StepPointsPerOctave ? json(*m.StepPointsPerOctave) : json(nullptr)},
      {"is_impedance", m.IsImpedance},
  };
}

json FieldMetricsJson(const FieldMetrics& m) {
  return {
      {"nbd_db", Nullable(m.nbd_db)},
      {"sm_r2", Nullable(m.sm_r2)},
      {"slope_db_per_octave", Nullable(m.slope_db_per_octave)},
      {"reference_level_db", Nullable(m.reference_level_db)},
      {"reference_band_db", Nullable(m.reference_band_db)},
      {"f3_hz", Nullable(m.f3_hz)},
      {"f6_hz", Nullable(m.f6_hz)},
  };
}

json BandTableJson(const std::optional<BandTable>& table) {
  if (!table) return nullptr;
  json rows = json::array();
  for (const BandRow& row : table->rows) {
    rows.push_back({
        {"centre_hz", row.centreHz},
        {"lo_hz", row.loHz},
        {"hi_hz", row.hiHz},
        {"count", row.count},
        {"mean_db", Nullable(row.meanDb)},
        {"max_above_db", Nullable(row.maxAboveDb)},
        {"max_below_db", Nullable(row.maxBelowDb)},
        {"mean_abs_deviation_db", Nullable(row.meanAbsDevDb)},
    });
  }
  return rows;
}

json BandJson(const BandReport& band, bool withTable) {
  json j = {
      {"low_hz", band.lowHz},   {"high_hz", band.highHz},      {"points", band.points},
      {"first_hz", Nullable(band.firstHz)}, {"last_hz", Nullable(band.lastHz)}, {"error", Nullable(band.error)},
  };
  if (band.results) {
    const FlatnessFigures& f = band.results->Flatness;
    const SmoothnessFigures& s = band.results->Smoothness;
    j["flatness"] = {
        {"mean_spl_db", f.MeanSpl},
        {"max_deviation_db", f.MaxDeviation()},
        {"min_deviation_db", f.MinDeviation()},
        {"mean_abs_deviation_db", f.MeanAbsDev},
        {"median_abs_deviation_db", f.MedianAbsDev},
        {"p90_abs_deviation_db", f.Pct90AbsDev},
        {"p99_abs_deviation_db", f.Pct99AbsDev},
    };
    j["smoothness"] = {
        {"mean_abs_deviation_db", s.MeanAbsDev},
        {"median_abs_deviation_db", s.MedianAbsDev},
        {"p90_abs_deviation_db", s.Pct90AbsDev},
        {"p99_abs_deviation_db", s.Pct99AbsDev},
    };
    j["report"] = band.report;
  } else {
    j["flatness"] = nullptr;
    j["smoothness"] = nullptr;
    j["report"] = nullptr;
  }
  if (withTable) j["band_table"] = BandTableJson(band.bandTable);
  return j;
}

class JsonWriter final : public FormatWriter {
 public:
  explicit JsonWriter(const FormatSettings& settings) : settings_(settings) {}

  std::string Begin() override { return "{\"schema\": \"kelvaran-report/1\", \"files\": [\n"; }

  std::string File(const FileReport& r) override {
    json j = {{"path", r.path}};
    // The replaced path names no file: the bytes do.
    if (!IsValidUtf8(r.path)) j["path_bytes"] = HexOf(r.path);
    j["status"] = FileStatusName(r.status);
    j["error"] = Nullable(r.error);
    j["hint"] = Nullable(r.hint);
    j["point_count"] = r.status == FileStatus::ImportError ? json(nullptr) : json(r.pointCount);
    j["first_hz"] = Nullable(r.firstHz);
    j["last_hz"] = Nullable(r.lastHz);
    j["metadata"] = MetadataJson(r.metadata);
    j["warnings"] = r.warnings;
    j["field_metrics"] = FieldMetricsJson(r.fieldMetrics);
    if (settings_.lenientNotes) j["lenient_notes"] = r.lenientNotes;
    json bands = json::array();
    for (const auto& band : r.bands) bands.push_back(BandJson(band, settings_.bandTables));
    j["bands"] = std::move(bands);
    // Paths and messages are bytes from the system: what is not UTF-8 becomes U+FFFD.
    std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
    // The comma leads the line, so that every piece ends a line.
    const char* separator = first_ ? "" : ",";
    first_ = false;
    return separator + text + "\n";
  }

  std::string End() override { return "]}\n"; }

 private:
  FormatSettings settings_;
  bool first_ = true;
};

}  // namespace

std::unique_ptr<FormatWriter> MakeJsonWriter(const FormatSettings& settings) {
  return std::make_unique<JsonWriter>(settings);
}

}  // namespace kelvaran
