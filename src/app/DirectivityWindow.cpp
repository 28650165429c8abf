/*
 * Presents one folder of angle measurements as a chart, two maps, a score panel and a text list,
 * and copies or exports them. The figures stay in view_, and the widgets read them from there.
 * OpenSet, Reload and SetConvention all work through the view, whose listener runs ViewChanged to
 * refresh the texts, schedule repaints and emit SetChanged. folder_ is set only once a set has
 * been read, and Reload and Watch return early while it is empty. A change reported by watch_
 * leads back to Reload, which then renews the watch.
 */
#include "app/DirectivityWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QThread>
#include <QVBoxLayout>

#include "app/PaintBox.h"
#include "formats/SpinFormatWriters.h"
#include "formats/SpinFormats.h"
#include "measure/read/DecimalSeparator.h"
#include "measure/render/ErrorText.h"
#include "plot/qt/PlotExport.h"
#include "app/ReplaceQuestion.h"
#include "plot/qt/QtCanvas.h"

namespace kelvaran {

namespace {


// Labels here take rich text, so a less-than sign or ampersand in a message must be escaped or it
// would be taken for markup. Tags are added around the result, not passed in.
QString Html(const std::string& text) { return QString::fromUtf8(text.c_str()).toHtmlEscaped(); }


}  // namespace

// The seams start as the real dialogs and can be replaced after construction, since the handlers
// look them up at each call.
DirectivityWindow::DirectivityWindow(QWidget* parent) : QWidget(parent, Qt::Window), Desktop(RealDesktop()) {
  setObjectName("DirectivityWindow");
  setWindowTitle("Directivity");

  auto paintBox = [this](const char* name, std::function<void(Canvas&, int, int)> paint) {
    auto* box = new PaintBox(this);
    box->setObjectName(name);
    box->setFont(PixelFont("Arial", 11));
    // Qt then skips erasing the background, so each paint function has to cover the whole box.
    box->setAttribute(Qt::WA_OpaquePaintEvent);
    box->setMinimumSize(240, 160);
    // The callback is stored in the box it points to. It copies paint, because the parameter is
    // gone once this helper returns. The figures are fetched from view_ at each paint, so update()
    // is enough to show new ones.
    box->OnPaint = [box, paint](QPainter& p) {
      QtCanvas canvas(p, box->font());
      paint(canvas, box->width(), box->height());
    };
    return box;
  };
  chartBox_ =
      paintBox("DirectivityChart", [this](Canvas& c, int w, int h) { PaintDirectivityChart(c, view_.Chart(), w, h); });
  horizontalBox_ = paintBox("HorizontalMap",
                            [this](Canvas& c, int w, int h) { PaintDirectivityMap(c, view_.HorizontalMap(), w, h); });
  verticalBox_ =
      paintBox("VerticalMap", [this](Canvas& c, int w, int h) { PaintDirectivityMap(c, view_.VerticalMap(), w, h); });

  convention_ = new QComboBox(this);
  convention_->setObjectName("ConventionBox");
  // Each item carries its enum value as data, and the code converts through that and not through
  // the position. The tooltips below do go by position, so items and tooltips must be reordered
  // together.
  convention_->addItem("standard", static_cast<int>(EarlyReflectionsConvention::Standard));
  convention_->addItem("pooled", static_cast<int>(EarlyReflectionsConvention::Pooled));
  convention_->addItem("corrected", static_cast<int>(EarlyReflectionsConvention::Corrected));
  convention_->setItemData(0, "Rear wall H 180 and \u00b190; early reflections the average of the five bounces",
                           Qt::ToolTipRole);
  convention_->setItemData(1, "Rear wall H 180 and \u00b190; early reflections one average of all 26 angles",
                           Qt::ToolTipRole);
  convention_->setItemData(2, "Rear wall H \u00b190 to \u00b1170 and 180; early reflections the average of the "
                              "five bounces",
                           Qt::ToolTipRole);
  // Connected after the items are in: adding the first item to an empty box changes its index,
  // which would otherwise call SetConvention in the middle of construction.
  connect(convention_, &QComboBox::currentIndexChanged, this, [this] {
    SetConvention(static_cast<EarlyReflectionsConvention>(convention_->currentData().toInt()));
  });

  auto button = [this](const char* name, const char* caption, void (DirectivityWindow::*handler)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Early reflections:", this));
  top->addWidget(convention_);
  top->addStretch();
  top->addWidget(button("CopyButton", "Copy", &DirectivityWindow::CopyClick));
  top->addWidget(button("ExportPlotButton", "Export Plot...", &DirectivityWindow::ExportPlotClick));
  // The main window's keys for the same two commands.
  auto shortcut = [this](const char* keys, void (DirectivityWindow::*handler)()) {
    auto* key = new QShortcut(QKeySequence(keys), this);
    connect(key, &QShortcut::activated, this, handler);
  };
  shortcut("Ctrl+C", &DirectivityWindow::CopyKey);
  shortcut("Ctrl+E", &DirectivityWindow::ExportPlotClick);

  score_ = new QLabel(this);
  score_->setObjectName("ScorePanel");
  // CopyKey depends on this, as the label has no selection to copy without it.
  score_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  score_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  details_ = new QPlainTextEdit(this);
  details_->setObjectName("SetDetails");
  details_->setReadOnly(true);
  auto* side = new QWidget(this);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(score_);
  sideLayout->addWidget(details_, 1);
  side->setMinimumWidth(240);
  side->setMaximumWidth(340);

  auto* maps = new QSplitter(Qt::Horizontal, this);
  maps->addWidget(horizontalBox_);
  maps->addWidget(verticalBox_);
  maps->setChildrenCollapsible(false);
  auto* plots = new QSplitter(Qt::Vertical, this);
  plots->addWidget(chartBox_);
  plots->addWidget(maps);
  plots->setStretchFactor(0, 3);
  plots->setStretchFactor(1, 2);
  plots->setChildrenCollapsible(false);
  // Relative starting heights: 440 to 320 gives the chart about 58 percent. The stretch factors
  // then share out later changes in size.
  plots->setSizes({440, 320});
  auto* body = new QSplitter(Qt::Horizontal, this);
  body->addWidget(plots);
  body->addWidget(side);
  body->setStretchFactor(0, 4);
  body->setStretchFactor(1, 1);
  body->setChildrenCollapsible(false);
  body->setSizes({880, 290});

  status_ = new QLabel(this);
  status_->setObjectName("StatusLine");
  status_->setWordWrap(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(body, 1);
  layout->addWidget(status_);
  resize(1200, 820);

  // The changed paths are ignored and the whole set is read again, since averages over many angles
  // can shift with a single file.
  watch_.Settled = [this](const QSet<QString>&, const QSet<QString>&) { Reload(); };
  view_.AddListener([this] { ViewChanged(); });
  // No set is open yet, so this puts up the hint on how to open one.
  ShowScore();
}

DirectivityWindow::~DirectivityWindow() = default;

namespace {

// The floor of one keeps the job count usable whatever idealThreadCount reports.
int Jobs() { return std::max(1, QThread::idealThreadCount()); }

}  // namespace

bool DirectivityWindow::OpenSet(const QString& given) {
  // Absolute and without a trailing slash, so the later fileName() has a name to return: for
  // "sets/A/" it would be empty, for the cleaned path it is "A".
  const QString folder = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
  const DirectivityView::Outcome outcome = view_.Open(QFile::encodeName(folder).toStdString(), Jobs());
  // Leaves before folder_, the title and the watch are touched, so a failed open keeps the former
  // set named and watched.
  if (outcome.ReadError) {
    ErrorBox(this, "Cannot open \"" + QDir::toNativeSeparators(folder) + "\" as a directivity set.\n\n" +
                       QString::fromLocal8Bit(outcome.ReadError->c_str()));
    return false;
  }
  folder_ = folder;
  setWindowTitle("Directivity - " + QFileInfo(folder).fileName());
  status_->clear();
  // Files that were read but could not be fully computed still count as opened: the box reports
  // the error and the result stays true.
  ShowComputeError(outcome);
  Watch();
  return true;
}

void DirectivityWindow::ShowComputeError(const DirectivityView::Outcome& outcome) {
  if (outcome.ComputeError) ErrorBox(this, QString::fromLocal8Bit(outcome.ComputeError->c_str()));
}

// A selection counts only in the panel that holds the window's focus, so one left behind in the
// other panel does not win over the summary.
void DirectivityWindow::CopyKey() {
  // Text picked in the details or the score is what the user means to copy.
  if (focusWidget() == details_ && details_->textCursor().hasSelection()) {
    details_->copy();
  } else if (focusWidget() == score_ && score_->hasSelectedText()) {
    // QLabel offers no copy() of its own. selectedText() gives the text without the table's
    // markup.
    QApplication::clipboard()->setText(score_->selectedText());
  } else {
    CopyClick();
  }
}

void DirectivityWindow::Reload() {
  if (folder_.isEmpty()) return;
  const DirectivityView::Outcome outcome = view_.Reload(Jobs());
  if (outcome.ReadError) {
    status_->setText("The set could not be read again, so it shows the last reading: " +
                     QString::fromLocal8Bit(outcome.ReadError->c_str()));
  } else {
    status_->clear();
    ShowComputeError(outcome);
  }
  // Done after a failed reading too, so that the next change to the files leads to another try. It
  // also picks up files added since the last pass.
  Watch();
}

// Serves callers and the combo box alike, and keeps the two in step. With "standard" showing, a
// call for Pooled finds index 1 and sets it; the signal calls here again with Pooled, the index
// now matches, and the view is told once.
void DirectivityWindow::SetConvention(EarlyReflectionsConvention convention) {
  const int index = convention_->findData(static_cast<int>(convention));
  if (convention_->currentIndex() != index) {
    convention_->setCurrentIndex(index);  // calls back here
    return;
  }
  ShowComputeError(view_.SetConvention(convention));
}

// The labels change at once, while update() only queues a repaint. The signal goes last, so its
// receivers find the texts already renewed.
void DirectivityWindow::ViewChanged() {
  ShowScore();
  chartBox_->update();
  horizontalBox_->update();
  verticalBox_->update();
  emit SetChanged();
}

// Three cases: no set gives the hint and an empty list; a set with angles missing gives the reason
// in place of a score; a complete set gives the table. The last two both list what was read.
void DirectivityWindow::ShowScore() {
  if (!view_.HasSet()) {
    score_->setText("File > Open Directivity Set... reads a folder of measurements every 10\u00b0 around "
                    "the horizontal and vertical planes.");
    score_->setWordWrap(true);
    details_->clear();
    return;
  }
  if (!view_.Analysis().ScoreComplete()) {
    // No number at all: a score from some angles would read as the speaker's.
    score_->setWordWrap(true);
    score_->setText("<b>No preference score</b><br>" +
                    Html(SentenceText("The score, its parts and the directivity indices need every angle, since On "
                                      "Axis, the Listening Window, Early Reflections and Sound Power use them all. "
                                      "Missing: " +
                                      ScoreMissingText(view_.Analysis(), true))));
  } else {
    ShowScoreTable();
  }
  ShowDetails();
}

// Called only when the score is complete, so no row has to allow for a missing value. The two
// subwoofer rows share a caption and each belongs to the score above it.
void DirectivityWindow::ShowScoreTable() {
  const char sep = SystemDecimalSeparator();
  const PreferenceScore& s = view_.Analysis().score;
  const std::pair<const char*, std::string> rows[] = {
      {"Preference score", FixedText(s.score, 2, sep)},
      {"with a subwoofer", FixedText(s.scoreWithSub, 2, sep)},
      {"Slope-normalised score", FixedText(s.scoreSlopeNormalized, 2, sep)},
      {"with a subwoofer", FixedText(s.scoreWithSubSlopeNormalized, 2, sep)},
      {"NBD on axis", FixedText(s.nbdOnDb, 3, sep) + " dB"},
      {"NBD estimated in-room", FixedText(s.nbdPirDb, 3, sep) + " dB"},
      {"SM estimated in-room r\u00b2", FixedText(s.smPirR2, 3, sep)},
      {"slope-normalised", FixedText(s.smPirSlopeNormalized, 3, sep)},
      {"LFX", FixedText(s.lfxHz, 1, sep) + " Hz"},
      {"LFQ", FixedText(s.lfqDb, 3, sep) + " dB"},
  };
  QString html = "<table cellspacing=\"2\">";
  for (const auto& [name, value] : rows) {
    // Matched by caption, so rewording that row means changing this string too, or the bold is
    // lost.
    const bool main = std::string_view(name) == "Preference score";
    const QString shown = main ? "<b>" + Html(value) + "</b>" : Html(value);
    html += "<tr><td>" + Html(name) + "</td><td align=\"right\">" + shown + "</td></tr>";
  }
  // Wrapping suits the prose of the other two cases but would break up table rows, so each case
  // sets it afresh.
  score_->setWordWrap(false);
  score_->setText(html + "</table>");
}

void DirectivityWindow::ShowDetails() {
  const SpinAnalysis& a = view_.Analysis();
  QStringList lines;
  // The name is passed with its length, so it need not end in a null character.
  lines << "Early reflections: " + QString::fromLatin1(ConventionName(a.convention).data(),
                                                       static_cast<qsizetype>(ConventionName(a.convention).size()));
  lines << "Horizontal angles read: " + QString::fromStdString(AngleRunsText(a.horizontalRead));
  lines << "Vertical angles read: " + QString::fromStdString(AngleRunsText(a.verticalRead));
  if (!a.horizontalMissing.empty())
    lines << "Horizontal angles missing: " + QString::fromStdString(AngleRunsText(a.horizontalMissing));
  if (!a.verticalMissing.empty())
    lines << "Vertical angles missing: " + QString::fromStdString(AngleRunsText(a.verticalMissing));
  for (const std::string& warning : a.warnings) lines << "Warning: " + QString::fromUtf8(warning.c_str());
  // Set as plain text, so warnings need no escaping here, unlike in the score label.
  details_->setPlainText(lines.join('\n'));
}

QString DirectivityWindow::StatusText() const { return status_->text(); }

std::string DirectivityWindow::SummaryText() const {
  // The folder name is encoded to 8-bit text for the view; CopyClick decodes the whole summary
  // again with the local encoding.
  return view_.SummaryText(QFile::encodeName(QDir::toNativeSeparators(folder_)).toStdString(), SystemDecimalSeparator());
}

void DirectivityWindow::CopyClick() {
  // Without a set the clipboard keeps what it had.
  if (!view_.HasSet()) return;
  QApplication::clipboard()->setText(QString::fromLocal8Bit(SummaryText().c_str()));
}

// Runs in a fixed order: choose a name, settle whether an existing file may be replaced, then
// paint. Cancelling the dialog or declining the question ends it with nothing written.
void DirectivityWindow::ExportPlotClick() {
  if (!view_.HasSet()) return;
  const std::optional<QString> chosen = exportChoice_.Ask(FileDialog, this, folder_, QFileInfo(folder_).fileName() + " directivity",
                                                         "The horizontal and vertical maps below the chart");
  if (!chosen) return;
  ReplaceOptions replace;
  // The question comes only for a name whose plot format is recognised; other names go straight to
  // ExportPlot. The answer travels on in replace.
  if (PlotFormatOf(*chosen) && !AskBeforeReplacing(this, *chosen, PlotExportWording, YesNoQuestion, replace)) return;
  // Read after the dialog has closed, because the choice may have been changed there.
  const bool maps = exportChoice_.Option();
  // The chart at its size in the window; with the maps, as tall again below it.
  const int width = chartBox_->width();
  const int height = maps ? chartBox_->height() * 2 : chartBox_->height();
  // Paints from the view at the size it is handed, not at the widget's, so the same code serves
  // any output size. A chart box of 880 by 440 asks for 880 by 880 with the maps.
  const Painting painting = [this, maps](Canvas& canvas, int w, int h) {
    if (maps) PaintDirectivitySheet(canvas, view_.Chart(), view_.HorizontalMap(), view_.VerticalMap(), w, h);
    else PaintDirectivityChart(canvas, view_.Chart(), w, h);
  };
  try {
    ExportPlot(*chosen, painting, chartBox_->font(), width, height, chartBox_->devicePixelRatioF(), replace);
  } catch (const Error&) {
    ErrorBox(this, QString::fromLocal8Bit(ErrorBoxText(CurrentFault().Message).c_str()));
  }
}

void DirectivityWindow::Watch() {
  // Built anew each time, so files of an earlier set, or ones since deleted, drop out.
  watch_.Clear();
  if (folder_.isEmpty() || !QFileInfo::exists(folder_)) return;
  watch_.Add(folder_);  // files added, removed or replaced by a rename
  // Watching the folder alone would miss a file rewritten in place, which leaves the folder's
  // entries unchanged.
  for (const QFileInfo& file : QDir(folder_).entryInfoList({"*.txt", "*.TXT"}, QDir::Files))
    watch_.Add(file.absoluteFilePath());
}

}  // namespace kelvaran
