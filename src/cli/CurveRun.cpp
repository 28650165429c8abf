/*
 * Makes one curve out of measurement files and writes it as text. RunCurveMode expands the
 * arguments, holds the destination against the inputs, reads and smooths the curves, builds the
 * export and writes it. Faults inside its try block are thrown and become a message and an exit
 * status in the catch clauses. The export is built whole in memory first, so a fault while reading
 * or computing leaves the destination untouched.
 */
#include "cli/CurveRun.h"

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

// What ends the run: an output fault ends it as not written, any other
// fault as not made.
int ExitStatusOf(const Fault& fault) { return fault.Kind == FaultKind::Output ? ExitNotWritten : ExitNotMade; }

// Gives one curve per path in the same order, so an index into the result also finds its path. The
// first file that cannot be read ends the run; no partial list is returned.
std::vector<Curve> ReadCurves(const std::vector<std::string>& paths, bool lenient, std::optional<char> separator,
                              const std::optional<SmoothingChoice>& smoothing) {
  std::vector<Curve> curves;
  for (const auto& path : paths) {
    CurveReading reading = ReadMeasurementCurve(path, lenient, separator);
    if (!reading.curve)
      throw Error(reading.hint.empty() ? reading.error : SentenceText(reading.error) + "\nHint: " + reading.hint);
    // Each curve is smoothed by itself here, so an average is made from curves that are already
    // smoothed.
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
  // Dereferences o.average, so it may be called only when a method is set; RunCurveMode chooses
  // between the two exports by that same test.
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
    if (!out.Flush()) throw Error("cannot write the curve to standard output", FaultKind::Output);
    return;
  }
  try {
    ReplaceFileContents(destination, bytes, {}, options);
  } catch (const Error& e) {
    // Thrown again as an output fault whatever its first kind was, so that ExitStatusOf gives 4
    // and not 3.
    throw Error(e.what(), FaultKind::Output);
  }
}

}  // namespace

int RunCurveMode(const CurveOptions& o, const std::vector<std::string>& arguments, bool recursive, bool lenient,
                 std::optional<char> decimalSeparator, bool force) {
  const InputList inputs = ExpandInputs(arguments, recursive);
  try {
    if (!inputs.problems.empty()) throw FileError(inputs.problems.front());
    // Before anything is read: the curve may not take the place of what it is made from.
    ReplaceOptions replace;
    if (o.Destination() != "-") {
      OutputTargets targets(force);
      for (const auto& path : inputs.paths) targets.AddInput(path);
      // `replace` is handed to this check and then to Write, so both work with the same options.
      if (const auto refusal = targets.Refusal(o.Destination(), replace)) throw Error(*refusal, FaultKind::Output);
    }
    if (!o.average && inputs.paths.size() != 1)
      throw Error("--export-curve writes one file's curve, and " + std::to_string(inputs.paths.size()) +
                      " were given; --average makes one curve of several",
                  FaultKind::Usage);
    const std::vector<Curve> curves = ReadCurves(inputs.paths, lenient, decimalSeparator, o.smoothing);
    for (std::size_t k = 0; k < curves.size(); ++k) {
      // The comparison is false as well when o.average is empty, so --export-curve accepts a file
      // without phase.
      if (o.average == AverageMethod::Vector && !curves[k].HasPhase())
        throw Error(inputs.paths[k] + " has no phase column, which --average vector needs", FaultKind::Set);
    }
    // A separator given for reading the files is used for writing too; the system's own is only
    // the fallback.
    const char separator = decimalSeparator.value_or(SystemDecimalSeparator());
    std::vector<std::string> notes;
    const std::string bytes = o.average ? AverageExport(o, inputs.paths, curves, separator, notes)
                                        : SmoothedExport(o, inputs.paths.front(), curves.front(), separator);
    for (const auto& note : notes) SayError("note: " + note);
    Write(o.Destination(), bytes, replace);
  } catch (const AverageError&) {
    // This clause must stay ahead of the catch-all, which would otherwise take the exception and
    // lose the "cannot average" prefix.
    SayError("cannot average: " + CurrentFault().Message);
    return ExitNotMade;
  } catch (...) {
    const Fault fault = CurrentFault();
    SayError(fault.Message);
    return ExitStatusOf(fault);
  }
  return 0;
}

}  // namespace kelvaran
