// kelvaran-report --spin as JSON: {"schema": "kelvaran-spin/1", "sets": [...]},
// one set object a line. The layout is docs/kelvaran-spin.schema.json.

#include <nlohmann/json.hpp>

#include "formats/SpinFormatWriters.h"

namespace kelvaran {

namespace {

using json = nlohmann::ordered_json;

json Nullable(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }

// The keys and their order match ScoreFields in the CSV format; a change to one needs the same
// change in the other.
json ScoreJson(const PreferenceScore& s) {
  return {
      {"nbd_on_db", Nullable(s.nbdOnDb)},
      {"nbd_pir_db", Nullable(s.nbdPirDb)},
      {"sm_pir_r2", Nullable(s.smPirR2)},
      {"sm_pir_slope_normalized", Nullable(s.smPirSlopeNormalized)},
      {"lfx_hz", Nullable(s.lfxHz)},
      {"lfq_db", Nullable(s.lfqDb)},
      {"score", Nullable(s.score)},
      {"score_with_sub", Nullable(s.scoreWithSub)},
      {"score_slope_normalized", Nullable(s.scoreSlopeNormalized)},
      {"score_with_sub_slope_normalized", Nullable(s.scoreWithSubSlopeNormalized)},
  };
}

json CurvesJson(const SpinCurves& curves) {
  json j = json::object();
  for (const auto& named : NamedCurves(curves)) {
    // An empty curve is one the set could not give. It keeps its key with null, so the list of
    // curves is the same for each set.
    j[std::string(named.key)] = named.curve->empty() ? json(nullptr) : json(*named.curve);
  }
  return j;
}

json SetJson(const SpinReport& r) {
  // Stands in for a missing analysis, so the fields below can be read without a test each. It is a
  // named object because a refers to it until the return.
  const SpinAnalysis empty;
  const SpinAnalysis& a = r.analysis ? *r.analysis : empty;
  // The error kind has a default even in a good report, so it is written only along with an error.
  // "curves" and "score" depend on the analysis instead. "score_missing_angles" is null both for a
  // set without an analysis and for one with a complete score; "missing_angles" gives the lists in
  // either case.
  return {
      {"path", r.path},
      {"status", r.error ? "error" : "ok"},
      {"error", r.error ? json(*r.error) : json(nullptr)},
      {"error_kind", r.error ? json(FaultKindName(r.errorKind)) : json(nullptr)},
      {"early_reflections", ConventionName(r.convention)},
      {"angles", {{"horizontal", a.horizontalRead}, {"vertical", a.verticalRead}}},
      {"missing_angles", {{"horizontal", a.horizontalMissing}, {"vertical", a.verticalMissing}}},
      {"warnings", a.warnings},
      {"frequencies_hz", a.freqHz},
      {"curves", r.analysis ? CurvesJson(a.curves) : json(nullptr)},
      {"score", r.analysis ? ScoreJson(a.score) : json(nullptr)},
      {"score_missing_angles", r.analysis && !a.ScoreComplete()
                                   ? json{{"horizontal", a.horizontalMissing}, {"vertical", a.verticalMissing}}
                                   : json(nullptr)},
  };
}

class SpinJsonWriter final : public SpinFormatWriter {
 public:
  std::string Begin() override { return "{\"schema\": \"kelvaran-spin/1\", \"sets\": [\n"; }

  std::string Set(const SpinReport& report) override {
    // Paths and messages are bytes from the system: what is not UTF-8 becomes U+FFFD.
    const std::string text = SetJson(report).dump(-1, ' ', false, json::error_handler_t::replace);
    // The comma leads the second and later sets, so no piece has to know whether another follows.
    const char* separator = first_ ? "" : ",";
    first_ = false;
    return separator + text + "\n";
  }

  std::string End() override { return "]}\n"; }

 private:
  // Covers one document and is never set back, so a writer cannot be used for a second one.
  bool first_ = true;
};

}  // namespace

// The settings go unused: their one field asks for a CSV column, and here each set object has its
// path.
std::unique_ptr<SpinFormatWriter> MakeSpinJsonWriter(const SpinFormatSettings&) {
  return std::make_unique<SpinJsonWriter>();
}

}  // namespace kelvaran
