#pragma once
// What kelvaran-report found in one file, as plain values: the one input of
// every output format, so that each format can be driven in memory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measure/compute/BandTable.h"
#include "measure/compute/FieldMetrics.h"
#include "measure/read/HeaderMetadata.h"
#include "measure/compute/WindowResults.h"
#include "formats/TargetFigures.h"

namespace kelvaran {

enum class FileStatus {
  Ok,           // imported: the bands carry the figures or their own error
  ErrorLog,     // the import ended in the error log (no lines, too few points)
  ImportError,  // the file could not be read or imported: `error` says why
};

// What the text format prints for one window: the window's lines after a
// fresh open and the two limits, or the message of an error that ended it.
struct TextBlock {
  std::optional<std::pair<std::int32_t, std::int32_t>> band;  // LO, HI when --band gave them
  std::vector<std::string> lines;  // UTF-8, without line ends
  std::optional<std::string> error;  // shown on stderr, full stop included
  int exitCode = 0;  // 0 report, 1 error log, 3 error
  std::optional<TargetFigures> target;  // --target: the block after the report
};

struct BandReport {
  std::int32_t lowHz = 40;
  std::int32_t highHz = 10000;
  std::int32_t points = 0;  // with lowHz <= f <= highHz
  std::optional<double> firstHz;  // first and last of those points in file order
  std::optional<double> lastHz;
  std::optional<std::string> error;  // the band's own failure, full stop included
  std::optional<WindowResults> results;  // set exactly when error is not
  std::vector<std::string> report;  // the 20 lines, UTF-8; empty on error
  std::optional<BandTable> bandTable;  // with --band-table, when the band allows one
  std::optional<TargetFigures> target;  // --target, unless the band failed
};

struct FileReport {
  std::string path;  // as given or found; "-" for standard input
  FileStatus status = FileStatus::Ok;
  std::optional<std::string> error;  // full stop included
  std::optional<std::string> hint;   // the diagnosis, full stop included
  std::int32_t pointCount = 0;
  std::optional<double> firstHz;
  std::optional<double> lastHz;
  HeaderMetadata metadata;  // values UTF-8
  std::vector<std::string> warnings;  // UTF-8, full stop included
  std::vector<std::string> lenientNotes;  // UTF-8
  FieldMetrics fieldMetrics;
  std::vector<BandReport> bands;
  std::vector<TextBlock> textBlocks;  // the text format's output
  std::vector<std::string> metricsLines;  // --metrics in the text format
  bool lenient = false;
  char decimalSeparator = '.';
};

}  // namespace kelvaran
