#pragma once
// One file through the session, into a FileReport: the text format runs the
// window's own commands; the other formats take each band as exactly the
// points inside it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/FileReport.h"
#include "formats/FormatWriter.h"
#include "batch/TargetChoice.h"

namespace kelvaran {

struct AnalysisOptions {
  OutputFormat format = OutputFormat::Text;
  std::vector<std::pair<std::int32_t, std::int32_t>> bands;  // --band; empty: one window
  std::optional<std::int32_t> low;   // --low, --high: that one window
  std::optional<std::int32_t> high;
  std::optional<char> decimalSeparator;
  bool lenient = false;
  bool metrics = false;  // text: the field metrics after the report
  int bandTable = 0;     // 1, 3 or 6: each band's table; 0: none
  std::optional<TargetChoice> target;  // --target: each window compared with it
};

// The fewest points a band's statistics take, as the window's.
inline constexpr std::int32_t MinBandPoints = 10;

// "-" reads standard input. Never throws: whatever goes wrong ends up in the
// report's error fields.
FileReport AnalyseFile(const std::string& path, const AnalysisOptions& options);
// The same from the file's bytes, already read.
FileReport AnalyseBytes(const std::string& path, std::string bytes, const AnalysisOptions& options);

// A band as exactly the points with low <= f <= high, in file order; an
// error for the band alone when it holds fewer than MinBandPoints. `freq`,
// `spl` and `smooth` are the whole measurement. `known` is what the open
// already computed: taken as it is when it covers exactly the band's points.
BandReport AnalyseBand(const std::string& path, std::span<const double> freq, std::span<const double> spl,
                       std::span<const double> smooth, std::int32_t low, std::int32_t high, int bandTable,
                       char decimalSeparator, const std::optional<WindowResults>& known = std::nullopt);

}  // namespace kelvaran
