/*
 * Draws a group box entirely by itself: background, frame, then caption, each over the one before.
 * A new panel colour schedules a repaint.
 */
#include "app/PanelGroupBox.h"

#include <QFontMetrics>
#include <QPainter>

namespace kelvaran {

PanelGroupBox::PanelGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
  setFlat(true);
}

void PanelGroupBox::SetPanelColor(QColor color) {
  panel_ = color;
  update();
}

void PanelGroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), panel_);
  const QFontMetrics fm(font());
  const int lineY = fm.height() / 2;
  p.setPen(QColor(160, 160, 160));
  // The top line runs through the middle of the caption: a font height of 16 puts it at 8.
  p.drawRect(QRect(0, lineY, width() - 1, height() - lineY - 1));
  const QString caption = title();
  const int textWidth = fm.horizontalAdvance(caption);
  const QRect textRect(8, 0, textWidth, fm.height());
  // Clears the frame line behind the caption.
  p.fillRect(textRect, panel_);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, caption);
}

}  // namespace kelvaran
