#include "batch/TargetChoice.h"

#include <cctype>

#include "files/FileBytes.h"
#include "measure/read/HouseCurve.h"
#include "measure/render/ErrorText.h"
#include "platform/Errors.h"

namespace kelvaran {

Target LoadTarget(const std::string& text, Interpolation interpolation) {
  ParsedTarget parsed = ParseBuiltInTarget(text);
  if (!parsed.problem.empty()) throw TargetError(parsed.problem);
  if (parsed.target) return *parsed.target;
  // A file that cannot be read stays a file error, with its own message.
  Target t = ParseHouseCurve(ReadFileBytes(text), text);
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
    figures.error = SentenceText("The measurement cannot be compared with a target: " + *problem);
    return figures;
  }
  if (window.Count < 1) {
    figures.error = SentenceText("The window holds no point to compare with the target");
    return figures;
  }
  if (choice.smoothing) curve = Smooth(curve, *choice.smoothing);
  // Inside a catch: the refusal as a sentence of the figures.
  const auto FigureError = [] {
    std::string message = CurrentFault().Message;
    message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
    return SentenceText(message);
  };
  try {
    figures.deviation = CompareWithTarget(curve, choice.target, choice.alignment, static_cast<std::size_t>(window.First),
                                          static_cast<std::size_t>(window.Count), lowHz > 0 ? bandsPerOctave : 0, lowHz, highHz);
  } catch (const TargetError&) {
    figures.error = FigureError();
  } catch (const ArgumentError&) {
    figures.error = FigureError();
  }
  return figures;
}

}  // namespace kelvaran
