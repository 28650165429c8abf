#include "batch/MeasurementCurve.h"

#include <algorithm>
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

// The lenient reader fills a missing phase column with 0: that is no phase.
bool ReadTwoColumns(const Analysis& a) {
  return std::any_of(a.LenientNotes.begin(), a.LenientNotes.end(),
                     [](const std::string& n) { return n.find("two columns") != std::string::npos; });
}

}  // namespace

MeasurementCurveReader::MeasurementCurveReader(bool lenient, std::optional<char> decimalSeparator)
    : lenient_(lenient), separator_(decimalSeparator.value_or(SystemDecimalSeparator())) {}

MeasurementCurve MeasurementCurveReader::Read(const std::string& path, std::string bytes) const {
  MeasurementCurve curve;
  try {
    Analysis a = PointsOf(path, bytes, lenient_, separator_);
    if (a.Failure || a.Points().Size() == 0) {
      std::string why = a.Failure ? Windows1252ToUtf8(a.Failure->Message) : "No data points";
      if (a.Hint) why += ". Hint: " + Windows1252ToUtf8(*a.Hint);
      curve.error = why;
      if (a.Failure) curve.errorKind = a.Failure->Kind;
      return curve;
    }
    curve.freqHz = std::move(a.Parsed.Points.Freq);
    curve.db = std::move(a.Parsed.Points.Spl);
  } catch (const std::bad_alloc&) {
    const Fault fault = CurrentFault();
    curve.error = fault.Message;
    curve.errorKind = fault.Kind;
  }
  return curve;
}

Response ResponseOf(const Analysis& a) {
  const Curve& points = a.Points();
  Response c{points.Freq, points.Spl, std::nullopt};
  if (!ReadTwoColumns(a)) c.phase = points.Phase;
  return c;
}

CurveReading ReadMeasurementCurve(const std::string& path, bool lenient, std::optional<char> decimalSeparator) {
  CurveReading reading;
  std::string bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const Error&) {
    reading.error = path + ": " + CurrentFault().Message;
    return reading;
  }
  Analysis a = PointsOf(path, bytes, lenient, decimalSeparator.value_or(SystemDecimalSeparator()));
  reading.hint = a.Hint.value_or("");
  if (a.Failure) {
    reading.error = path + ": " + a.Failure->Message;
    return reading;
  }
  if (a.Points().Size() == 0) {
    reading.error = path + ": no measurement line could be read";
    return reading;
  }
  Response c = ResponseOf(a);
  if (const auto problem = CurveProblem(c)) {
    reading.error = path + ": " + *problem;
    return reading;
  }
  reading.curve = std::move(c);
  return reading;
}

}  // namespace kelvaran
