#include "app/CompareWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <set>

#include "app/CompareTableModel.h"
#include "app/FileDrop.h"
#include "plot/ComparisonPlot.h"
#include "plot/FrequencyPlot.h"
#include "app/PaintBox.h"
#include "plot/qt/QtCanvas.h"

namespace kelvaran {

namespace {


}  // namespace

CompareWindow::CompareWindow(QWidget* parent) : QWidget(parent, Qt::Window), Desktop(RealDesktop()) {
  setObjectName("CompareWindow");
  setWindowTitle("Compare Measurements");
  AcceptFileDrops(this, [this](const QStringList& files) { AddFiles(files); });
  AverageDialog = RunAverageDialog;

  model_ = new CompareTableModel(this);
  proxy_ = new CompareSortProxy(this);
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(CompareTableModel::SortRole);
  proxy_->setDynamicSortFilter(true);
  table_ = new QTableView(this);
  table_->setObjectName("CompareTable");
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(-1, Qt::AscendingOrder);  // the order added, until a header is clicked
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  // Every header readable without dragging: figures are short, headers not.
  for (int c = CompareTableModel::FirstFigureColumn; c < CompareTableModel::ColumnCount(); ++c) {
    const QString header = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    table_->setColumnWidth(c, std::max(80, table_->horizontalHeader()->fontMetrics().horizontalAdvance(header) + 24));
  }
  table_->setColumnWidth(CompareTableModel::NameColumn, 220);
  table_->setColumnWidth(CompareTableModel::PointsColumn, 60);
  table_->setColumnWidth(CompareTableModel::WindowColumn, 190);
  table_->installEventFilter(this);

  plotBox_ = new PaintBox(this);
  plotBox_->setObjectName("ComparePlot");
  plotBox_->setFont(PixelFont("Arial", 11));
  plotBox_->setAttribute(Qt::WA_OpaquePaintEvent);
  plotBox_->setMinimumHeight(160);
  plotBox_->OnPaint = [this](QPainter& p) { PaintPlot(p, plotBox_->width(), plotBox_->height()); };

  auto button = [this](const char* name, const char* caption, void (CompareWindow::*handler)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(button("AddButton", "Add Files...", &CompareWindow::AddFilesClick));
  buttons->addWidget(button("RemoveButton", "Remove", &CompareWindow::RemoveSelected));
  buttons->addWidget(button("AverageButton", "Average Selected...", &CompareWindow::AverageSelectedClick));
  buttons->addStretch();
  buttons->addWidget(button("CopyButton", "Copy Table", &CompareWindow::CopyTableClick));
  buttons->addWidget(button("SaveCsvButton", "Save CSV...", &CompareWindow::SaveCsvClick));
  buttons->addWidget(button("ExportPlotButton", "Export Plot...", &CompareWindow::ExportPlotClick));

  low_ = new QSpinBox(this);
  low_->setObjectName("LowSpin");
  high_ = new QSpinBox(this);
  high_->setObjectName("HighSpin");
  for (QSpinBox* spin : {low_, high_}) {
    spin->setRange(0, 1000000);
    spin->setSuffix(" Hz");
  }
  low_->setValue(DefaultWindow.Low);
  high_->setValue(DefaultWindow.High);
  align_ = new QCheckBox("Align levels", this);
  align_->setObjectName("AlignLevels");
  align_->setToolTip("Draw each curve less its own window mean, so that shapes compare rather than sensitivities");
  auto* rule = new QLabel("Figures over exactly the points with Low \u2264 f \u2264 High, as kelvaran-report "
                          "--format csv takes a band.",
                          this);
  rule->setObjectName("WindowRule");
  rule->setWordWrap(true);
  auto* window = new QHBoxLayout;
  window->addWidget(new QLabel("Low", this));
  window->addWidget(low_);
  window->addWidget(new QLabel("High", this));
  window->addWidget(high_);
  window->addWidget(rule, 1);
  window->addWidget(align_);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(table_);
  splitter->addWidget(plotBox_);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  splitter->setChildrenCollapsible(false);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(window);
  layout->addWidget(splitter, 1);
  resize(1000, 700);

  connect(low_, &QSpinBox::valueChanged, this, [this] { SetWindow(low_->value(), high_->value()); });
  connect(high_, &QSpinBox::valueChanged, this, [this] { SetWindow(low_->value(), high_->value()); });
  connect(align_, &QCheckBox::toggled, this, [this](bool on) { SetAlignLevels(on); });
  // The selected rows' curves stand out and head the legend.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { RebuildPlot(); });
  watch_.Settled = [this](const QSet<QString>& files, const QSet<QString>& folders) { FilesChanged(files, folders); };
  RebuildPlot();
}

CompareWindow::~CompareWindow() = default;

int CompareWindow::RowCount() const { return model_->rowCount(); }

void CompareWindow::AddFilesClick() {
  // Its own folder, kept across runs: an empty folder would leave the choice
  // to Qt, which opens wherever any dialog was last, the plot export's too.
  QSettings settings("Kelvaran", "Kelvaran");
  const char* const key = "CompareAddFolder";
  FileDialogRequest request;
  request.Title = "Select REW Measurements Exported as Text";
  request.Directory = settings.value(key).toString();
  if (!QFileInfo(request.Directory).isDir()) {
    request.Directory = RowCount() > 0 ? QFileInfo(model_->Rows().back().Path).absolutePath() : QDir::homePath();
  }
  request.Filter = "REW Measurement as Text (*.txt);;All files (*)";
  const QStringList chosen = OpenFilesDialog(this, request);
  if (!chosen.isEmpty()) settings.setValue(key, QFileInfo(chosen.front()).absolutePath());
  AddFiles(chosen);
}

void CompareWindow::AddFiles(const QStringList& paths) {
  for (const QString& given : paths) {
    if (given.isEmpty()) continue;
    const QString path = QFileInfo(given).absoluteFilePath();
    const int existing = model_->RowOfPath(path);
    if (existing >= 0) {
      StartLoad(existing);
      continue;
    }
    CompareRow row;
    row.Id = nextId_++;
    row.Path = path;
    row.ColorSlot = nextColor_++;
    model_->Append(std::move(row));
    Watch(path);
    StartLoad(model_->rowCount() - 1);
  }
}

void CompareWindow::StartLoad(int row) {
  const quint64 serial = nextSerial_++;
  const int low = low_->value();
  const int high = high_->value();
  model_->Change(row, [serial](CompareRow& r) {
    r.Loading = true;
    r.LoadSerial = serial;
  });
  const quint64 id = model_->Rows()[static_cast<std::size_t>(row)].Id;
  const std::string path = QFile::encodeName(model_->Rows()[static_cast<std::size_t>(row)].Path).toStdString();
  const quint64 targetSerial = targetSerial_;
  ++pending_;
  // The job holds only values: the window may close before it ends.
  auto* done = new QFutureWatcher<ComparedFile>(this);
  connect(done, &QFutureWatcher<ComparedFile>::finished, this, [this, done, id, serial, low, high, targetSerial] {
    --pending_;
    Loaded(id, serial, low, high, targetSerial, done->result());
    done->deleteLater();
  });
  done->setFuture(QtConcurrent::run([path, low, high, target = target_] {
    return LoadComparedFile(path, low, high, target ? &*target : nullptr);
  }));
}

void CompareWindow::Loaded(quint64 id, quint64 serial, int low, int high, quint64 targetSerial, ComparedFile file) {
  const int row = model_->RowOf(id);
  if (row < 0 || model_->Rows()[static_cast<std::size_t>(row)].LoadSerial != serial) return;  // removed or stale
  // The window or the target may have changed while the file was read.
  if (low != low_->value() || high != high_->value() || targetSerial != targetSerial_)
    ApplyWindow(file, low_->value(), high_->value(), target_ ? &*target_ : nullptr, targetSerial != targetSerial_);
  model_->Change(row, [&file](CompareRow& r) {
    r.Loading = false;
    r.File = std::move(file);
  });
  RebuildPlot();
  emit RowsUpdated();
}

void CompareWindow::RemoveSelected() {
  std::vector<quint64> ids;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    ids.push_back(model_->Rows()[static_cast<std::size_t>(proxy_->mapToSource(index).row())].Id);
  // No undo: a slip of the Delete key after Ctrl+A would lose the whole set.
  const int n = static_cast<int>(ids.size());
  if (n > 1 || (n == 1 && RowCount() == 1)) {
    QString question;
    if (n == 1) {
      question = QString("Remove the last measurement, %1, from the comparison?")
                     .arg(QFileInfo(model_->Rows().front().Path).fileName());
    } else if (n == RowCount()) {
      question = QString("Remove all %1 measurements from the comparison?").arg(n);
    } else {
      question = QString("Remove the %1 selected measurements from the comparison?").arg(n);
    }
    if (!YesNoQuestion(this, question)) return;
  }
  for (quint64 id : ids) {
    const int row = model_->RowOf(id);
    if (row < 0) continue;
    const QString path = model_->Rows()[static_cast<std::size_t>(row)].Path;
    model_->Remove(row);
    watch_.Remove(path);
    smoothed_.erase(id);
  }
  if (!ids.empty()) {
    RebuildPlot();
    emit RowsUpdated();
  }
}

void CompareWindow::SetWindow(int low, int high) {
  {
    const QSignalBlocker blockLow(low_), blockHigh(high_);
    low_->setValue(low);
    high_->setValue(high);
  }
  low = low_->value();  // as the boxes' range holds them
  high = high_->value();
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (!model_->Rows()[static_cast<std::size_t>(row)].File) continue;
    model_->Change(row, [this, low, high](CompareRow& r) { ApplyWindow(*r.File, low, high, target_ ? &*target_ : nullptr); });
  }
  RebuildPlot();
  emit RowsUpdated();
}

void CompareWindow::SetTarget(const std::optional<TargetChoice>& target) {
  target_ = target;
  ++targetSerial_;
  const int low = low_->value();
  const int high = high_->value();
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (!model_->Rows()[static_cast<std::size_t>(row)].File) continue;
    model_->Change(row, [this, low, high](CompareRow& r) {
      ApplyWindow(*r.File, low, high, target_ ? &*target_ : nullptr, true);
    });
  }
  model_->SetTargetColumns(target_.has_value());
  if (target_) {
    const int first = CompareTableModel::FirstTargetColumn;
    for (int c = first; c < first + CompareTableModel::TargetColumnCount(); ++c) {
      const QString header = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      // Room for the sort arrow: these are the columns one sorts by.
      table_->setColumnWidth(c, std::max(80, table_->horizontalHeader()->fontMetrics().horizontalAdvance(header) + 40));
    }
  }
  emit RowsUpdated();
}

void CompareWindow::SetSmoothing(const std::optional<SmoothingChoice>& smoothing) {
  smoothing_ = smoothing;
  smoothed_.clear();
  RebuildPlot();
}

std::span<const double> CompareWindow::ShownLevels(const CompareRow& row) {
  const Analysis& measured = *row.File->Measured();
  if (!smoothing_) return measured.Points().Spl;
  auto& cached = smoothed_[row.Id];
  if (cached.first != row.LoadSerial || cached.second.empty()) {
    // A curve the smoothing cannot take is drawn as measured.
    cached = {row.LoadSerial,
              measured.PointsProblem ? measured.Points().Spl : SmoothedLevels(measured.Points(), *smoothing_)};
  }
  return cached.second;
}

void CompareWindow::SetAlignLevels(bool align) {
  if (align_->isChecked() != align) {
    align_->setChecked(align);  // calls back here
    return;
  }
  RebuildPlot();
}

void CompareWindow::RebuildPlot() {
  std::set<int> selected;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    selected.insert(proxy_->mapToSource(index).row());
  std::vector<ComparedCurve> curves;
  for (std::size_t i = 0; i < model_->Rows().size(); ++i) {
    const CompareRow& row = model_->Rows()[i];
    const Analysis* measured = row.File ? row.File->Measured() : nullptr;
    if (!measured || measured->Points().Size() < 2) continue;
    const BandReport* band = WindowBand(*row.File);
    std::optional<double> mean;
    if (band && band->results) mean = band->results->Flatness.MeanSpl;
    curves.push_back({QFileInfo(row.Path).fileName().toLatin1().toStdString(), measured->Points().Freq, ShownLevels(row),
                      ComparisonColor(row.ColorSlot), mean, selected.count(static_cast<int>(i)) > 0});
  }
  std::optional<FrequencyBand> band;
  if (low_->value() < high_->value()) band = FrequencyBand{double(low_->value()), double(high_->value())};
  plot_ = ComparisonPlotInput(curves, band, align_->isChecked());
  if (smoothing_) plot_.Note = "Smoothing: " + SmoothingName(*smoothing_);
  plotBox_->update();
}

void CompareWindow::PaintPlot(QPainter& painter, int width, int height) const {
  QtCanvas canvas(painter, plotBox_->font());
  PaintFrequencyResponse(canvas, plot_, width, height);
}

void CompareWindow::Watch(const QString& path) {
  watch_.Add(path);
  watch_.Add(QFileInfo(path).absolutePath());
}

void CompareWindow::FilesChanged(const QSet<QString>& files, const QSet<QString>& folders) {
  QSet<QString> changed = files;
  for (const CompareRow& row : model_->Rows()) {
    // A file without a watch came back, or is gone: read it again either way.
    if (folders.contains(QFileInfo(row.Path).absolutePath()) && !watch_.WatchesFile(row.Path)) changed.insert(row.Path);
  }
  for (const QString& path : changed) Reload(path);
}

void CompareWindow::Reload(const QString& path) {
  const int row = model_->RowOfPath(QFileInfo(path).absoluteFilePath());
  if (row < 0) return;
  Watch(model_->Rows()[static_cast<std::size_t>(row)].Path);
  StartLoad(row);
}

bool CompareWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    RemoveSelected();
    return true;
  }
  // The selected rows, as a spreadsheet takes them, not the view's one cell.
  if (watched == table_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    event->accept();
    if (event->type() == QEvent::KeyPress) {
      const QString text = SelectedRowsText();
      if (!text.isEmpty()) QApplication::clipboard()->setText(text);
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kelvaran
