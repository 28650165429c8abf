#include "batch/MeasurementCurve.h"

#include <new>

#include "measure/read/TextEncoding.h"
#include "platform/Errors.h"
#include "session/Session.h"

namespace kelvaran {

MeasurementCurveReader::MeasurementCurveReader(bool lenient, std::optional<char> decimalSeparator)
    : session_(std::make_unique<MeasurementSession>()) {
  session_->OverrideDecimalSeparator(decimalSeparator);
  session_->SetLenient(lenient);
  session_->SetLenientAdvice("--lenient");
}

MeasurementCurveReader::~MeasurementCurveReader() = default;

MeasurementCurve MeasurementCurveReader::Read(const std::string& path, std::string bytes) {
  MeasurementCurve curve;
  try {
    const CommandResult opened = session_->OpenBytes(path, std::move(bytes));
    const Measurement& m = session_->Record();
    if (opened.Error || m.PointCount == 0) {
      std::string why = opened.Error ? Windows1252ToUtf8(*opened.Error) : "No data points";
      if (session_->Hint()) why += ". Hint: " + Windows1252ToUtf8(*session_->Hint());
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
