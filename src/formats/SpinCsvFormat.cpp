// kelvaran-report --spin as CSV (RFC 4180, CR LF): one row per frequency, a
// column per curve at full precision; a leading "set" column when several
// sets share the file. A curve the set cannot give has empty cells.

#include "formats/FigureText.h"
#include "formats/SpinFormatWriters.h"

namespace kelvaran {

namespace {

// A field goes in double quotes, its quotes doubled, when it holds a comma,
// a quote or a line end.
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

class SpinCsvWriter final : public SpinFormatWriter {
 public:
  explicit SpinCsvWriter(const SpinFormatSettings& settings) : settings_(settings) {}

  std::string Begin() override {
    std::string row;
    if (settings_.setColumn) AppendField(row, "set");
    AppendField(row, "frequency_hz");
    for (const auto& named : NamedCurves(SpinCurves{})) AppendField(row, std::string(named.key) + "_db");
    return row + "\r\n";
  }

  std::string Set(const SpinReport& report) override {
    if (!report.analysis) return {};
    const SpinAnalysis& a = *report.analysis;
    const auto curves = NamedCurves(a.curves);
    std::string rows;
    for (std::size_t i = 0; i < a.freqHz.size(); ++i) {
      std::string row;
      if (settings_.setColumn) AppendField(row, report.path);
      AppendField(row, ShortestText(a.freqHz[i]));
      for (const auto& named : curves) AppendField(row, named.curve->empty() ? "" : ShortestText((*named.curve)[i]));
      rows += row + "\r\n";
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
