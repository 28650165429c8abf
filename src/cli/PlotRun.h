#pragma once
// --plot and --plot-dir: the plots are drawn by kelvaran-plot, a Qt program
// beside this one, so that kelvaran-report itself starts without Qt.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/Analysis.h"

namespace kelvaran {

struct PlotOptions {
  std::string file;              // --plot: one file's plot, .png or .svg
  std::string dir;               // --plot-dir: NAME.png or NAME.svg per file
  std::string format = "png";    // --plot-format, for --plot-dir
  std::optional<std::pair<int, int>> size;  // --plot-size; none: the window's
  bool title = false;            // --plot-title
  bool Wanted() const { return !file.empty() || !dir.empty(); }
};

// The plot helper's name, beside this program's own (resolved) executable.
inline constexpr const char* PlotHelperName = "kelvaran-plot";

// Draws the plots of these files, with the limits of `analysis` (its first
// band, or --low/--high). Messages go to standard error; returns the exit
// status earned: 0, 1 (a file gave no report), 3 (not imported) or 4
// (a plot not written, or the helper not run).
int RunPlots(const PlotOptions& plot, const std::vector<std::string>& paths, const AnalysisOptions& analysis);

}  // namespace kelvaran
