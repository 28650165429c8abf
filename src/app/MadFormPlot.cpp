/*
 * Paints the frequency response and builds its input from the session, smoothing and target afresh
 * on each call; without results that input is empty.
 */
#include <QPainter>

#include "plot/FrequencyPlot.h"
#include "app/MadForm.h"
#include "plot/MeasurementPlot.h"
#include "app/PaintBox.h"
#include "plot/qt/QtCanvas.h"

namespace kelvaran {

void TF_MAD::PB_FRPaint(QPainter& painter, int width, int height) {
  QtCanvas canvas(painter, PB_FR->font());
  PaintFrequencyResponse(canvas, CurrentPlot(), width, height);
}

PlotInput TF_MAD::CurrentPlot() const {
  if (!session_.HasResults()) return {};
  const Analysis& a = session_.Current();
  PlotChoices choices;
  // The note is set together with the smoothed levels, so a smoothing without levels leaves both
  // out.
  if (smoothing_ && !smoothedLevels_.empty()) {
    choices.Shown = smoothedLevels_;
    choices.ShownNote = "Smoothing: " + SmoothingName(*smoothing_);
  }
  if (targetView_) choices.Target = targetView_->levels;
  return PlotInputFor(a.Points(), a.Reference, session_.Figures(), choices);
}

}  // namespace kelvaran
