// kelvaran-report --spin as CSV (RFC 4180, CR LF): one row per frequency, a
// column per curve at full precision; a leading "set" column when several
// sets share the file. A curve the set cannot give has empty cells. The
// convention and the score, one value a set, repeat on each of its rows, so
// that every row stands on its own; so does score_missing_angles, the angles
// a set lacks for its score ("H 10, 20; V -20"), empty when it has them all.

#include <charconv>

#include "formats/FigureText.h"
#include "formats/SpinFormatWriters.h"

namespace kelvaran {

namespace {


// The score's parts by their JSON names, in the schema's order.
std::vector<std::pair<std::string_view, std::optional<double>>> ScoreFields(const PreferenceScore& s) {
  return {{"nbd_on_db", s.nbdOnDb},
          {"nbd_pir_db", s.nbdPirDb},
          {"sm_pir_r2", s.smPirR2},
          {"sm_pir_slope_normalized", s.smPirSlopeNormalized},
          {"lfx_hz", s.lfxHz},
          {"lfq_db", s.lfqDb},
          {"score", s.score},
          {"score_with_sub", s.scoreWithSub},
          {"score_slope_normalized", s.scoreSlopeNormalized},
          {"score_with_sub_slope_normalized", s.scoreWithSubSlopeNormalized}};
}

// A number as its shortest round-trip text, straight into the row: a set
// writes some 50,000 of them.
void AppendNumber(std::string& row, double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  row += ',';
  row.append(buffer, end);
}

class SpinCsvWriter final : public SpinFormatWriter {
 public:
  explicit SpinCsvWriter(const SpinFormatSettings& settings) : settings_(settings) {}

  std::string Begin() override {
    std::string row;
    if (settings_.setColumn) AppendCsvField(row, "set");
    AppendCsvField(row, "early_reflections");
    AppendCsvField(row, "frequency_hz");
    for (const auto& named : NamedCurves(SpinCurves{})) AppendCsvField(row, std::string(named.key) + "_db");
    for (const auto& [name, value] : ScoreFields(PreferenceScore{})) AppendCsvField(row, name);
    AppendCsvField(row, "score_missing_angles");
    return row + "\r\n";
  }

  std::string Set(const SpinReport& report) override {
    if (!report.analysis) return {};
    const SpinAnalysis& a = *report.analysis;
    const auto curves = NamedCurves(a.curves);
    std::string score;  // numbers need no quotes; an empty one is an empty field
    for (const auto& [name, value] : ScoreFields(a.score)) {
      score += ',';
      score += ShortestText(value);
    }
    AppendCsvField(score, ScoreMissingText(a, false));
    std::string lead;
    if (settings_.setColumn) AppendCsvField(lead, report.path);
    AppendCsvField(lead, ConventionName(report.convention));
    std::string rows;
    rows.reserve(a.freqHz.size() * (lead.size() + score.size() + 16 * (curves.size() + 1)));
    for (std::size_t i = 0; i < a.freqHz.size(); ++i) {
      rows += lead;
      AppendNumber(rows, a.freqHz[i]);
      for (const auto& named : curves) {
        if (named.curve->empty()) rows += ',';
        else AppendNumber(rows, (*named.curve)[i]);
      }
      rows += score;
      rows += "\r\n";
    }
    return rows;
  }

 private:
  SpinFormatSettings settings_;
};

}  // namespace

std::unique_ptr<SpinFormatWriter> MakeSpinCsvWriter(const SpinFormatSettings& settings) {
  return std::make_unique<SpinCsvWriter>(settings);
}

}  // namespace kelvaran
