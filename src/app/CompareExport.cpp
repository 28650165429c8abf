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

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The folder of the first listed file: where its exports most likely belong.
QString ExportFolder(const CompareView& view) {
  return view.Rows().empty() ? QString() : QFileInfo(Utf8(view.Rows().front().Path)).absolutePath();
}

}  // namespace

QString CompareWindow::TableText() const { return Utf8(view_.TableText()); }

QString CompareWindow::SelectedRowsText() const {
  const QItemSelectionModel* selection = table_->selectionModel();
  if (!selection->hasSelection()) return {};
  const std::set<std::uint64_t> ids = SelectedIds();
  return Utf8(view_.TableText(&ids));
}

void CompareWindow::CopyTableClick() { QApplication::clipboard()->setText(TableText()); }

std::optional<QString> CompareWindow::AskSavePath(const QString& title, const QString& name, const QString& filter) {
  FileDialogRequest request;
  request.Title = title;
  request.Directory = ExportFolder(view_);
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
    for (const CompareRow& row : view_.Rows()) {
      // By identity: a link to a compared file, or another spelling of it, is that file.
      if (!platform::InfoOfPath(QFile::encodeName(Utf8(row.Path)).toStdString(), listed) || listed.device != target.device ||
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
    ExportPlot(*chosen, view_.Plot(), plotBox_->font(), size.width(), size.height(), 1.0, replace);
  } catch (const Error&) {
    ErrorBox(this, QString::fromLocal8Bit(ErrorBoxText(CurrentFault().Message)));
  }
}

}  // namespace kelvaran
