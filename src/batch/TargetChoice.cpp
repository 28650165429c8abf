#include "batch/TargetChoice.h"

#include <cctype>
#include <stdexcept>

#include "files/FileBytes.h"
#include "measure/compute/HouseCurve.h"
#include "platform/Errors.h"

namespace kelvaran {

Target LoadTarget(const std::string& text, Interpolation interpolation) {
  ParsedTarget parsed = ParseBuiltInTarget(text);
  if (!parsed.problem.empty()) throw std::runtime_error(parsed.problem);
  if (parsed.target) return *parsed.target;
  std::string bytes;
  try {
    bytes = ReadFileBytes(text);
  } catch (const Error& e) {
    throw std::runtime_error(e.what());
  }
  Target t = ParseHouseCurve(bytes, text);
  t.interpolation = interpolation;
  return t;
}

TargetFigures CompareWithChoice(const TargetChoice& choice, std::span<const double> freq,
                                std::span<const double> level, PointWindow window, std::int32_t lowHz,
                                std::int32_t highHz, int bandsPerOctave) {
  TargetFigures figures;
  figures.name = choice.target.name;
  figures.alignment = AlignmentName(choice.alignment);
  if (choice.smoothing) figures.smoothing = SmoothingName(*choice.smoothing);
  Response curve{{freq.begin(), freq.end()}, {level.begin(), level.end()}, std::nullopt};
  if (const auto problem = CurveProblem(curve)) {
    figures.error = "The measurement cannot be compared with a target: " + *problem + ".";
    return figures;
  }
  if (window.Count < 1) {
    figures.error = "The window holds no point to compare with the target.";
    return figures;
  }
  if (choice.smoothing) curve = Smooth(curve, *choice.smoothing);
  try {
    figures.deviation = CompareWithTarget(curve, choice.target, choice.alignment, static_cast<std::size_t>(window.First),
                                          static_cast<std::size_t>(window.Count), lowHz > 0 ? bandsPerOctave : 0, lowHz, highHz);
  } catch (const std::invalid_argument& e) {
    std::string message = e.what();
    message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
    figures.error = message + ".";
  }
  return figures;
}

}  // namespace kelvaran
