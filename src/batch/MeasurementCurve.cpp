#include "batch/MeasurementCurve.h"

#include <new>

#include "measure/read/TextEncoding.h"
#include "platform/Errors.h"
#include "session/Session.h"

namespace kelvaran {

MeasurementCurve ReadMeasurementCurve(const std::string& path, std::string bytes, bool lenient,
                                      std::optional<char> decimalSeparator) {
  MeasurementCurve curve;
  try {
    MeasurementSession session;
    session.OverrideDecimalSeparator(decimalSeparator);
    session.SetLenient(lenient);
    session.SetLenientAdvice("--lenient");
    const CommandResult opened = session.OpenBytes(path, std::move(bytes));
    const Measurement& m = session.Record();
    if (opened.Error || m.PointCount == 0) {
      std::string why = opened.Error ? Windows1252ToUtf8(*opened.Error) : "No data points";
      if (session.Hint()) why += ". Hint: " + Windows1252ToUtf8(*session.Hint());
      curve.error = why;
      return curve;
    }
    const auto n = static_cast<std::size_t>(m.PointCount);
    curve.freqHz.assign(m.Freq.begin(), m.Freq.begin() + n);
    curve.db.assign(m.Spl.begin(), m.Spl.begin() + n);
  } catch (const Error& e) {
    curve.error = e.what();
  } catch (const std::bad_alloc&) {
    curve.error = "Out of memory";
  }
  return curve;
}

}  // namespace kelvaran
