#pragma once
// A plain drawing surface: everything it shows comes from its paint handler.

#include <QWidget>
#include <functional>

class QPainter;

namespace kelvaran {

class PaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit PaintBox(QWidget* parent) : QWidget(parent) {}
  std::function<void(QPainter&)> OnPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelvaran
