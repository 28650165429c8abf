#include "cli/CurveRun.h"

#include <stdexcept>

#include "Version.h"
#include "batch/AverageExport.h"
#include "batch/Inputs.h"
#include "batch/MeasurementCurve.h"
#include "batch/Output.h"
#include "batch/OutputTargets.h"
#include "files/FileSave.h"
#include "measure/numbers/CurveText.h"
#include "measure/read/DecimalSeparator.h"
#include "measure/render/CurveExport.h"
#include "measure/render/ErrorText.h"
#include "platform/Errors.h"

namespace kelvaran {

namespace {

constexpr int ExitNotMade = 3;
constexpr int ExitNotWritten = 4;

// Thrown with a message for standard error, ending the run with its status.
struct Stop {
  std::string message;
  int status;
};

std::vector<Curve> ReadCurves(const std::vector<std::string>& paths, bool lenient, std::optional<char> separator,
                              const std::optional<SmoothingChoice>& smoothing) {
  std::vector<Curve> curves;
  for (const auto& path : paths) {
    CurveReading reading = ReadMeasurementCurve(path, lenient, separator);
    if (!reading.curve)
      throw Stop{reading.hint.empty() ? reading.error : SentenceText(reading.error) + "\nHint: " + reading.hint,
                 ExitNotMade};
    curves.push_back(smoothing ? Smooth(*reading.curve, *smoothing) : std::move(*reading.curve));
  }
  return curves;
}

std::string SmoothingLine(const std::optional<SmoothingChoice>& smoothing, const char* when) {
  return "Smoothing: " + (smoothing ? SmoothingName(*smoothing) + when : std::string("None"));
}

// The average and its header lines; notes for the user go to `notes`.
std::string AverageExport(const CurveOptions& o, const std::vector<std::string>& paths, const std::vector<Curve>& curves,
                          char separator, std::vector<std::string>& notes) {
  const AverageRequest request{*o.average, o.alignment, o.smoothing, std::string("kelvaran-report ") + Version};
  return AverageExportText(request, paths, curves, separator, notes);
}

std::string SmoothedExport(const CurveOptions& o, const std::string& path, const Curve& curve, char separator) {
  const std::vector<std::string> header = {
      "Response of " + path + ", by kelvaran-report " + Version,
      "Source: " + path,
      SmoothingLine(o.smoothing, "; levels only, phase as measured"),
  };
  return CurveExportText(curve, header, separator);
}

void Write(const std::string& destination, const std::string& bytes, const ReplaceOptions& options) {
  if (destination == "-") {
    Output out(1);
    out.Add(bytes);
    if (!out.Flush())
      throw Stop{"cannot write the curve to standard output", ExitNotWritten};
    return;
  }
  try {
    ReplaceFileContents(destination, bytes, {}, options);
  } catch (const Error& e) {
    throw Stop{e.what(), ExitNotWritten};
  }
}

}  // namespace

int RunCurveMode(const CurveOptions& o, const std::vector<std::string>& arguments, bool recursive, bool lenient,
                 std::optional<char> decimalSeparator, bool force) {
  const InputList inputs = ExpandInputs(arguments, recursive);
  try {
    if (!inputs.problems.empty()) throw Stop{inputs.problems.front(), ExitNotMade};
    // Before anything is read: the curve may not take the place of what it is made from.
    ReplaceOptions replace;
    if (o.Destination() != "-") {
      OutputTargets targets(force);
      for (const auto& path : inputs.paths) targets.AddInput(path);
      if (const auto refusal = targets.Refusal(o.Destination(), replace)) throw Stop{*refusal, ExitNotWritten};
    }
    if (!o.average && inputs.paths.size() != 1)
      throw Stop{"--export-curve writes one file's curve, and " + std::to_string(inputs.paths.size()) +
                     " were given; --average makes one curve of several",
                 ExitNotMade};
    const std::vector<Curve> curves = ReadCurves(inputs.paths, lenient, decimalSeparator, o.smoothing);
    for (std::size_t k = 0; k < curves.size(); ++k) {
      if (o.average == AverageMethod::Vector && !curves[k].HasPhase())
        throw Stop{inputs.paths[k] + " has no phase column, which --average vector needs", ExitNotMade};
    }
    const char separator = decimalSeparator.value_or(SystemDecimalSeparator());
    std::vector<std::string> notes;
    const std::string bytes = o.average ? AverageExport(o, inputs.paths, curves, separator, notes)
                                        : SmoothedExport(o, inputs.paths.front(), curves.front(), separator);
    for (const auto& note : notes) SayError("note: " + note);
    Write(o.Destination(), bytes, replace);
  } catch (const Stop& stop) {
    SayError(stop.message);
    return stop.status;
  } catch (const std::invalid_argument& e) {
    SayError(std::string("cannot average: ") + e.what());
    return ExitNotMade;
  } catch (...) {
    SayError(CurrentExceptionMessage());
    return ExitNotMade;
  }
  return 0;
}

}  // namespace kelvaran
