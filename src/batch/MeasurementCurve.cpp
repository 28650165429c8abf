#include "batch/MeasurementCurve.h"

#include <new>

#include "measure/Analysis.h"
#include "measure/read/DecimalSeparator.h"
#include "measure/read/TextEncoding.h"

namespace kelvaran {

MeasurementCurveReader::MeasurementCurveReader(bool lenient, std::optional<char> decimalSeparator)
    : lenient_(lenient), separator_(decimalSeparator.value_or(SystemDecimalSeparator())) {}

MeasurementCurve MeasurementCurveReader::Read(const std::string& path, std::string bytes) const {
  AnalysisOptions options;
  options.DecimalSeparator = separator_;
  options.Lenient = lenient_;
  options.LenientAdvice = "--lenient";
  options.PointsOnly = true;
  MeasurementCurve curve;
  try {
    Analysis a = Analyse(path, bytes, options);
    if (a.Failure || a.Points().Size() == 0) {
      std::string why = a.Failure ? Windows1252ToUtf8(a.Failure->Message) : "No data points";
      if (a.Hint) why += ". Hint: " + Windows1252ToUtf8(*a.Hint);
      curve.error = why;
      return curve;
    }
    curve.freqHz = std::move(a.Parsed.Points.Freq);
    curve.db = std::move(a.Parsed.Points.Spl);
  } catch (const std::bad_alloc&) {
    curve.error = "Out of memory";
  }
  return curve;
}

}  // namespace kelvaran
