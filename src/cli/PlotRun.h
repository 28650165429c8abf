#pragma once
// --plot and --plot-dir: each file's plot, drawn in this process from the
// analysis its report was printed from, shading the window of the first
// band that gave a report. SVG everywhere; PNG where the Qt raster canvas is built.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/FileReport.h"
#include "batch/OutputTargets.h"

namespace kelvaran {

struct PlotOptions {
  std::string file;              // --plot: one file's plot, .png or .svg
  std::string dir;               // --plot-dir: NAME.png or NAME.svg per file
  std::string format = "png";    // --plot-format, for --plot-dir
  std::optional<std::pair<int, int>> size;  // --plot-size; none: the window's
  bool title = false;            // --plot-title
  bool Wanted() const { return !file.empty() || !dir.empty(); }
};


class PlotRun {
 public:
  // `targets` knows the run's inputs; it outlives the run.
  PlotRun(PlotOptions options, const OutputTargets& targets) : options_(std::move(options)), targets_(targets) {}
  // Whether every plot of these files may be written, asked before the run
  // writes anything; what may not is said on standard error.
  bool MayWriteAll(const std::vector<std::string>& paths) const;
  // Draws one file's plot; messages go to standard error. Returns the exit
  // status earned: 0, 1 (the file gave no report), 3 (not imported) or 4
  // (the plot not written).
  int Draw(const FileReport& report);

 private:
  std::string OutputFor(const std::string& path) const;

  // The --plot-dir folder, made at the first plot where it is missing;
  // unusable, it is said once.
  bool FolderUsable();

  PlotOptions options_;
  const OutputTargets& targets_;
  std::optional<bool> folderUsable_;
  std::set<std::string> taken_;
};

}  // namespace kelvaran
