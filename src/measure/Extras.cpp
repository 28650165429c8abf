/*
 * Computes what a report shows beside a window's own figures: the comparison with a target curve
 * and the octave band table. PrepareTargetInput runs once per smoothing, and its result serves the
 * comparison of each window. Refusals come back as values, an error sentence or an empty table,
 * while other exceptions pass to the caller.
 */
#include "measure/Extras.h"

#include <cctype>

#include "measure/render/ErrorText.h"
#include "platform/Errors.h"

namespace kelvaran {

TargetInput PrepareTargetInput(const std::optional<SmoothingChoice>& smoothing, const Curve& points,
                               const std::optional<std::string>& problem) {
  TargetInput input;
  if (problem) {
    // The problem is kept in the input, so every window compared with it reports the same
    // sentence.
    input.Problem = SentenceText("The measurement cannot be compared with a target: " + *problem);
    return input;
  }
  if (smoothing) input.Smoothed = Smooth(points, *smoothing);
  return input;
}

TargetFigures CompareWindowWithTarget(const TargetChoice& choice, const TargetInput& input, const Curve& points,
                                      PointWindow window,
                                      std::int32_t lowHz, std::int32_t highHz, int bandsPerOctave) {
  TargetFigures figures;
  // Names are filled in before any check, so that a refused comparison still says what was asked
  // for.
  figures.name = choice.target.name;
  figures.alignment = AlignmentName(choice.alignment);
  if (choice.smoothing) figures.smoothing = SmoothingName(*choice.smoothing);
  if (input.Problem) {
    figures.error = input.Problem;
    return figures;
  }
  if (window.Count < 1) {
    figures.error = SentenceText("The window holds no point to compare with the target");
    return figures;
  }
  // Inside a catch: the refusal as a sentence of the figures.
  const auto FigureError = [] {
    std::string message = CurrentFault().Message;
    // The cast matters because toupper is undefined for a negative char, as a non-ASCII byte can
    // be.
    message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
    return SentenceText(message);
  };
  try {
    // A window from 0 Hz is compared with 0 bands per octave, since octaves cannot be counted up
    // from zero.
    figures.deviation = CompareWithTarget(input.Of(points), choice.target, choice.alignment, static_cast<std::size_t>(window.First),
                                          static_cast<std::size_t>(window.Count), lowHz > 0 ? bandsPerOctave : 0, lowHz, highHz);
  } catch (const TargetError&) {
    figures.error = FigureError();
  } catch (const ArgumentError&) {
    figures.error = FigureError();
  }
  return figures;
}

std::optional<BandTable> WindowBandTable(std::span<const double> freq, std::span<const double> level,
                                         int bandsPerOctave, std::int32_t lowHz, std::int32_t highHz) {
  try {
    return ComputeBandTable(freq, level, bandsPerOctave, lowHz, highHz);
  } catch (const ArgumentError&) {
    return std::nullopt;  // a band from 0 Hz has no octave bands
  }
}

}  // namespace kelvaran
