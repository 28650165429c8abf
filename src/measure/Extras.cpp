#include "measure/Extras.h"

#include <cctype>
#include <stdexcept>

namespace kelvaran {

TargetInput PrepareTargetInput(const TargetChoice& choice, const Curve& points, const std::optional<std::string>& problem) {
  TargetInput input;
  if (problem) {
    input.Problem = "The measurement cannot be compared with a target: " + *problem + ".";
    return input;
  }
  if (choice.smoothing) input.Smoothed = Smooth(points, *choice.smoothing);
  return input;
}

TargetFigures CompareWindowWithTarget(const TargetChoice& choice, const TargetInput& input, const Curve& points,
                                      PointWindow window,
                                      std::int32_t lowHz, std::int32_t highHz, int bandsPerOctave) {
  TargetFigures figures;
  figures.name = choice.target.name;
  figures.alignment = AlignmentName(choice.alignment);
  if (choice.smoothing) figures.smoothing = SmoothingName(*choice.smoothing);
  if (input.Problem) {
    figures.error = input.Problem;
    return figures;
  }
  if (window.Count < 1) {
    figures.error = "The window holds no point to compare with the target.";
    return figures;
  }
  try {
    figures.deviation = CompareWithTarget(input.Of(points), choice.target, choice.alignment, static_cast<std::size_t>(window.First),
                                          static_cast<std::size_t>(window.Count), lowHz > 0 ? bandsPerOctave : 0, lowHz, highHz);
  } catch (const std::invalid_argument& e) {
    std::string message = e.what();
    message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
    figures.error = message + ".";
  }
  return figures;
}

std::optional<BandTable> WindowBandTable(std::span<const double> freq, std::span<const double> level,
                                         int bandsPerOctave, std::int32_t lowHz, std::int32_t highHz) {
  try {
    return ComputeBandTable(freq, level, bandsPerOctave, lowHz, highHz);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

}  // namespace kelvaran
