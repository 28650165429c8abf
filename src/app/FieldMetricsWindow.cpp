/*
 * Shows a measurement's figures and its per-band table in two read-only grids and copies both as
 * tab-separated text. No results are kept here: Refresh takes them from the view and has to run
 * again whenever the view changes. The band choice goes to the view, and its new table appears
 * with the next Refresh. MetricRows sets both the row count at construction and the order at each
 * Refresh, so a row number stands for the same figure throughout.
 */
#include "app/FieldMetricsWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "measure/numbers/NumberText.h"
#include "measure/render/Figures.h"
#include "measure/render/ReportText.h"
#include "session/Session.h"
#include "view/SessionView.h"
#include "app/Windows1252.h"

namespace kelvaran {

namespace {

// SM is what it is: the r^2 of a straight line through the response, so a
// tilted but smooth curve scores near 1 and a flat one with ripple low.
std::vector<const Figure*> MetricRows() {
  // Points into Figures instead of copying, and keeps its order, which is the order of the rows on
  // screen.
  std::vector<const Figure*> rows;
  for (const Figure& figure : Figures) {
    if (figure.Group == FigureGroup::FieldMetrics) rows.push_back(&figure);
  }
  return rows;
}

// The length goes along because a string_view need not end in a null character.
QString Utf8Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QString FigureText(const std::optional<double>& v, char sep) {
  // A missing value is spelled out, so it can't be mistaken for zero.
  return v ? QString::fromStdString(FormatReportNumber(*v, sep)) : QString("n/a");
}

// The table takes ownership of the new item and deletes the one it replaces, so refilling a cell
// leaks nothing.
void SetCell(QTableWidget* table, int row, int column, const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  table->setItem(row, column, item);
}

QString TableText(const QTableWidget* table) {
  QStringList lines;
  QStringList header;
  // Needs a header item in every column, which the constructor provides by naming all 3 and all 8.
  for (int c = 0; c < table->columnCount(); ++c) header << table->horizontalHeaderItem(c)->text();
  lines << header.join('\t');
  for (int r = 0; r < table->rowCount(); ++r) {
    QStringList cells;
    // A cell never filled counts as empty text, so the tabs still line up: a figure's row with
    // only its label becomes the label followed by two tabs.
    for (int c = 0; c < table->columnCount(); ++c) cells << (table->item(r, c) ? table->item(r, c)->text() : "");
    lines << cells.join('\t');
  }
  return lines.join('\n');
}

}  // namespace

// The view is held by reference and must outlive the window.
FieldMetricsWindow::FieldMetricsWindow(SessionView& view, QWidget* parent)
    : QWidget(parent, Qt::Window), view_(view) {
  setObjectName("FieldMetricsWindow");
  setWindowTitle("Field Metrics");
  heading_ = new QLabel(this);
  metrics_ = new QTableWidget(static_cast<int>(MetricRows().size()), 3, this);
  metrics_->setObjectName("FieldMetricsTable");
  metrics_->setHorizontalHeaderLabels({"Figure", "Value", "Unit"});
  metrics_->verticalHeader()->hide();
  bandsPerOctave_ = new QComboBox(this);
  bandsPerOctave_->setObjectName("BandsPerOctave");
  bandsPerOctave_->addItem("Octave bands", 1);
  bandsPerOctave_->addItem("1/3-octave bands", 3);
  bandsPerOctave_->addItem("1/6-octave bands", 6);
  // Set from the view before the signal is connected, so opening the window does not send the
  // choice back to it.
  bandsPerOctave_->setCurrentIndex(bandsPerOctave_->findData(view_.BandsPerOctave()));
  bands_ = new QTableWidget(0, 8, this);
  bands_->setObjectName("BandTable");
  bands_->setHorizontalHeaderLabels(
      {"Centre Hz", "Lo Hz", "Hi Hz", "Points", "Mean dB", "Max above dB", "Max below dB", "Mean abs dev dB"});
  bands_->verticalHeader()->hide();
  for (QTableWidget* table : {metrics_, bands_}) {
    // Row height follows the font, for instance 15 pixels of text gives rows of 21. It must be set
    // before the fixed height below, which multiplies it by the row count.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
  }
  // All seven figures in view without scrolling.
  metrics_->setFixedHeight(metrics_->horizontalHeader()->sizeHint().height() +
                           metrics_->rowCount() * metrics_->verticalHeader()->defaultSectionSize() + 2 * metrics_->frameWidth());
  auto* copy = new QPushButton("Copy", this);
  copy->setObjectName("CopyButton");

  auto* bandRow = new QHBoxLayout;
  bandRow->addWidget(new QLabel("Per-band table of the statistics window:", this));
  bandRow->addWidget(bandsPerOctave_);
  bandRow->addStretch();
  bandRow->addWidget(copy);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(metrics_);
  layout->addLayout(bandRow);
  layout->addWidget(bands_, 1);
  resize(640, 560);

  // Sends the item's number, not its index: the second entry passes 3. The grid itself is left for
  // Refresh.
  connect(bandsPerOctave_, &QComboBox::currentIndexChanged, this,
          [this] { view_.SetBandsPerOctave(bandsPerOctave_->currentData().toInt()); });
  connect(copy, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
  // Closed as a dialog is, from wherever the focus is in it.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  Refresh();
}

void FieldMetricsWindow::PlaceBeside(const QWidget& main) {
  const QScreen* screen = main.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect mainFrame = main.frameGeometry();
  // Framed as the main window is: this window's frame is not known before
  // it shows, nor its size before its layout has run.
  const QRect mainInner = main.geometry();
  // Frame widths are the gaps between the outer and inner rectangles: a frame top at 50 and a
  // client top at 80 give a top margin of 30.
  const QMargins frame(mainInner.left() - mainFrame.left(), mainInner.top() - mainFrame.top(),
                       mainFrame.right() - mainInner.right(), mainFrame.bottom() - mainInner.bottom());
  const QSize inner = size().expandedTo(minimumSizeHint());
  const QSize outer = inner.grownBy(frame);
  constexpr int Gap = 8;
  // QRect's right() is the last pixel inside, one less than left plus width, hence the + 1 here
  // and in the comparisons below.
  const int right = mainFrame.right() + 1 + Gap;
  const int left = mainFrame.left() - Gap - outer.width();
  int x;
  // On a screen of pixels 0 to 1919 with the main frame ending at 1099, right is 1108. A window
  // 656 wide would end at 1764, within 1920, so it goes on the right.
  if (right + outer.width() <= area.right() + 1) {
    x = right;
  } else if (left >= area.left()) {
    x = left;
  } else {
    // No side has room: against the screen's edge on the side with more.
    const bool rightRoomier = area.right() - mainFrame.right() >= mainFrame.left() - area.left();
    x = rightRoomier ? area.right() + 1 - outer.width() : area.left();
  }
  // The lower bound is applied last, so a window wider than the screen keeps its left edge in
  // view: 1100 wide on 1024 gives -76, raised to 0. The next line does the same for the top edge.
  x = std::max(std::min(x, area.right() + 1 - outer.width()), area.left());
  const int y = std::max(std::min(mainFrame.top(), area.bottom() + 1 - outer.height()), area.top());
  // The client area's place, which a window manager honours before the
  // frame exists; a frame position (move) may be taken for the client's.
  setGeometry(QRect(QPoint(x + frame.left(), y + frame.top()), inner));
}

void FieldMetricsWindow::Refresh() {
  const MeasurementSession& session = view_.Session();
  const char sep = session.DecimalSeparator();
  // The same list the constructor counted, so rows[r] exists for each row of metrics_.
  const std::vector<const Figure*> rows = MetricRows();
  const auto results = session.Results();
  // Both grids are emptied before any early return, so figures of a former measurement can't
  // linger. Here the rows and headers stay; the band table loses its rows.
  metrics_->clearContents();
  bands_->setRowCount(0);
  if (!results || !view_.FieldFigures()) {
    heading_->setText("No measurement with valid statistics is open.");
    for (int r = 0; r < metrics_->rowCount(); ++r) SetCell(metrics_, r, 0, Utf8Text(rows[r]->Label));
    return;
  }
  // arg() applies only to the second string, as the call binds tighter than +, so a percent sign
  // in the file name is left alone.
  heading_->setText(FromLineText(ReportFileName(session.FileName())) +
                    QString(": every point for the figures; %1 to %2 Hz for the bands")
                        .arg(QString::fromStdString(FormatReportNumber(results->FirstHz, sep)),
                             QString::fromStdString(FormatReportNumber(results->LastHz, sep))));
  const FieldMetrics& figures = *view_.FieldFigures();
  for (int r = 0; r < metrics_->rowCount(); ++r) {
    const Figure& row = *rows[r];
    SetCell(metrics_, r, 0, Utf8Text(row.Label));
    // The first argument is null, so a figure of this group has to get its value from the second.
    SetCell(metrics_, r, 1, FigureText(row.Read(nullptr, figures), sep));
    SetCell(metrics_, r, 2, Utf8Text(row.Unit));
  }
  metrics_->resizeColumnsToContents();

  // Figures can be present without bands; the band table then stays at zero rows.
  if (!view_.FieldBands()) return;
  const BandTable& table = *view_.FieldBands();
  bands_->setRowCount(static_cast<int>(table.rows.size()));
  for (int r = 0; r < bands_->rowCount(); ++r) {
    const BandRow& b = table.rows[static_cast<std::size_t>(r)];
    // The empty fourth entry keeps index and column equal. That column is the point count, written
    // below as a whole number without the report's number format.
    const std::optional<double> cells[] = {b.centreHz, b.loHz, b.hiHz, std::nullopt, b.meanDb, b.maxAboveDb,
                                           b.maxBelowDb, b.meanAbsDevDb};
    for (int c = 0; c < 8; ++c) SetCell(bands_, r, c, c == 3 ? QString::number(b.count) : FigureText(cells[c], sep));
  }
  bands_->resizeColumnsToContents();
}

QString FieldMetricsWindow::Text() const {
  // Read back from the labels and cells, so the copy matches the screen, "n/a" and decimal
  // separator included.
  return heading_->text() + "\n\n" + TableText(metrics_) + "\n\n" + TableText(bands_) + "\n";
}

void FieldMetricsWindow::CopyToClipboard() { QApplication::clipboard()->setText(Text()); }

}  // namespace kelvaran
