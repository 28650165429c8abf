/*
 * Picks the writer and the file name extension for an output format, and holds the text pieces
 * that the spin writers share. SpinReportOf wraps a finished analysis as the report that a
 * writer's Set takes. The angle texts build on one another: NoScoreText puts a sentence before
 * ScoreMissingText, which joins the two planes and calls AngleRunsText when runs are wanted.
 * Nothing here keeps state between calls.
 */
#include "formats/SpinFormats.h"

#include <cstdio>

#include "formats/SpinFormatWriters.h"
#include "formats/SpinReport.h"

namespace kelvaran {

// Text leaves the switch and shares the last return with values outside the enum. Having no
// default lets a compiler warn when a new format is not handled.
std::unique_ptr<SpinFormatWriter> MakeSpinFormatWriter(OutputFormat format, const SpinFormatSettings& settings) {
  switch (format) {
    case OutputFormat::Csv: return MakeSpinCsvWriter(settings);
    case OutputFormat::Json: return MakeSpinJsonWriter(settings);
    case OutputFormat::Markdown: return MakeSpinMarkdownWriter(settings);
    case OutputFormat::Text: break;
  }
  return MakeSpinTextWriter(settings);
}

const char* SpinFormatExtension(OutputFormat format) {
  switch (format) {
    case OutputFormat::Csv: return "csv";
    case OutputFormat::Json: return "json";
    case OutputFormat::Markdown: return "md";
    case OutputFormat::Text: break;
  }
  return "txt";
}

SpinReport SpinReportOf(std::string path, SpinAnalysis analysis, char decimalSeparator) {
  SpinReport report;
  report.path = std::move(path);
  report.convention = analysis.convention;
  report.decimalSeparator = decimalSeparator;
  // The move comes last because the convention is read from the analysis above. The error stays
  // empty, which the writers take as success.
  report.analysis = std::move(analysis);
  return report;
}

std::string AngleRunsText(const std::vector<int>& angles) {
  if (angles.empty()) return "none";
  std::string text;
  for (std::size_t i = 0; i < angles.size();) {
    // j runs to the last angle of the run that starts at i, so the angles must be in ascending
    // order. For -30, -20 ... 30, 90 it stops at index 6 and writes "-30..30", then 90 stands
    // alone and the total is (8).
    std::size_t j = i;
    while (j + 1 < angles.size() && angles[j + 1] == angles[j] + 10) ++j;
    text += (text.empty() ? "" : ", ") + std::to_string(angles[i]);
    if (j > i) text += ".." + std::to_string(angles[j]);
    i = j + 1;
  }
  return text + " (" + std::to_string(angles.size()) + ")";
}

std::string ScoreMissingText(const SpinAnalysis& a, bool runs) {
  std::string text;
  for (const auto& [letter, angles] : {std::pair{"H ", &a.horizontalMissing}, std::pair{"V ", &a.verticalMissing}}) {
    if (angles->empty()) continue;
    // The "; " is added only after earlier text, so a set that lacks vertical angles alone starts
    // with "V ".
    text += (text.empty() ? letter : std::string("; ") + letter) + (runs ? AngleRunsText(*angles) : AngleListText(*angles));
  }
  return text;
}

std::string NoScoreText(const SpinAnalysis& a) {
  return "No preference score: the set lacks angles that On Axis, the Listening Window, Early Reflections and "
         "Sound Power use: " + ScoreMissingText(a, true);
}

std::string FixedText(const std::optional<double>& value, int decimals, char decimalSeparator) {
  if (!value) return "n/a";
  char buffer[64];
  // Rounds to the decimals asked for, so 2.4349 with 2 gives "2.43", or "2,43" once the loop below
  // has put in a comma separator. Text beyond 63 characters is cut.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, *value);
  std::string text = buffer;
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text;
}

}  // namespace kelvaran
