/*
 * Compares measurement files in a table and a plot, both drawn from one CompareView. Buttons, spin
 * boxes, drops and disk changes turn into calls on view_, and the view's listener hands each
 * change to Present, which brings the widgets up to date. A file's way in is AddFiles, then Start,
 * which reads it on a worker thread, then view_.Loaded back on the GUI thread. Files are known by
 * absolute path and rows by id, since the table's row numbers follow the sorting and must pass
 * through proxy_ first. Watch and FilesChanged send a file that changed on disk down the same path
 * again.
 */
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

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

CompareWindow::CompareWindow(QWidget* parent) : QWidget(parent, Qt::Window), Desktop(RealDesktop()) {
  setObjectName("CompareWindow");
  setWindowTitle("Compare Measurements");
  AcceptFileDrops(this, [this](const QStringList& files) { AddFiles(files); });
  AverageDialog = RunAverageDialog;

  // The name column sorts without case as Qt folds it, beyond ASCII too.
  view_.FoldCase = [](std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toLower().toStdString();
  };
  model_ = new CompareTableModel(view_, this);
  proxy_ = new CompareSortProxy(this);
  // Must be set before setSortingEnabled below, which sorts at once and so already calls it.
  proxy_->OnSort = [this](int column, Qt::SortOrder order) { view_.SetSort(column, order == Qt::AscendingOrder); };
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
    // At least 80 pixels, else the header's text and 24 more: a 100 pixel header gets 124, a 40
    // pixel one gets 80. Target columns are not counted here; Present sizes them when they appear.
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
  // Qt no longer clears the box before a paint, so PaintPlot has to cover every pixel of it.
  plotBox_->setAttribute(Qt::WA_OpaquePaintEvent);
  plotBox_->setMinimumHeight(160);
  plotBox_->OnPaint = [this](QPainter& p) { PaintPlot(p, plotBox_->width(), plotBox_->height()); };

  // Makes a button owned by the window. The object name is separate from the caption, so the
  // caption can change without breaking a lookup by name.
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
  // Set before valueChanged is connected, so filling in the defaults does not run SetWindow.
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
  // Extra height is shared 2 to 3: of 100 more pixels the table gets 40 and the plot 60.
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  splitter->setChildrenCollapsible(false);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(window);
  layout->addWidget(splitter, 1);
  resize(1000, 700);

  // Both boxes' values go along whichever one changed, as the view takes the window as a pair.
  connect(low_, &QSpinBox::valueChanged, this, [this] { SetWindow(low_->value(), high_->value()); });
  connect(high_, &QSpinBox::valueChanged, this, [this] { SetWindow(low_->value(), high_->value()); });
  connect(align_, &QCheckBox::toggled, this, [this](bool on) { view_.SetAlignLevels(on); });
  // The selected rows' curves stand out and head the legend.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { view_.SetHighlighted(SelectedIds()); });
  // Connected near the end, like the listener below: Present uses the model, the table and the
  // plot box, so all of them must exist before a change can arrive.
  watch_.Settled = [this](const QSet<QString>& files, const QSet<QString>& folders) { FilesChanged(files, folders); };
  view_.AddListener([this](const CompareChange& change) { Present(change); });
}

CompareWindow::~CompareWindow() = default;

int CompareWindow::RowCount() const { return static_cast<int>(view_.Rows().size()); }

// The model follows first, because the widths below are measured from its headers, which must
// already be the new ones.
void CompareWindow::Present(const CompareChange& change) {
  model_->Follow(change);
  if (change.Headers && view_.Target()) {
    const int first = CompareTableModel::FirstTargetColumn;
    for (int c = first; c < first + CompareTableModel::TargetColumnCount(); ++c) {
      const QString header = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      // Room for the sort arrow: these are the columns one sorts by.
      table_->setColumnWidth(c, std::max(80, table_->horizontalHeader()->fontMetrics().horizontalAdvance(header) + 40));
    }
  }
  // The target's columns gone with the one sorted by: the order added, as the header shows.
  if (change.Headers && view_.SortColumn() < 0 && proxy_->sortColumn() < 0) proxy_->sort(-1);
  // Only asks for a repaint: PaintPlot reads view_.Plot() when Qt gets to it, and several requests
  // before that become one paint.
  if (change.Plot) plotBox_->update();
}

// Row numbers in the view's own order, not the sorted one on screen: if the top line shows the
// third file added, it gives 2. They hold only until rows are added or removed, so keep ids for
// anything longer.
std::vector<int> CompareWindow::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    rows.push_back(proxy_->mapToSource(index).row());
  return rows;
}

std::set<std::uint64_t> CompareWindow::SelectedIds() const {
  std::set<std::uint64_t> ids;
  for (int row : SelectedRows()) {
    // A row number outside the view's rows is skipped, not used as an index.
    if (row >= 0 && row < RowCount()) ids.insert(view_.Rows()[static_cast<std::size_t>(row)].Id);
  }
  return ids;
}

void CompareWindow::AddFilesClick() {
  // Its own folder, kept across runs: an empty folder would leave the choice
  // to Qt, which opens wherever any dialog was last, the plot export's too.
  QSettings settings("Kelvaran", "Kelvaran");
  const char* const key = "CompareAddFolder";
  FileDialogRequest request;
  request.Title = "Select REW Measurements Exported as Text";
  request.Directory = settings.value(key).toString();
  // The remembered folder may be unset or gone since. Then the dialog opens beside the file added
  // last, or in the home folder while the table is empty.
  if (!QFileInfo(request.Directory).isDir()) {
    request.Directory = RowCount() > 0 ? QFileInfo(Utf8(view_.Rows().back().Path)).absolutePath() : QDir::homePath();
  }
  request.Filter = "REW Measurement as Text (*.txt);;All files (*)";
  const QStringList chosen = OpenFilesDialog(this, request);
  // Cancelling gives an empty list and leaves the remembered folder as it was.
  if (!chosen.isEmpty()) settings.setValue(key, QFileInfo(chosen.front()).absolutePath());
  AddFiles(chosen);
}

void CompareWindow::AddFiles(const QStringList& paths) {
  std::vector<std::string> absolute;
  for (const QString& given : paths) {
    if (given.isEmpty()) continue;
    // The absolute path is the row's key, in Reload too: a relative and a full spelling of one
    // file must not make two rows.
    const QString path = QFileInfo(given).absoluteFilePath();
    // A listed file has its watch already, but it still goes into the list below, to be read
    // again.
    if (view_.RowOfPath(path.toStdString()) < 0) Watch(path);
    absolute.push_back(path.toStdString());
  }
  for (const CompareLoad& load : view_.Add(absolute)) Start(load);
}

void CompareWindow::Start(const CompareLoad& load) {
  // The view keeps paths in UTF-8, while LoadComparedFile opens them in the local file name
  // encoding.
  const std::string path = QFile::encodeName(Utf8(load.Path)).toStdString();
  // Raised here and lowered in the finished handler, both on the GUI thread, so the count behind
  // Busy() needs no lock.
  ++pending_;
  // The job holds only values: the window may close before it ends.
  auto* done = new QFutureWatcher<ComparedFile>(this);
  // Connected before setFuture, so that even a job that ends at once is heard. The count drops
  // before Loaded, so whoever reacts to the new row no longer finds this read counted in Busy().
  // The load goes back with its result, as the window or target may have changed meanwhile.
  connect(done, &QFutureWatcher<ComparedFile>::finished, this, [this, done, load] {
    --pending_;
    view_.Loaded(load, done->result());
    done->deleteLater();
  });
  done->setFuture(QtConcurrent::run([path, load] {
    // The target pointer leads into the job's own copy of the load, which lives until the call
    // returns.
    return LoadComparedFile(path, load.Low, load.High, load.Target ? &*load.Target : nullptr);
  }));
}

// Takes ids before asking, because the question runs an event loop in which a finished read can
// still change the view.
void CompareWindow::RemoveSelected() {
  std::vector<std::uint64_t> ids;
  for (int row : SelectedRows()) ids.push_back(view_.Rows()[static_cast<std::size_t>(row)].Id);
  // No undo: a slip of the Delete key after Ctrl+A would lose the whole set.
  const int n = static_cast<int>(ids.size());
  // With five rows, removing one asks nothing and removing three asks; with one row, removing it
  // asks. An empty selection asks nothing either.
  if (n > 1 || (n == 1 && RowCount() == 1)) {
    QString question;
    // One id gets here only when the table has a single row, so the front row is the one meant.
    if (n == 1) {
      question = QString("Remove the last measurement, %1, from the comparison?")
                     .arg(Utf8(view_.Rows().front().Name));
    } else if (n == RowCount()) {
      question = QString("Remove all %1 measurements from the comparison?").arg(n);
    } else {
      question = QString("Remove the %1 selected measurements from the comparison?").arg(n);
    }
    if (!YesNoQuestion(this, question)) return;
  }
  // The watches go first, as the path to unwatch comes from the row that Remove takes away. Each
  // id is looked up afresh, and one no longer listed is passed over.
  for (std::uint64_t id : ids) {
    if (const int row = view_.RowOf(id); row >= 0) watch_.Remove(Utf8(view_.Rows()[static_cast<std::size_t>(row)].Path));
  }
  view_.Remove(ids);
}

void CompareWindow::SetWindow(int low, int high) {
  {
    // Without the blockers, going from 20–200 to 50–500 would first call back here with 50 and
    // 200, and the view would work out a window nobody asked for.
    const QSignalBlocker blockLow(low_), blockHigh(high_);
    low_->setValue(low);
    high_->setValue(high);
  }
  view_.SetWindow(low_->value(), high_->value());  // as the boxes' range holds them
}

void CompareWindow::SetTarget(const std::optional<TargetChoice>& target) { view_.SetTarget(target); }

void CompareWindow::SetSmoothing(const std::optional<SmoothingChoice>& smoothing) { view_.SetSmoothing(smoothing); }

void CompareWindow::SetAlignLevels(bool align) {
  // The box signals only a real change, so the view is told through toggled when the state differs
  // and directly when it is already right, never twice.
  if (align_->isChecked() != align) {
    align_->setChecked(align);  // tells the view
    return;
  }
  view_.SetAlignLevels(align);
}

// Takes the plot box's font whatever the painter is, so the same text is drawn on any surface of
// any size.
void CompareWindow::PaintPlot(QPainter& painter, int width, int height) const {
  QtCanvas canvas(painter, plotBox_->font());
  PaintFrequencyResponse(canvas, view_.Plot(), width, height);
}

// The folder is watched as well, since a file deleted and written anew can lose its own watch;
// FilesChanged then finds it through the folder.
void CompareWindow::Watch(const QString& path) {
  watch_.Add(path);
  watch_.Add(QFileInfo(path).absolutePath());
}

void CompareWindow::FilesChanged(const QSet<QString>& files, const QSet<QString>& folders) {
  QSet<QString> changed = files;
  for (const CompareRow& row : view_.Rows()) {
    // A file without a watch came back, or is gone: read it again either way.
    const QString path = Utf8(row.Path);
    // A folder's change alone does not reload its files: if a.txt still has its watch and b.txt
    // lost it, only b.txt is added. The set keeps a file reported both ways from being read twice.
    if (folders.contains(QFileInfo(path).absolutePath()) && !watch_.WatchesFile(path)) changed.insert(path);
  }
  for (const QString& path : changed) Reload(path);
}

void CompareWindow::Reload(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // A late notice about a file removed from the table ends here.
  if (view_.RowOfPath(absolute.toStdString()) < 0) return;
  // The watch is renewed before the read starts, so a change during the read is noticed too.
  Watch(absolute);
  if (const std::optional<CompareLoad> load = view_.Reload(absolute.toStdString())) Start(*load);
}

// Sees the table's keys before the table does, and returning true keeps them from it.
bool CompareWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    RemoveSelected();
    return true;
  }
  // The selected rows, as a spreadsheet takes them, not the view's one cell.
  if (watched == table_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    // Accepting the ShortcutOverride makes Qt deliver the keys as a plain KeyPress instead of
    // giving them to a Copy shortcut elsewhere. The copying waits for that KeyPress, or it would
    // happen twice.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
      const QString text = SelectedRowsText();
      // With no row selected the clipboard keeps what it had.
      if (!text.isEmpty()) QApplication::clipboard()->setText(text);
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kelvaran
