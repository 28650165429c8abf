/*
 * Hands a painter to the OnPaint handler on each paint event, and draws nothing without one.
 */
#include "app/PaintBox.h"

#include <QPainter>

namespace kelvaran {

void PaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (OnPaint) OnPaint(painter);
}

}  // namespace kelvaran
