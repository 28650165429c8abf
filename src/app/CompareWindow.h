#pragma once
// File > Compare Measurements: several exports side by side, beside the
// main window (not modal). A table of each one's figures over a common
// window, and one plot of every curve. Files come from a dialog, a drop or
// the command line, and reload by themselves when they change on disk.

#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "app/FileWatch.h"
#include "formats/FormatWriter.h"
#include "batch/AverageExport.h"
#include "batch/TargetChoice.h"
#include "measure/compute/Smoothing.h"
#include "app/MadForm.h"
#include "files/SaveQuestion.h"
#include "plot/PlotInput.h"
#include "view/CompareView.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace kelvaran {

class CompareSortProxy;
class CompareTableModel;
class PaintBox;

// Average Selected's choices: the method and the level alignment, offered
// with the common window as the alignment band; nothing when cancelled.
using AverageDialogSeam = std::function<std::optional<AverageRequest>(QWidget* owner, int low, int high)>;

// The real Average Selected dialog.
std::optional<AverageRequest> RunAverageDialog(QWidget* owner, int low, int high);

// Asks the desktop through its seams (public): the real ones by default.
class CompareWindow : public QWidget, public Desktop {
  Q_OBJECT
 public:
  explicit CompareWindow(QWidget* parent = nullptr);
  ~CompareWindow() override;

  // YesNoQuestion is asked before a file is replaced, and before a removal
  // that takes more than one row or empties the table.
  AverageDialogSeam AverageDialog;
  // Where Average Selected sends the file it wrote: the main window.
  std::function<void(const QString& path)> OpenMeasurement;

  // Adds rows for files not yet listed and reads them off the GUI thread; a
  // file already listed is read again.
  void AddFiles(const QStringList& paths);
  void AddFilesClick();
  // Takes the selected rows out; when that is more than one row or every
  // row, only after YesNoQuestion's Yes.
  void RemoveSelected();
  // The common window, whole Hz, for every row; as the spin boxes set it.
  void SetWindow(int low, int high);
  void SetAlignLevels(bool align);
  // The main window's target, which the comparison follows: each row is
  // compared with it over the common window, in columns after the figures.
  void SetTarget(const std::optional<TargetChoice>& target);
  // The main window's display smoothing, for the plot alone.
  void SetSmoothing(const std::optional<SmoothingChoice>& smoothing);
  // Averages the selected rows' measurements into a REW text export, asked
  // for with AverageDialog and SaveDialog, then opens it with OpenMeasurement.
  void AverageSelectedClick();
  // Reads a listed file again, as a change on disk does.
  void Reload(const QString& path);

  // True while some file is being read.
  bool Busy() const { return pending_ > 0; }
  int RowCount() const;
  const CompareTableModel& Model() const { return *model_; }
  // What the window shows, computed there once per change.
  const CompareView& View() const { return view_; }
  QTableView* Table() const { return table_; }
  // What the plot shows, built when the rows or options change, not on paint.
  const PlotInput& Plot() const { return view_.Plot(); }

  // The table as the view shows it, sorted: a header line, then one line per
  // row, cells separated by tabs.
  QString TableText() const;
  // The same for the selected rows alone, as Ctrl+C in the table copies them;
  // empty when none is selected.
  QString SelectedRowsText() const;
  // The rows in view order as kelvaran-report --format F writes them, from
  // the one report each file was described into.
  std::string ReportText(OutputFormat format) const { return view_.ReportText(format); }
  std::string CsvText() const { return ReportText(OutputFormat::Csv); }
  void CopyTableClick();
  void SaveCsvClick();
  void ExportPlotClick();
  // Paints the plot into a box of this size.
  void PaintPlot(QPainter& painter, int width, int height) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The save dialog, opening in the folder of the listed files.
  std::optional<QString> AskSavePath(const QString& title, const QString& name, const QString& filter);
  // The file a command may write `what` into, asked for with AskSavePath:
  // never one being compared (said in the error box), and replacing a file
  // only on Yes to Save's question. Nothing on cancel or No. A name the
  // writer will refuse (`takes` false) is not asked about: the refusal says why.
  std::optional<QString> AskTarget(const QString& title, const QString& name, const QString& filter,
                                   const ReplaceWording& wording, const QString& what, ReplaceOptions& options,
                                   bool (*takes)(const QString& path) = nullptr);
  // Reads the file off the GUI thread, then hands it to the view.
  void Start(const CompareLoad& load);
  // Presents what the view's change touched: its one way to refresh.
  void Present(const CompareChange& change);
  // The selected rows' ids, and the rows they are in the order added.
  std::set<std::uint64_t> SelectedIds() const;
  std::vector<int> SelectedRows() const;
  void Watch(const QString& path);
  void FilesChanged(const QSet<QString>& files, const QSet<QString>& folders);

  CompareView view_;
  CompareTableModel* model_ = nullptr;
  CompareSortProxy* proxy_ = nullptr;
  QTableView* table_ = nullptr;
  PaintBox* plotBox_ = nullptr;
  QSpinBox* low_ = nullptr;
  QSpinBox* high_ = nullptr;
  QCheckBox* align_ = nullptr;
  int pending_ = 0;

  FileWatch watch_;
};

}  // namespace kelvaran
