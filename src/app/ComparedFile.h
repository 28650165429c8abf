#pragma once
// One measurement of the comparison window, without the window: what
// kelvaran-report --format csv --lenient says of it for the common window,
// and its points for the plot. Qt-free, so that loading can run on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/FileReport.h"

namespace kelvaran {

struct ComparedFile {
  // Exactly the report kelvaran-report --format csv --lenient --low LO
  // --high HI gives for this path, so that the CSV rows match it byte for byte.
  FileReport Report;
  // The open's diagnosis: the report carries it only while the band fails.
  std::optional<std::string> OpenHint;
  // The whole measurement, when the file gave points.
  std::vector<double> Freq;
  std::vector<double> Spl;
  std::vector<double> Smooth;
};

// Reads and analyses the file at `path` (local encoding). Never throws:
// failures end up in Report's error fields.
ComparedFile LoadComparedFile(const std::string& path, std::int32_t low, std::int32_t high);

// The same figures for another window, from the points already held: the
// file is not read again.
void ApplyWindow(ComparedFile& file, std::int32_t low, std::int32_t high);

// The one band of the common window, when the file got that far.
const BandReport* WindowBand(const ComparedFile& file);

// Why the row has no figures (the file's error, else the band's), UTF-8
// with its full stop; nothing when it has them.
std::optional<std::string> RowError(const ComparedFile& file);

}  // namespace kelvaran
