// The JSON format: {"schema": "kelvaran-report/1", "files": [...]}, one file
// object a line, so that the document streams out file by file. The layout is
// docs/kelvaran-report.schema.json.

#include <nlohmann/json.hpp>

#include "formats/FormatWriters.h"
#include "formats/RowStatus.h"
#include "measure/render/Figures.h"
#include "measure/read/TextEncoding.h"

namespace kelvaran {

namespace {

// Keys in the order written here, which is the order the schema lists them.
using json = nlohmann::ordered_json;

// Writes two lower-case digits a byte, high half first, so the bytes 0x41 0xFF give "41ff". The
// cast to unsigned char must come before the shift and the mask: plain char can be signed, and a
// negative byte shifted right would index outside Digits.
std::string HexOf(std::string_view bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex += Digits[static_cast<unsigned char>(c) >> 4];
    hex += Digits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

// A missing value becomes an explicit null instead of a dropped key, so the objects built below
// keep the same keys whatever was measured.
json Nullable(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }
json Nullable(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// The optional header fields go through Nullable; the three flags are plain booleans and cannot be
// null.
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

// The figures of one group, in the table's order; null without a window.
json GroupJson(FigureGroup group, const WindowResults* window, const FieldMetrics& metrics) {
  // Starts as an object, because a default json value is null and a group without figures would
  // then print as null instead of {}.
  json j = json::object();
  for (const Figure& figure : Figures) {
    // One table serves the groups, so each call walks all of it and keeps its own. Insertion order
    // is key order in ordered_json, which makes the table's order the printed order.
    if (figure.Group == group) j[std::string(figure.JsonKey)] = Nullable(figure.Read(window, metrics));
  }
  return j;
}

json Nullable(const std::optional<FaultKind>& kind) { return kind ? json(FaultKindName(*kind)) : json(nullptr); }

json BandTableJson(const std::optional<BandTable>& table) {
  // No table gives null, while a table without rows gives [], so a reader can tell the two apart.
  if (!table) return nullptr;
  json rows = json::array();
  for (const BandRow& row : table->rows) {
    // The library reads a braced list as an object when each element is a pair that starts with a
    // string; an element of another shape here would turn the row into an array.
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

// --target: the comparison's figures, or null ones and the error; "bands"
// (each band's mean error) with --band-table.
json TargetJson(const TargetFigures& t, bool withTable) {
  const std::optional<TargetDeviation>& d = t.deviation;
  // Takes a pointer to member, so one lambda serves the nine figures below. When the comparison
  // gave no deviation, each becomes null and the keys stay.
  auto figure = [&d](double TargetDeviation::*get) { return d ? json((*d).*get) : json(nullptr); };
  json j = {
      {"name", t.name},
      {"alignment", t.alignment},
      {"smoothing", Nullable(t.smoothing)},
      {"error", Nullable(t.error)},
      {"offset_db", figure(&TargetDeviation::offsetDb)},
      {"rms_error_db", figure(&TargetDeviation::rmsErrorDb)},
      {"mean_abs_error_db", figure(&TargetDeviation::meanAbsErrorDb)},
      {"max_above_db", figure(&TargetDeviation::maxAboveDb)},
      {"max_below_db", figure(&TargetDeviation::maxBelowDb)},
      {"within_1db_pct", figure(&TargetDeviation::within1DbPct)},
      {"within_2db_pct", figure(&TargetDeviation::within2DbPct)},
      {"within_3db_pct", figure(&TargetDeviation::within3DbPct)},
      {"error_slope_db_per_octave", figure(&TargetDeviation::errorSlopeDbPerOctave)},
  };
  // Without the band table option the "bands" key is absent, not null.
  if (!withTable) return j;
  json bands = json::array();
  if (d && d->bands) {
    for (const BandRow& row : d->bands->rows) {
      bands.push_back({{"centre_hz", row.centreHz}, {"lo_hz", row.loHz}, {"hi_hz", row.hiHz}, {"count", row.count},
                       {"mean_error_db", Nullable(row.meanDb)}});
    }
  }
  // Null when there is no deviation or it carries no bands; an array, possibly empty, otherwise.
  j["bands"] = d && d->bands ? bands : json(nullptr);
  return j;
}

// The keys up to "report" are there for each band, with nulls when it gave no results. The last
// two depend on different things: "band_table" on the option, "target" on whether the band holds a
// comparison.
json BandJson(const FileReport& file, const BandReport& band, bool withTable) {
  json j = {
      {"low_hz", band.lowHz},   {"high_hz", band.highHz},      {"points", band.points},
      {"first_hz", Nullable(band.firstHz)}, {"last_hz", Nullable(band.lastHz)}, {"error", Nullable(band.error)},
  };
  j["error_kind"] = Nullable(band.errorKind);
  if (band.results) {
    // The two groups get this band's window and default field metrics; the file's own field
    // metrics are written once, by JsonWriter::File.
    j["flatness"] = GroupJson(FigureGroup::Flatness, &*band.results, {});
    j["smoothness"] = GroupJson(FigureGroup::Smoothness, &*band.results, {});
    j["report"] = BandReportLines(file, band);
  } else {
    j["flatness"] = nullptr;
    j["smoothness"] = nullptr;
    j["report"] = nullptr;
  }
  // Tests the option and not the table, so a band without a table still has the key, as null.
  if (withTable) j["band_table"] = BandTableJson(band.bandTable);
  if (band.target) j["target"] = TargetJson(*band.target, withTable);
  return j;
}

// Holds one document's progress: first_ is cleared by the first File and never set again, so each
// document needs a writer of its own.
class JsonWriter final : public FormatWriter {
 public:
  explicit JsonWriter(const FormatSettings& settings) : settings_(settings) {}

  // Leaves the object and the "files" array open; the text is complete JSON only once End has
  // closed both.
  std::string Begin() override { return "{\"schema\": \"kelvaran-report/1\", \"files\": [\n"; }

  std::string File(const FileReport& r) override {
    json j = {{"path", r.path}};
    // The replaced path names no file: the bytes do.
    if (!IsValidUtf8(r.path)) j["path_bytes"] = HexOf(r.path);
    j["status"] = FileStatusName(r.status);
    j["error"] = Nullable(r.error);
    j["error_kind"] = Nullable(r.errorKind);
    j["hint"] = Nullable(r.hint);
    // Null only for an import error; a file with the error log status still gets its count.
    j["point_count"] = r.status == FileStatus::ImportError ? json(nullptr) : json(r.pointCount);
    j["first_hz"] = Nullable(r.firstHz);
    j["last_hz"] = Nullable(r.lastHz);
    j["metadata"] = MetadataJson(r.metadata);
    j["warnings"] = r.warnings;
    // Field metrics belong to the file and not to a band, so there is no window to pass.
    j["field_metrics"] = GroupJson(FigureGroup::FieldMetrics, nullptr, r.fieldMetrics);
    if (settings_.lenientNotes) j["lenient_notes"] = r.lenientNotes;
    json bands = json::array();
    for (const auto& band : r.bands) bands.push_back(BandJson(r, band, settings_.bandTables));
    // Moved, since the array holds the report lines and tables of all the bands and is not needed
    // again.
    j["bands"] = std::move(bands);
    // Paths and messages are bytes from the system: what is not UTF-8 becomes U+FFFD.
    std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
    // The comma leads the line, so that every piece ends a line.
    const char* separator = first_ ? "" : ",";
    // Cleared only after the separator is chosen. Two files give "{...}\n" and then ",{...}\n".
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
