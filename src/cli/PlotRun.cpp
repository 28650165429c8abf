/*
 * Turns an analysed file's report into a plot on disk and into the exit status it earns.
 * MayWriteAll goes over the output names beforehand without touching the disk state kept here;
 * Draw then takes one report at a time, remembering the names already claimed and whether the
 * folder could be made. Both get their names from OutputFor, so the check and the write agree.
 */
#include "cli/PlotRun.h"

#include <cerrno>
#include <cstring>

#include "batch/Output.h"
#include "files/FileSave.h"
#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/FileIo.h"
#include "plot/MeasurementPlot.h"
#include "plot/PlotRender.h"

namespace kelvaran {

namespace {

constexpr int ExitNotWritten = 4;


// Only the text is folded to lower case, so the suffix must be given in lower case: "A.SVG"
// matches ".svg", compared from index 1.
bool EndsWith(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const char c = text[text.size() - suffix.size() + i];
    if (std::tolower(static_cast<unsigned char>(c)) != suffix[i]) return false;
  }
  return true;
}

}  // namespace

bool PlotRun::FolderUsable() {
  if (options_.dir.empty()) return true;
  // Empty means not tried yet; after the first attempt the stored answer is reused, so a failure
  // is neither retried nor repeated.
  if (!folderUsable_) {
    const auto problem = MakeFolders(options_.dir);
    folderUsable_ = !problem;
    if (problem) SayError("cannot write plots into \"" + options_.dir + "\". " + *problem);
  }
  return *folderUsable_;
}

bool PlotRun::MayWriteAll(const std::vector<std::string>& paths) const {
  bool may = true;
  std::set<std::string> asked;
  for (const auto& path : paths) {
    const std::string out = OutputFor(path);
    ReplaceOptions unused;
    // Inputs sharing an output name are asked about once; Draw reports the clash itself.
    if (!asked.insert(out).second) continue;
    if (const auto refusal = targets_.Refusal(out, unused)) {
      SayError(*refusal);
      may = false;
    }
  }
  return may;
}

std::string PlotRun::OutputFor(const std::string& path) const {
  if (!options_.file.empty()) return options_.file;
  return platform::JoinPath(options_.dir, platform::StemOf(path) + "." + options_.format);
}

int PlotRun::Draw(const FileReport& report) {
  if (!FolderUsable()) return ExitNotWritten;
  const std::string out = OutputFor(report.path);
  // The name is claimed before the report's status is looked at, so even a file that failed to
  // import keeps it from later ones.
  if (!taken_.insert(out).second) {
    SayError(report.path + ": no plot, since another file already gives \"" + out + "\"");
    return ExitNotWritten;
  }
  if (report.status == FileStatus::ImportError || !report.analysis) return 3;
  // A band of too few points leaves the plot to the next band that gave a report.
  const BandReport* band = report.FirstReportedBand();
  if (!band) {
    SayError(report.path + ": no plot, since the file gave no report");  // SayError ends the sentence
    return 1;
  }
  const Analysis& a = *report.analysis;
  PlotInput input = PlotInputFor(a.Points(), a.Reference, *band->results);
  if (options_.title) input.Title = PlotTitleText(PlotTitleFor(report.path, band->lowHz, band->highHz));
  const auto [width, height] = options_.size.value_or(std::pair(DefaultPlotWidth, DefaultPlotHeight));
  try {
    const bool svg = EndsWith(out, ".svg");
    if (!svg && !EndsWith(out, ".png"))
      throw Error("Cannot export the plot to \"" + out + "\": its name should end in .png or .svg", FaultKind::Output);
    ReplaceOptions replace;
    if (const auto refusal = targets_.Refusal(out, replace)) {
      SayError(*refusal);
      return ExitNotWritten;
    }
    // The image is rendered in full before the call starts, so a rendering error leaves an
    // existing target untouched.
    ReplaceFileContents(out, svg ? RenderPlotSvg(input, width, height) : RenderPlotPng(input, width, height), {},
                        replace);
  } catch (const Error&) {
    SayError(CurrentFault().Message);
    return ExitNotWritten;
  }
  return 0;
}

}  // namespace kelvaran
