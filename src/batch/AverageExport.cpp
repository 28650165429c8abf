/*
 * Averages the curves, then writes header lines telling how the result came about and hands both
 * to CurveExportText. Adjustments worth telling the user go into the header and the caller's notes
 * alike.
 */
#include "batch/AverageExport.h"

#include "measure/numbers/CurveText.h"
#include "measure/render/CurveExport.h"

namespace kelvaran {

namespace {

// Offsets above zero get an explicit plus sign; the unit is written once, after the last.
std::string OffsetsText(const std::vector<double>& offsets) {
  std::string text;
  for (double o : offsets) text += (text.empty() ? "" : ", ") + std::string(o > 0 ? "+" : "") + ShortNumber(o, 3);
  return text + " dB";
}

}  // namespace

// `paths` and `curves` must run in the same order, since curve indexes from the averaging look up
// file names here.
std::string AverageExportText(const AverageRequest& request, const std::vector<std::string>& paths,
                              const std::vector<Curve>& curves, char separator, std::vector<std::string>& notes) {
  // Comes before anything is added to `notes`, so a throw leaves them as they were.
  const AverageResult r = AverageCurves(curves, request.method, request.alignment);
  std::string inputs;
  for (const auto& p : paths) inputs += (inputs.empty() ? "" : ", ") + p;
  const std::string smoothing =
      request.smoothing ? SmoothingName(*request.smoothing) + ", applied to each input before averaging" : "None";
  // The alignment named is the one the averaging reports back, which can differ from the one asked
  // for.
  std::vector<std::string> header = {
      "Average of " + std::to_string(paths.size()) + (paths.size() == 1 ? " measurement" : " measurements") + ", by " +
          request.madeBy,
      "Source: " + inputs,
      "Method: " + AverageMethodName(request.method),
      "Level alignment: " + LevelAlignmentName(r.alignment) +
          (request.alignment.kind == LevelAlignment::Kind::None ? "" : " (offsets " + OffsetsText(r.offsetsDb) + ")"),
      "Smoothing: " + smoothing,
      "Frequency range common to all: " + HzText(r.curve.Freq.front()) + "-" + HzText(r.curve.Freq.back()) + " Hz",
  };
  if (request.method != AverageMethod::Vector) header.push_back("Phase: 0, not averaged");
  const LevelAlignment& asked = request.alignment;
  // Asked for 200-5000 Hz and given 200-4000, the upper edge alone brings the note.
  if (asked.kind == LevelAlignment::Kind::Band && (r.alignment.loHz != asked.loHz || r.alignment.hiHz != asked.hiHz)) {
    notes.push_back("the alignment band " + HzText(asked.loHz) + "-" + HzText(asked.hiHz) +
                    " Hz reaches beyond the range all the measurements share, so the levels were aligned over " +
                    HzText(r.alignment.loHz) + "-" + HzText(r.alignment.hiHz) + " Hz");
    // The caller may pass notes that already hold entries; back() picks just the one added above.
    header.push_back("Note: " + notes.back());
  }
  for (std::size_t k : r.regridded) {
    notes.push_back(paths[k] + " lies on other frequencies than " + paths.front() +
                    " and was interpolated onto them (straight in log frequency)");
    header.push_back("Note: " + notes.back());
  }
  return CurveExportText(r.curve, header, separator);
}

}  // namespace kelvaran
