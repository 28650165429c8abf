// kelvaran-report --spin as text: a short summary per set (the angles read,
// the warnings, the score and its parts or the angles it lacks, the field
// metrics of the on-axis curve and the listening window), a "==> PATH <=="
// heading each.

#include "formats/SpinFormatWriters.h"
#include "measure/render/ReportText.h"

namespace kelvaran {

namespace {

// Each value goes through FixedText, so a missing one reads "n/a" within its line, and the
// report's own decimal separator is used: 5.237 gives "5.24" or "5,24".
std::vector<std::string> ScoreLines(const PreferenceScore& s, char sep) {
  return {
      "Preference score = " + FixedText(s.score, 2, sep) + ", with a subwoofer " + FixedText(s.scoreWithSub, 2, sep),
      "Slope-normalised score = " + FixedText(s.scoreSlopeNormalized, 2, sep) + ", with a subwoofer " +
          FixedText(s.scoreWithSubSlopeNormalized, 2, sep),
      "NBD on axis = " + FixedText(s.nbdOnDb, 3, sep) + " dB",
      "NBD estimated in-room = " + FixedText(s.nbdPirDb, 3, sep) + " dB",
      "SM estimated in-room r^2 = " + FixedText(s.smPirR2, 3, sep) + ", slope-normalised " +
          FixedText(s.smPirSlopeNormalized, 3, sep),
      "LFX = " + FixedText(s.lfxHz, 1, sep) + " Hz",
      "LFQ = " + FixedText(s.lfqDb, 3, sep) + " dB",
  };
}

// Overwrites the first line of the metrics block with a heading that names the curve, as one set
// prints two such blocks. The block must therefore have at least one line, and that line must be
// its heading.
void AddMetrics(std::string& text, const char* curve, const FieldMetrics& metrics, char sep) {
  auto lines = FieldMetricsLines(metrics, sep);
  lines.front() = std::string("==== ") + curve + ": Field Metrics ====";
  for (const auto& line : lines) text += line + "\n";
}

// Begin and End stay the empty ones of the base class, so the output is just the sets' summaries.
class SpinTextWriter final : public SpinFormatWriter {
 public:
  std::string Set(const SpinReport& r) override {
    // The blank line between sets leads the later ones, so the output neither starts nor ends with
    // an extra one.
    std::string text = std::string(first_ ? "" : "\n") + "==> " + r.path + " <==\n";
    first_ = false;
    text += "Early reflections: " + std::string(ConventionName(r.convention)) + "\n";
    // A set without an analysis ends here, after its heading, convention and error; the lines
    // below all read the analysis.
    if (!r.analysis) return text + "Error: " + r.error.value_or("") + "\n";
    const SpinAnalysis& a = *r.analysis;
    text += "Horizontal angles read: " + AngleRunsText(a.horizontalRead) + "\n";
    text += "Vertical angles read: " + AngleRunsText(a.verticalRead) + "\n";
    for (const auto& warning : a.warnings) text += "Warning: " + warning + "\n";
    // The score lines appear only when no needed angle is missing; otherwise one sentence names
    // the angles. The metrics below are written in both cases.
    if (a.ScoreComplete()) {
      for (const auto& line : ScoreLines(a.score, r.decimalSeparator)) text += line + "\n";
    } else {
      text += NoScoreText(a) + "\n";
    }
    AddMetrics(text, "On Axis", a.onAxisMetrics, r.decimalSeparator);
    AddMetrics(text, "Listening Window", a.listeningWindowMetrics, r.decimalSeparator);
    return text;
  }

 private:
  bool first_ = true;
};

}  // namespace

std::unique_ptr<SpinFormatWriter> MakeSpinTextWriter(const SpinFormatSettings&) {
  return std::make_unique<SpinTextWriter>();
}

}  // namespace kelvaran
