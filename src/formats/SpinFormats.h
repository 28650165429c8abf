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

// The file name extension of a format: "txt", "csv", "json", "md".
const char* SpinFormatExtension(OutputFormat format);

}  // namespace kelvaran
