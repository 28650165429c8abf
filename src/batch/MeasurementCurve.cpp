/*
 * Turns one measurement export into a curve, or into the reason why there is none. Both readers go
 * through PointsOf, which runs the shared analysis with PointsOnly set, and then move the points
 * out of the finished analysis. MeasurementCurveReader takes bytes already read and folds the hint
 * into its error, while ReadMeasurementCurve opens the file itself, keeps the hint apart and also
 * refuses points that come with a PointsProblem. In both, a filled curve is what marks success.
 */
#include "batch/MeasurementCurve.h"

#include <new>

#include "files/FileBytes.h"
#include "measure/Analysis.h"
#include "measure/read/DecimalSeparator.h"
#include "measure/read/TextEncoding.h"

namespace kelvaran {

namespace {

Analysis PointsOf(const std::string& path, std::string_view bytes, bool lenient, char separator) {
  AnalysisOptions options;
  options.DecimalSeparator = separator;
  options.Lenient = lenient;
  // Read leniently already, there is no other reader to point to.
  options.LenientAdvice = lenient ? "" : "--lenient";
  options.PointsOnly = true;
  return Analyse(path, bytes, options);
}

}  // namespace

MeasurementCurveReader::MeasurementCurveReader(bool lenient, std::optional<char> decimalSeparator)
    : lenient_(lenient), separator_(decimalSeparator.value_or(SystemDecimalSeparator())) {}

CurveReading MeasurementCurveReader::Read(const std::string& path, std::string bytes) const {
  CurveReading reading;
  try {
    Analysis a = PointsOf(path, bytes, lenient_, separator_);
    // An analysis without a failure can still hold no points, which is an error too; errorKind
    // then keeps its default, Import.
    if (a.Failure || a.Points().Size() == 0) {
      std::string why = a.Failure ? Windows1252ToUtf8(a.Failure->Message) : "No data points";
      if (a.Hint) why += ". Hint: " + Windows1252ToUtf8(*a.Hint);
      reading.error = why;
      if (a.Failure) reading.errorKind = a.Failure->Kind;
      return reading;
    }
    reading.curve = std::move(a.Parsed.Points);
  } catch (const std::bad_alloc&) {
    const Fault fault = CurrentFault();
    reading.error = fault.Message;
    reading.errorKind = fault.Kind;
  }
  return reading;
}

CurveReading ReadMeasurementCurve(const std::string& path, bool lenient, std::optional<char> decimalSeparator) {
  CurveReading reading;
  std::string bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const Error&) {
    const Fault fault = CurrentFault();
    reading.error = path + ": " + fault.Message;
    reading.errorKind = fault.Kind;
    return reading;
  }
  Analysis a = PointsOf(path, bytes, lenient, decimalSeparator.value_or(SystemDecimalSeparator()));
  // Set before the checks below, so that the hint reaches the caller with an error as well as with
  // a curve.
  reading.hint = a.Hint.value_or("");
  if (a.Failure) {
    reading.error = path + ": " + a.Failure->Message;
    reading.errorKind = a.Failure->Kind;
    return reading;
  }
  if (a.Points().Size() == 0) {
    reading.error = path + ": no measurement line could be read";
    return reading;
  }
  if (a.PointsProblem) {
    reading.error = path + ": " + *a.PointsProblem;
    return reading;
  }
  reading.curve = std::move(a.Parsed.Points);
  return reading;
}

}  // namespace kelvaran
