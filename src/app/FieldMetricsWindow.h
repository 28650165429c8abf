#pragma once
// View > Field Metrics: the field's standard figures for the open
// measurement and the per-band table of its statistics window, beside the
// main window (not modal); Escape closes it. It only presents what the
// session's view computed.

#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;

namespace kelvaran {

class SessionView;

class FieldMetricsWindow : public QWidget {
  Q_OBJECT
 public:
  // The bands chosen here go to the view, which computes the table.
  FieldMetricsWindow(SessionView& view, QWidget* parent);

  // Shows the view as it now stands; the main window calls it on the view's notice.
  void Refresh();
  // The figures and the band table as tab-separated lines, as Copy puts them on the clipboard.
  QString Text() const;
  // Moves the window beside `main`: right of it, else left of it where the
  // screen has room, else where it overlaps least; always on main's screen.
  void PlaceBeside(const QWidget& main);

 private:
  void CopyToClipboard();

  SessionView& view_;
  QLabel* heading_ = nullptr;
  QTableWidget* metrics_ = nullptr;
  QComboBox* bandsPerOctave_ = nullptr;
  QTableWidget* bands_ = nullptr;
};

}  // namespace kelvaran
