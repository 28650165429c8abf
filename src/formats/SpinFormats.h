#pragma once
// The output formats of kelvaran-report --spin, in memory: Begin once, Set
// for each set in input order, End once; every piece is whole lines.

#include <memory>
#include <string>
#include <vector>

#include "formats/FormatWriter.h"
#include "formats/SpinReport.h"

namespace kelvaran {

struct SpinFormatSettings {
  // CSV: a leading "set" column, for several sets in one file.
  bool setColumn = true;
};

class SpinFormatWriter {
 public:
  virtual ~SpinFormatWriter() = default;
  virtual std::string Begin() { return {}; }
  virtual std::string Set(const SpinReport& report) = 0;
  virtual std::string End() { return {}; }
};

std::unique_ptr<SpinFormatWriter> MakeSpinFormatWriter(OutputFormat format, const SpinFormatSettings& settings);

// Runs of 10-degree steps shortened: "-170..180 (36)" or "-30..30, 90 (8)".
std::string AngleRunsText(const std::vector<int>& angles);

// The angles a set lacks for its score, "H 10..30 (3); V -20 (1)" (or
// "H 10, 20, 30; V -20" without runs); empty when it has them all.
std::string ScoreMissingText(const SpinAnalysis& analysis, bool runs);
// The line that stands for the score when the set lacks angles it needs.
std::string NoScoreText(const SpinAnalysis& analysis);

// The file name extension of a format: "txt", "csv", "json", "md".
const char* SpinFormatExtension(OutputFormat format);

}  // namespace kelvaran
