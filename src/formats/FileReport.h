#pragma once
// What kelvaran-report found in one file, as plain values: the one input of
// every output format, so that each format can be driven in memory. It holds
// no text made for one format and is the same whatever is printed from it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "measure/Analysis.h"
#include "measure/compute/BandTable.h"
#include "measure/compute/FieldMetrics.h"
#include "measure/read/HeaderMetadata.h"
#include "formats/TargetFigures.h"

namespace kelvaran {

enum class FileStatus {
  Ok,           // imported: the bands carry the figures or their own error
  ErrorLog,     // the import ended in the error log (no lines, too few points)
  ImportError,  // the file could not be read or imported: `error` says why
};

// One window of the request (a --band, or the --low/--high window).
struct BandReport {
  WindowRule rule = WindowRule::Limits;
  std::int32_t lowHz = DefaultWindow.Low;
  std::int32_t highHz = DefaultWindow.High;
  std::int32_t points = 0;  // the points the window took
  std::optional<double> firstHz;  // first and last of those points in file order
  std::optional<double> lastHz;
  std::optional<std::string> error;  // the window's own failure, full stop included
  std::optional<FaultKind> errorKind;  // a fault; none for too few points
  std::optional<WindowResults> results;  // set exactly when error is not
  std::optional<BandTable> bandTable;  // with --band-table, when the band allows one
  std::optional<TargetFigures> target;  // --target, unless the band failed
  bool TooFewPoints() const { return error && !errorKind; }
  // The band gave a report: its figures, and the 20 lines made from them.
  bool Reported() const { return results.has_value(); }
};

struct FileReport {
  std::string path;  // as given or found; "-" for standard input
  FileStatus status = FileStatus::Ok;
  std::optional<std::string> error;  // full stop included
  std::optional<FaultKind> errorKind;  // set with an import error
  std::optional<std::string> hint;   // the diagnosis, full stop included
  std::int32_t pointCount = 0;
  std::optional<double> firstHz;
  std::optional<double> lastHz;
  HeaderMetadata metadata;  // values UTF-8
  // The header's warnings, then the text cut short; UTF-8, full stop included.
  std::vector<std::string> warnings;
  // The last of those when the text was cut short: the one warning the text
  // format says (on standard error), since it qualifies the report itself.
  std::optional<std::string> cutWarning;
  std::vector<std::string> lenientNotes;  // UTF-8
  FieldMetrics fieldMetrics;  // empty figures unless the analysis was asked for them
  std::vector<BandReport> bands;
  char decimalSeparator = '.';
  // The measurement itself, for a plot or a comparison: nothing is read twice.
  std::shared_ptr<const Analysis> analysis;

  // The first band's figures, when the file gave a report.
  const WindowResults* FirstResults() const {
    return status == FileStatus::Ok && !bands.empty() && bands.front().Reported() ? &*bands.front().results : nullptr;
  }
  // The first band that gave a report, whichever it is.
  const BandReport* FirstReportedBand() const {
    if (status != FileStatus::Ok) return nullptr;
    for (const BandReport& band : bands)
      if (band.Reported()) return &band;
    return nullptr;
  }
};

}  // namespace kelvaran
