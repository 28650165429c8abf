/*
 * Draws the current plot through a QtCanvas in the plot box's font, which the hover readout
 * measures too.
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

}  // namespace kelvaran
