// What the comparison window hands out: the table as text and as CSV, and
// the plot as an image.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <functional>

#include "platform/Errors.h"
#include "files/FileSave.h"
#include "app/PaintBox.h"
#include "app/ReplaceQuestion.h"
#include "platform/FileIo.h"
#include "plot/qt/PlotExport.h"
#include <QPainter>
#include <QSpinBox>
#include <QTableView>

#include "app/CompareTableModel.h"
#include "app/CompareWindow.h"
#include "measure/render/ErrorText.h"
#include "formats/FormatWriter.h"

namespace kelvaran {

namespace {

// The folder of the first listed file: where its exports most likely belong.
QString ExportFolder(const CompareTableModel& model) {
  return model.Rows().empty() ? QString() : QFileInfo(model.Rows().front().Path).absolutePath();
}

}  // namespace

namespace {

// The header line, then the view's rows that `take` accepts, in view order.
QString RowsText(const QAbstractItemModel* view, const std::function<bool(int row)>& take) {
  QStringList lines;
  QStringList cells;
  for (int c = 0; c < view->columnCount(); ++c) cells << view->headerData(c, Qt::Horizontal).toString();
  lines << cells.join('\t');
  for (int r = 0; r < view->rowCount(); ++r) {
    if (!take(r)) continue;
    cells.clear();
    // Tabs and line ends inside a cell (an error message) would break the grid.
    for (int c = 0; c < view->columnCount(); ++c)
      cells << view->index(r, c).data().toString().replace('\t', ' ').replace('\n', ' ');
    lines << cells.join('\t');
  }
  return lines.join('\n') + '\n';
}

}  // namespace

QString CompareWindow::TableText() const {
  return RowsText(table_->model(), [](int) { return true; });
}

QString CompareWindow::SelectedRowsText() const {
  const QItemSelectionModel* selection = table_->selectionModel();
  if (!selection->hasSelection()) return {};
  return RowsText(table_->model(), [selection](int row) { return selection->isRowSelected(row, QModelIndex()); });
}

std::string CompareWindow::ReportText(OutputFormat format) const {
  FormatSettings settings;
  settings.target = target_.has_value();  // as kelvaran-report --target writes it
  settings.lenientNotes = true;  // the comparison reads leniently
  settings.windows = {WindowRequest{WindowRule::Band, low_->value(), high_->value()}};
  settings.headers = TextHeadings(model_->Rows().size() > 1, settings.windows.size());
  const std::unique_ptr<FormatWriter> writer = MakeFormatWriter(format, settings);
  std::string text = writer->Begin();
  const QAbstractItemModel* view = table_->model();
  for (int r = 0; r < view->rowCount(); ++r) {
    const int row = static_cast<const QAbstractProxyModel*>(view)->mapToSource(view->index(r, 0)).row();
    const CompareRow& entry = model_->Rows()[static_cast<std::size_t>(row)];
    if (entry.File) text += writer->File(entry.File->Report);  // rows still loading are left out
  }
  return text + writer->End();
}

void CompareWindow::CopyTableClick() { QApplication::clipboard()->setText(TableText()); }

std::optional<QString> CompareWindow::AskSavePath(const QString& title, const QString& name, const QString& filter) {
  FileDialogRequest request;
  request.Title = title;
  request.Directory = ExportFolder(*model_);
  request.FileName = name;
  request.Filter = filter;
  request.Save = true;
  request.DefaultSuffix = QFileInfo(name).suffix();  // the format the name offers
  return FileDialog(this, request);
}

std::optional<QString> CompareWindow::AskTarget(const QString& title, const QString& name, const QString& filter,
                                               const ReplaceWording& wording, const QString& what,
                                               ReplaceOptions& options, bool (*takes)(const QString& path)) {
  const std::optional<QString> chosen = AskSavePath(title, name, filter);
  if (!chosen) return std::nullopt;
  platform::FileInfo target, listed;
  if (platform::InfoOfPath(QFile::encodeName(*chosen).toStdString(), target)) {
    for (const CompareRow& row : model_->Rows()) {
      // By identity: a link to a compared file, or another spelling of it, is that file.
      if (!platform::InfoOfPath(QFile::encodeName(row.Path).toStdString(), listed) || listed.device != target.device ||
          listed.inode != target.inode)
        continue;
      ErrorBox(this, "\"" + QDir::toNativeSeparators(*chosen) + "\" is being compared, and is left as it is. " +
                         "Choose another file for " + what + ".");
      return std::nullopt;
    }
  }
  if ((!takes || takes(*chosen)) && !AskBeforeReplacing(this, *chosen, wording, YesNoQuestion, options))
    return std::nullopt;
  return chosen;
}

void CompareWindow::SaveCsvClick() {
  ReplaceOptions replace;
  const std::optional<QString> chosen =
      AskTarget("Save the Comparison as CSV", "comparison.csv", "CSV (*.csv)",
                ReplaceWording{"Saving", "the comparison table", true}, "the table", replace);
  if (!chosen) return;
  // The same safe writer as Save: a failure leaves any existing file as it was.
  try {
    ReplaceFileContents(QFile::encodeName(*chosen).toStdString(), CsvText(), {}, replace);
  } catch (const Error&) {
    ErrorBox(this, QString::fromLocal8Bit(ErrorBoxText(CurrentFault().Message)));
  }
}

void CompareWindow::ExportPlotClick() {
  ReplaceOptions replace;
  const std::optional<QString> chosen = AskTarget("Export the Comparison Plot", "comparison.png",
                                                  "PNG image (*.png);;SVG drawing (*.svg)", PlotExportWording,
                                                  "the plot", replace,
                                                  [](const QString& path) { return PlotFormatOf(path).has_value(); });
  if (!chosen) return;
  // At the size on screen, so that what is saved is what was seen; through
  // the same export path as the main window's plot.
  const QWidget* box = findChild<QWidget*>("ComparePlot");
  const QSize size = box && box->width() > 0 && box->height() > 0 ? box->size() : QSize(900, 400);
  try {
    ExportPlot(*chosen, plot_, plotBox_->font(), size.width(), size.height(), 1.0, replace);
  } catch (const Error&) {
    ErrorBox(this, QString::fromLocal8Bit(ErrorBoxText(CurrentFault().Message)));
  }
}

}  // namespace kelvaran
