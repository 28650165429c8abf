#include "cli/SpinRun.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>

#include "batch/Output.h"
#include "batch/OutputTargets.h"
#include "batch/SpinInputs.h"
#include "cli/CommandLine.h"
#include "plot/PlotRender.h"
#include "files/FileSave.h"
#include "formats/SpinFormats.h"
#include "measure/read/DecimalSeparator.h"
#include "measure/render/ErrorText.h"
#include "platform/FileIo.h"
#include "platform/PathText.h"
#include "plot/DirectivityPlot.h"

namespace kelvaran {

namespace {

constexpr int ExitNoScore = 1;  // curves, but not the score: the set lacks angles
constexpr int ExitSetFailed = 3;
constexpr int ExitOutputFailed = 4;

void SetFault(SpinReport& report, const Fault& fault) {
  report.error = SentenceText(fault.Message);
  report.errorKind = fault.Kind;
}

SpinReport AnalyseSet(const std::string& path, const CommandLine& line) {
  SpinReport report;
  report.path = path;
  report.convention = line.spin.convention;
  report.decimalSeparator = line.analysis.decimalSeparator.value_or(SystemDecimalSeparator());
  SpinInputOptions options;
  options.lenient = line.analysis.lenient;
  options.decimalSeparator = line.analysis.decimalSeparator;
  options.anglePattern = line.spin.anglePattern;
  options.jobs = line.jobs;
  SpinInput input = ReadSpinFolder(path, options);
  if (input.error) {
    report.error = SentenceText(*input.error);
    report.errorKind = input.kind;
    return report;
  }
  // Curves that do not make a set, or memory running out, cost this set alone.
  std::optional<SpinReport> made;
  const auto fault = CatchFault([&] {
    // The text alone shows the field metrics, so only it asks for them.
    SpinExtrasRequest extras;
    extras.FieldMetrics = line.print.format == OutputFormat::Text;
    SpinAnalysis analysis = AnalyseSpin(std::move(input.curves), line.spin.convention, extras);
    analysis.warnings.insert(analysis.warnings.begin(), input.warnings.begin(), input.warnings.end());
    made = SpinReportOf(path, std::move(analysis), report.decimalSeparator);
  });
  if (!fault) return std::move(*made);
  SetFault(report, *fault);
  return report;
}

// The set folder's own name, for the files made from it; a second set of
// that name gets "NAME (2)".
std::string SetName(const std::string& setPath, std::map<std::string, int>& used) {
  std::string name = setPath;
  while (name.size() > 1 && platform::EndsInSeparator(name)) name.pop_back();
  name = platform::FileNameOf(name);
  if (name.empty() || name == "." || name == "..") name = "set";
  const int n = ++used[name];
  if (n > 1) name += " (" + std::to_string(n) + ")";
  return name;
}

// "DIR/NAME.csv".
std::string OutputPath(const std::string& dir, const std::string& setPath, const char* extension,
                       std::map<std::string, int>& used) {
  return platform::JoinPath(dir, SetName(setPath, used) + "." + extension);
}

// --plot OUT.svg: OUT.svg for one set, OUT-NAME.svg for each of several.
std::string ChartPath(const CommandLine& line, const std::string& setPath, std::map<std::string, int>& used) {
  const std::string& out = line.plot.file;
  if (line.paths.size() == 1) return out;
  const auto dot = platform::ExtensionDot(out);  // --plot names .svg or .png
  return out.substr(0, dot) + "-" + SetName(setPath, used) + out.substr(dot);
}

// False, said on standard error, when `out` may not be written.
bool MayWrite(const OutputTargets& targets, const std::string& out, ReplaceOptions& options) {
  const auto refusal = targets.Refusal(out, options);
  if (refusal) SayError(*refusal);
  return !refusal;
}

// The set's chart as --plot names it; false, said on standard error, when
// it cannot be written.
bool DrawChart(const CommandLine& line, const OutputTargets& targets, const std::string& out,
               const SpinReport& report) {
  DirectivityChartInput chart = DirectivityChartFor(report.analysis->freqHz, report.analysis->curves);
  if (line.plot.title) chart.Title = PlotTitleText(report.path);
  const auto [width, height] = line.plot.size.value_or(std::pair(DefaultChartWidth, DefaultChartHeight));
  const Painting painting = [&chart](Canvas& canvas, int w, int h) { PaintDirectivityChart(canvas, chart, w, h); };
  try {
    std::string extension = out.substr(out.size() >= 4 ? out.size() - 4 : 0);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool svg = extension == ".svg";
    ReplaceOptions replace;
    if (!MayWrite(targets, out, replace)) return false;
    ReplaceFileContents(out, svg ? RenderSvg(painting, width, height) : RenderPng(painting, width, height), {},
                        replace);
  } catch (const Error&) {
    SayError(CurrentFault().Message);
    return false;
  }
  return true;
}

bool WriteSetFile(const OutputTargets& targets, const std::string& target, const SpinReport& report,
                  OutputFormat format) {
  auto writer = MakeSpinFormatWriter(format, SpinFormatSettings{false});
  try {
    ReplaceOptions replace;
    if (!MayWrite(targets, target, replace)) return false;
    ReplaceFileContents(target, writer->Begin() + writer->Set(report) + writer->End(), {}, replace);
  } catch (const Error&) {
    SayError(CurrentFault().Message);
    return false;
  }
  return true;
}

// The run's inputs: every export in every set's folder, since a set's
// outputs are written before the next set is read.
OutputTargets TargetsOf(const CommandLine& line) {
  OutputTargets targets(line.force);
  for (const auto& path : line.paths) {
    targets.AddInput(path);
    std::vector<std::string> files;
    if (SpinFolderExports(path, files))
      for (const auto& file : files) targets.AddInput(file);
  }
  return targets;
}

// Every file the run would write, were every set read, may be written;
// what may not is said on standard error. Asked before anything is written.
bool MayWriteAll(const CommandLine& line, const OutputTargets& targets) {
  std::map<std::string, int> used, plotted;
  bool may = true;
  for (const auto& path : line.paths) {
    std::vector<std::string> outputs;
    if (!line.plot.file.empty()) outputs.push_back(ChartPath(line, path, plotted));
    if (!line.spin.outputDir.empty())
      outputs.push_back(OutputPath(line.spin.outputDir, path, SpinFormatExtension(line.print.format), used));
    for (const auto& out : outputs) {
      ReplaceOptions unused;
      may = MayWrite(targets, out, unused) && may;
    }
  }
  return may;
}

}  // namespace

int RunSpin(const CommandLine& line) {
  const OutputFormat format = line.print.format;
  const bool toFiles = !line.spin.outputDir.empty();
  auto writer = MakeSpinFormatWriter(format, SpinFormatSettings{true});
  Output out(1);
  std::map<std::string, int> used, plotted;
  const OutputTargets targets = TargetsOf(line);
  if (!MayWriteAll(line, targets)) return ExitOutputFailed;
  if (toFiles) {
    if (const auto problem = MakeFolders(line.spin.outputDir)) {
      SayError("cannot write the sets into \"" + line.spin.outputDir + "\". " + *problem);
      return ExitOutputFailed;
    }
  }
  int exitCode = 0;
  if (!toFiles) out.Add(writer->Begin());
  for (const auto& path : line.paths) {
    SpinReport failed;
    try {
      const SpinReport report = AnalyseSet(path, line);
      // The worst outcome over all sets.
      if (report.analysis && !report.analysis->ScoreComplete()) exitCode = std::max(exitCode, ExitNoScore);
      if (report.error) {
        exitCode = std::max(exitCode, ExitSetFailed);
        out.Flush();
        WriteError("kelvaran-report: " + path + ": " + *report.error + "\n");
      }
      if (report.analysis && !line.plot.file.empty()) {
        out.Flush();  // a message about the plot after the sets before it
        if (!DrawChart(line, targets, ChartPath(line, path, plotted), report))
          exitCode = std::max(exitCode, ExitOutputFailed);
      }
      if (toFiles) {
        if (report.analysis &&
            !WriteSetFile(targets, OutputPath(line.spin.outputDir, path, SpinFormatExtension(format), used), report,
                          format))
          exitCode = std::max(exitCode, ExitOutputFailed);
      } else if (!out.Add(writer->Set(report))) {
        break;
      }
      continue;
    } catch (...) {
      // A fault of ours in one set costs that set alone: said, and in the
      // output as a set that gave nothing.
      failed.path = path;
      failed.convention = line.spin.convention;
      SetFault(failed, CurrentFault());
    }
    exitCode = std::max(exitCode, ExitSetFailed);
    out.Flush();
    WriteError("kelvaran-report: " + path + ": " + *failed.error + "\n");
    if (toFiles) continue;
    std::string piece;
    try {
      piece = writer->Set(failed);
    } catch (...) {
      continue;  // said above; nothing of it in the output
    }
    if (!out.Add(piece)) break;
  }
  if (!toFiles && !out.Failure()) out.Add(writer->End());
  out.Flush();
  if (out.Failure()) {
    if (out.Failure() != EPIPE)
      SayError(std::string("cannot write the output. ") + std::strerror(out.Failure()));
    return ExitOutputFailed;
  }
  return exitCode;
}

}  // namespace kelvaran
