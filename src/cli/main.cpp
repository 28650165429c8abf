// kelvaran-report: the window's Open (and optionally its limit commands)
// without the window, for scripts and batches, in text, CSV, JSON or Markdown.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/CurveRun.h"
#include "batch/FileMessages.h"
#include "batch/Inputs.h"
#include "batch/OrderedRun.h"
#include "cli/PlotRun.h"
#include "cli/SpinRun.h"
#include "batch/Output.h"
#include "batch/OutputTargets.h"
#include "cli/ProgramArguments.h"
#include "batch/Progress.h"
#include "platform/Errors.h"
#include "platform/FileIo.h"

namespace {

using namespace kelvaran;

constexpr int ExitFileFailed = 3;
constexpr int ExitOutputFailed = 4;
// A progress line pays for itself from about this many files on.
constexpr std::size_t ProgressFrom = 50;

// The run; whatever it throws main says in words.
int Report(int argc, char** argv) {
  std::vector<std::string> arguments = ProgramArguments(argc, argv);
  std::vector<char*> pointers;
  for (auto& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  ParsedCommandLine parsed;
  try {
    parsed = ParseCommandLine(static_cast<int>(arguments.size()), pointers.data());
  } catch (...) {
    SayError("cannot read the command line. " + CurrentExceptionMessage());
    return 2;
  }
  if (!parsed.run) {
    if (!parsed.err.empty()) {
      WriteError(parsed.err);
      return 2;
    }
    Output out(1);
    out.Add(parsed.out);
    return out.Flush() ? 0 : ExitOutputFailed;
  }
  const CommandLine& line = *parsed.run;
  if (line.spin.wanted) return RunSpin(line);
  if (line.curves.Wanted())
    return RunCurveMode(line.curves, line.paths, line.recursive, line.analysis.lenient, line.analysis.decimalSeparator,
                        line.force);

  const InputList inputs = ExpandInputs(line.paths, line.recursive);
  int exitCode = inputs.problems.empty() ? 0 : 3;
  for (const auto& problem : inputs.problems) SayError(problem);
  for (const auto& note : inputs.notes) SayError(note);
  OutputTargets targets(line.force);
  for (const auto& path : inputs.paths) targets.AddInput(path);
  if (line.analysis.target && line.analysis.target->target.kind == Target::Kind::Table)
    targets.AddInput(line.analysis.target->target.name);
  PlotRun plots(line.plot, targets);
  if (!line.plot.file.empty() && inputs.paths.size() > 1) {
    SayError("--plot draws one file, and " + line.paths.front() + " holds " + std::to_string(inputs.paths.size()) +
             "; give --plot-dir DIR for several");
    return 2;
  }
  // A plot that may not be written stops the run before any report is printed.
  if (line.plot.Wanted() && !plots.MayWriteAll(inputs.paths)) return ExitOutputFailed;

  const bool batch = inputs.paths.size() > 1 || line.paths.size() > 1;
  auto writer = MakeFormatWriter(line.print.format, PrintSettings(line.print, line.analysis, batch));
  Output out(1);
  Progress progress(inputs.paths.size(),
                    !line.quiet && inputs.paths.size() > ProgressFrom && platform::IsTerminal(2));

  out.Add(writer->Begin());
  std::size_t done = 0;
  RunInOrder(
      inputs.paths.size(), line.jobs,
      [&](std::size_t i) { return AnalyseFile(inputs.paths[i], line.analysis); },
      [&](FileReport&& report) {
        // A fault of ours in one file's output or plot costs that file alone.
        try {
          if (!out.Add(writer->File(report))) return false;
          const std::string errors = FileErrorText(report, line.print.format == OutputFormat::Text, batch);
          if (!errors.empty()) {
            // stdout first, so that on a terminal each message follows its file.
            if (!out.Flush()) return false;
            progress.Clear();
            WriteError(errors);
          }
          exitCode = std::max(exitCode, ExitCodeOf(report));
          if (line.plot.Wanted()) exitCode = std::max(exitCode, plots.Draw(report));
        } catch (...) {
          const std::string message = CurrentExceptionMessage();
          if (!out.Flush()) return false;
          progress.Clear();
          SayError(report.path + ": " + message);
          exitCode = std::max(exitCode, ExitFileFailed);
        }
        progress.Done(++done);
        return true;
      });
  if (!out.Failure()) out.Add(writer->End());
  out.Flush();
  progress.Clear();
  if (out.Failure()) {
    if (out.Failure() != EPIPE)
      SayError(std::string("cannot write the output. ") + std::strerror(out.Failure()));
    return ExitOutputFailed;
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that goes away shows as EPIPE on the next write.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  platform::UseBinaryStandardStreams();
  try {
    return Report(argc, argv);
  } catch (...) {
    // Not one file's: the run stops here, with what it wrote so far.
    SayError(CurrentExceptionMessage());
  }
  return ExitFileFailed;
}
