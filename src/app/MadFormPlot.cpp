#include <QPainter>

#include "FrequencyPlot.h"
#include "MadForm.h"
#include "MeasurementPlot.h"
#include "PaintBox.h"
#include "QtCanvas.h"

namespace kelvaran {

void TF_MAD::PB_FRPaint(QPainter& painter, int width, int height) {
  QtCanvas canvas(painter, PB_FR->font());
  PaintFrequencyResponse(canvas, PlotInputFor(session_.Record()), width, height);
}

}  // namespace kelvaran
