#pragma once
// A flat group box: panel colour, a one-pixel frame, and the bold caption
// set into the top line.

#include <QGroupBox>

namespace kelvaran {

class PanelGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  PanelGroupBox(const QString& caption, QWidget* parent);
  void SetPanelColor(QColor color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor panel_;
};

}  // namespace kelvaran
