#pragma once
// File > Open Directivity Set: one loudspeaker's set of off-axis
// measurements, beside the main window (not modal). The directivity chart,
// the horizontal and vertical maps, the preference score and what was read;
// the early-reflections convention to choose; Copy (the report tool's text,
// Ctrl+C) and Export Plot (Ctrl+E). The set is read again when its files
// change on disk.

#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "app/FileWatch.h"
#include "app/MadForm.h"
#include "view/DirectivityView.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace kelvaran {

class PaintBox;

// Asks the desktop through its seams (public): the real ones by default;
// YesNoQuestion before Export Plot replaces a file.
class DirectivityWindow : public QWidget, public Desktop {
  Q_OBJECT
 public:
  explicit DirectivityWindow(QWidget* parent = nullptr);
  ~DirectivityWindow() override;

  // Reads the set in the folder. On failure the error box says why and the
  // window keeps what it showed; false then.
  bool OpenSet(const QString& folder);
  // Reads the open set again, as a change on disk does. A failure shows in
  // the window's status line, not in a box, and keeps the last reading.
  void Reload();
  void SetConvention(EarlyReflectionsConvention convention);

  QString Folder() const { return folder_; }
  const DirectivityView& View() const { return view_; }
  bool HasSet() const { return view_.HasSet(); }
  const SpinAnalysis& Analysis() const { return view_.Analysis(); }
  const DirectivityChartInput& Chart() const { return view_.Chart(); }
  const DirectivityMapInput& HorizontalMap() const { return view_.HorizontalMap(); }
  const DirectivityMapInput& VerticalMap() const { return view_.VerticalMap(); }
  QString StatusText() const;
  // The set's summary as kelvaran-report --spin --format text prints it.
  std::string SummaryText() const;

  void CopyClick();
  // Ctrl+C: the text picked in the window, else CopyClick.
  void CopyKey();
  void ExportPlotClick();

 signals:
  // The set was read (again) or recomputed.
  void SetChanged();

 private:
  // Presents the view again after it computed the figures anew.
  void ViewChanged();
  void ShowComputeError(const DirectivityView::Outcome& outcome);
  void ShowScore();
  void ShowScoreTable();
  void ShowDetails();
  void Watch();

  DirectivityView view_;
  QString folder_;  // the view's, as the window names it

  PaintBox* chartBox_ = nullptr;
  PaintBox* horizontalBox_ = nullptr;
  PaintBox* verticalBox_ = nullptr;
  QComboBox* convention_ = nullptr;
  QLabel* score_ = nullptr;
  QPlainTextEdit* details_ = nullptr;
  QLabel* status_ = nullptr;

  FileWatch watch_;
  PlotExportChoice exportChoice_;
};

}  // namespace kelvaran
