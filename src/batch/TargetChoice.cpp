/*
 * Turns the text of --target into a curve and compares a measurement with it. The text is tried as
 * a built-in first, and is opened as a file only when that gives neither a target nor a problem.
 */
#include "batch/TargetChoice.h"

#include "files/FileBytes.h"
#include "measure/compute/HouseCurve.h"
#include "platform/Errors.h"

namespace kelvaran {

Target LoadTarget(const std::string& text, Interpolation interpolation) {
  ParsedTarget parsed = ParseBuiltInTarget(text);
  if (!parsed.problem.empty()) throw TargetError(parsed.problem);
  // A built-in is returned as parsed; `interpolation` applies to house curves only.
  if (parsed.target) return *parsed.target;
  // A file that cannot be read stays a file error, with its own message.
  Target t = ParseHouseCurve(ReadFileBytes(text), text);
  t.interpolation = interpolation;
  return t;
}

TargetFigures CompareWithChoice(const TargetChoice& choice, const Analysis& measured, PointWindow window,
                                std::int32_t lowHz, std::int32_t highHz, int bandsPerOctave) {
  const Curve& points = measured.Points();
  return CompareWindowWithTarget(choice, PrepareTargetInput(choice.smoothing, points, measured.PointsProblem), points, window,
                                 lowHz, highHz, bandsPerOctave);
}

}  // namespace kelvaran
