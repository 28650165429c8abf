#include "batch/MeasurementCurve.h"

#include <algorithm>

#include "session/Session.h"

namespace kelvaran {

CurveReading ReadMeasurementCurve(const std::string& path, bool lenient, std::optional<char> decimalSeparator) {
  CurveReading reading;
  MeasurementSession session;
  session.OverrideDecimalSeparator(decimalSeparator);
  session.SetLenient(lenient);
  session.SetLenientAdvice("--lenient");
  const CommandResult opened = session.Open(path);
  reading.hint = session.Hint().value_or("");
  const Measurement& m = session.Record();
  if (opened.Error) {
    reading.error = path + ": " + *opened.Error;
    return reading;
  }
  if (m.PointCount == 0) {
    reading.error = path + ": no measurement line could be read";
    return reading;
  }
  Curve c;
  c.freq.assign(m.Freq.begin(), m.Freq.begin() + m.PointCount);
  c.db.assign(m.Spl.begin(), m.Spl.begin() + m.PointCount);
  // The lenient reader fills a missing phase column with 0: that is no phase.
  const auto& notes = session.LenientNotes();
  const bool twoColumns = std::any_of(notes.begin(), notes.end(),
                                      [](const std::string& n) { return n.find("two columns") != std::string::npos; });
  if (!twoColumns) c.phase.emplace(m.Phase.begin(), m.Phase.begin() + m.PointCount);
  if (const auto problem = CurveProblem(c)) {
    reading.error = path + ": " + *problem;
    return reading;
  }
  reading.curve = std::move(c);
  return reading;
}

}  // namespace kelvaran
