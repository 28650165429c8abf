#include <QPainter>

#include "MadForm.h"

namespace kelvaran {

void TF_MAD::PB_FRPaint(QPainter& painter, int width, int height) {
  painter.fillRect(0, 0, width, height, Qt::white);
}

}  // namespace kelvaran
