// kelvaran-report --spin as Markdown: the score table, a row per set.

#include "formats/FigureText.h"
#include "formats/SpinFormatWriters.h"
#include "measure/render/ErrorText.h"

namespace kelvaran {

namespace {

// Thirteen columns, in the order Set fills them: two names, ten figures and the note. A new column
// needs its heading, its rule cell and its value in Set at the same place.
constexpr std::string_view Heading =
    "| Set | Early reflections | Score | Score with sub | Slope-normalised score | Slope-normalised with sub "
    "| NBD on axis (dB) | NBD in-room (dB) | SM in-room r² | SM slope-normalised | LFX (Hz) | LFQ (dB) | Note |\n"
    "| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |\n";


class SpinMarkdownWriter final : public SpinFormatWriter {
 public:
  std::string Begin() override { return std::string(Heading); }

  std::string Set(const SpinReport& r) override {
    std::string row = "| " + MarkdownCell(r.path) + " | " + std::string(ConventionName(r.convention)) + " |";
    // A set without an analysis gets a default score, so the loop still writes its ten cells and
    // the row keeps its width.
    const PreferenceScore s = r.analysis ? r.analysis->score : PreferenceScore{};
    // Each pair is a value and its number of decimals.
    for (const auto& [value, decimals] :
         {std::pair{s.score, 2}, {s.scoreWithSub, 2}, {s.scoreSlopeNormalized, 2}, {s.scoreWithSubSlopeNormalized, 2},
          {s.nbdOnDb, 3}, {s.nbdPirDb, 3}, {s.smPirR2, 3}, {s.smPirSlopeNormalized, 3}, {s.lfxHz, 1}, {s.lfqDb, 3}}) {
      row += ' ';
      // Cells stay blank when there is no analysis; "n/a" marks a single value that an analysed
      // set lacks.
      if (r.analysis) row += FixedText(value, decimals);
      row += " |";
    }
    // The warnings in full, as the report's Note column has them: a count told nothing.
    std::string note = r.error ? *r.error : std::string();
    if (r.analysis) {
      for (const auto& warning : r.analysis->warnings) note.append(note.empty() ? "" : " ").append(SentenceText(warning));
    }
    // The missing angles go before the warnings, for example "No score, angles missing: V -20 (1);
    // " and then the warning text.
    if (r.analysis && !r.analysis->ScoreComplete())
      note = "No score, angles missing: " + ScoreMissingText(*r.analysis, true) + (note.empty() ? "" : "; " + note);
    return row + " " + MarkdownCell(note) + " |\n";
  }
};

}  // namespace

std::unique_ptr<SpinFormatWriter> MakeSpinMarkdownWriter(const SpinFormatSettings&) {
  return std::make_unique<SpinMarkdownWriter>();
}

}  // namespace kelvaran
