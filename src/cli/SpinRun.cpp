#include "cli/SpinRun.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <new>

#include "batch/Output.h"
#include "batch/SpinInputs.h"
#include "cli/CommandLine.h"
#include "files/FileSave.h"
#include "formats/SpinFormats.h"
#include "measure/read/DecimalSeparator.h"
#include "platform/FileIo.h"

namespace kelvaran {

namespace {

constexpr int ExitSetFailed = 3;
constexpr int ExitOutputFailed = 4;

std::string Sentence(std::string text) { return text.ends_with('.') ? text : text + "."; }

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
    report.error = Sentence(*input.error);
    report.errorKind = SpinErrorKindName(input.kind);
    return report;
  }
  try {
    report.analysis = AnalyseSpin(std::move(input.curves), line.spin.convention);
  } catch (const SpinSetError& e) {
    report.error = Sentence(e.what());
    report.errorKind = "set";
    return report;
  } catch (const std::bad_alloc&) {
    report.error = "Out of memory.";
    report.errorKind = "set";
    return report;
  }
  if (line.analysis.format != OutputFormat::Text) return report;  // only the text shows them
  report.onAxisMetrics = ComputeFieldMetrics(report.analysis->freqHz, report.analysis->curves.onAxis);
  report.listeningWindowMetrics = ComputeFieldMetrics(report.analysis->freqHz, report.analysis->curves.listeningWindow);
  return report;
}

// "DIR/NAME.csv", NAME the set folder's own name; a second set of that name
// gets "NAME (2)".
std::string OutputPath(const std::string& dir, const std::string& setPath, const char* extension,
                       std::map<std::string, int>& used) {
  std::string name = setPath;
  while (name.size() > 1 && std::strchr(platform::FolderSeparators, name.back())) name.pop_back();
  const auto cut = name.find_last_of(platform::FolderSeparators);
  if (cut != std::string::npos) name = name.substr(cut + 1);
  if (name.empty() || name == "." || name == "..") name = "set";
  const int n = ++used[name];
  if (n > 1) name += " (" + std::to_string(n) + ")";
  return dir + platform::PreferredSeparator + name + "." + extension;
}

bool WriteSetFile(const std::string& target, const SpinReport& report, OutputFormat format) {
  auto writer = MakeSpinFormatWriter(format, SpinFormatSettings{false});
  try {
    ReplaceFileContents(target, writer->Begin() + writer->Set(report) + writer->End());
  } catch (const Error& e) {
    WriteError(std::string("kelvaran-report: ") + e.what() + ".\n");
    return false;
  }
  return true;
}

}  // namespace

int RunSpin(const CommandLine& line) {
  const OutputFormat format = line.analysis.format;
  const bool toFiles = !line.spin.outputDir.empty();
  auto writer = MakeSpinFormatWriter(format, SpinFormatSettings{true});
  Output out(1);
  std::map<std::string, int> used;
  int exitCode = 0;
  if (!toFiles) out.Add(writer->Begin());
  for (const auto& path : line.paths) {
    const SpinReport report = AnalyseSet(path, line);
    if (report.error) {
      exitCode = ExitSetFailed;
      out.Flush();
      WriteError("kelvaran-report: " + path + ": " + *report.error + "\n");
    }
    if (toFiles) {
      if (report.analysis &&
          !WriteSetFile(OutputPath(line.spin.outputDir, path, SpinFormatExtension(format), used), report, format))
        exitCode = ExitOutputFailed;
    } else if (!out.Add(writer->Set(report))) {
      break;
    }
  }
  if (!toFiles && !out.Failure()) out.Add(writer->End());
  out.Flush();
  if (out.Failure()) {
    if (out.Failure() != EPIPE)
      WriteError(std::string("kelvaran-report: cannot write the output. ") + std::strerror(out.Failure()) + ".\n");
    return ExitOutputFailed;
  }
  return exitCode;
}

}  // namespace kelvaran
