/*
 * Builds the main window, lays out its controls by hand and ties them to the measurement session.
 * A command runs on session_; the view then reports what changed, and ViewChanged refreshes the
 * lists, the title, the plot and the companion windows. Present follows with what the view does
 * not carry, the error box and the scroll. Resizes of the client area and hover events of the plot
 * arrive through one event filter.
 */
#include "app/MadForm.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include "platform/Errors.h"
#include "measure/render/ErrorText.h"
#include "app/CompareWindow.h"
#include "app/FieldMetricsWindow.h"
#include "app/FileDrop.h"
#include "app/LineListModel.h"
#include "app/PaintBox.h"
#include "app/PanelGroupBox.h"
#include "app/TextListBox.h"

namespace kelvaran {

namespace {

const char* const MeasurementHint =
    "Right-Click on data lines to set High / Low Freq limits for stat calculations";
// The original filter first; "All files" for exports saved under another suffix.
const char* const OpenFilter = "REW Measurement as Text (*.txt);;All files (*)";
const char* const WindowTitle = "Kelvaran";

// The wait cursor from here to the end of the scope; restored before any
// box the command shows.
class BusyCursor {
 public:
  // Qt keeps override cursors on a stack, so each one set needs exactly one restore; a copy of
  // this object would restore twice.
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// A popup whose items answer the left button only.
class LeftButtonMenu : public QMenu {
 public:
  using QMenu::QMenu;

 protected:
  // The release of another button ends here, since QMenu could otherwise trigger the item under
  // the pointer.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) {
      event->accept();
      return;
    }
    QMenu::mouseReleaseEvent(event);
  }
};

// Encodes a path the way the file system expects its bytes; QFile::decodeName is the way back,
// used wherever a session path returns to Qt.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QFont PixelFont(const QString& family, int pixelHeight, bool bold) {
  QFont font(family);
  // A size in pixels does not vary with the screen's DPI, which the fixed pixel offsets in
  // FormResize count on.
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

TF_MAD::TF_MAD(QWidget* parent) : QMainWindow(parent), Desktop(RealDesktop()) {
  setObjectName("F_MAD");
  setWindowTitle(WindowTitle);
  // The window reads what the comparison reads; strict files as they always were.
  session_.SetLenientFallback(true);
  session_.SetSetAdvice("File > Open Directivity Set");
  setFont(PixelFont("Tahoma", 11));
  AcceptFileDrops(this, [this](const QStringList& files) { FilesDropped(files); });

  Quit = [] { QApplication::quit(); };

  client_ = new QWidget(this);
  client_->setObjectName("ClientArea");
  // The client area is a plain QWidget, so its resizes are caught by eventFilter, which calls
  // FormResize.
  client_->installEventFilter(this);
  setCentralWidget(client_);

  // Creation order matters: the list boxes come after the group boxes and so lie on top.
  GB_FR = new PanelGroupBox(" Frequency Response ", client_);
  GB_FR->setObjectName("GB_FR");
  PB_FR = new PaintBox(GB_FR);
  PB_FR->setObjectName("PB_FR");
  PB_FR->setFont(PixelFont("Arial", 11));
  // Qt no longer clears the background before a paint, so PB_FRPaint has to cover the whole box.
  PB_FR->setAttribute(Qt::WA_OpaquePaintEvent);
  PB_FR->OnPaint = [this](QPainter& p) { PB_FRPaint(p, PB_FR->width(), PB_FR->height()); };
  PB_FR->installEventFilter(this);  // the hover tooltip, which follows the pointer
  // Without tracking, Qt sends move events only while a button is held, and hovering would show
  // nothing.
  PB_FR->setMouseTracking(true);
  GB_Measurement = new PanelGroupBox(" REW Measurements ", client_);
  GB_Measurement->setObjectName("GB_Measurement");
  GB_Stats = new PanelGroupBox(" Calculated Stats ", client_);
  GB_Stats->setObjectName("GB_Stats");
  for (PanelGroupBox* box : {GB_FR, GB_Measurement, GB_Stats}) box->setFont(PixelFont("Tahoma", 11, true));
  PB_FR->setFont(PixelFont("Arial", 11));

  LB_Measurement = new TextListBox(client_);
  LB_Measurement->setObjectName("LB_Measurement");
  LB_Stats = new TextListBox(client_);
  LB_Stats->setObjectName("LB_Stats");
  LB_Stats->SetTypeAhead(false);
  // The model reads the session's list by reference and copies no lines, so each change of that
  // list needs a Refresh.
  measurementModel_ = new LineListModel(session_.MeasurementLines(), this);
  measurementModel_->SetToolTip(MeasurementHint);
  statsModel_ = new LineListModel(view_.StatsShown(), this);
  for (TextListBox* list : {LB_Measurement, LB_Stats}) {
    list->setFont(PixelFont("Courier New", 12));
  }
  // The model cannot know the view's width, so it asks the list box whether a text fits before
  // choosing a line's tooltip.
  measurementModel_->SetFitCheck([this](const QString& text) { return LB_Measurement->TextFits(text); });
  statsModel_->SetFitCheck([this](const QString& text) { return LB_Stats->TextFits(text); });
  LB_Measurement->setModel(measurementModel_);
  LB_Stats->setModel(statsModel_);
  LB_Measurement->setToolTip(MeasurementHint);
  LB_Measurement->viewport()->setToolTip(MeasurementHint);
  LB_Measurement->OnMouseDown = [this](QPoint p) { return LB_MeasurementMouseDown(p); };
  // This must come after setModel, which gives the view a new selection model; a connection to the
  // earlier one would hear nothing.
  connect(LB_Stats->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { LB_StatsClick(); });

  BuildMenus();
  // Added once the models, the plot and the menus exist, because ViewChanged uses them without
  // checking.
  view_.AddListener([this](const ViewChange& change) { ViewChanged(change); });
  for (TextListBox* list : {LB_Measurement, LB_Stats}) {
    list->OnContextMenu = [this](QPoint global) { PM_LBMeasurements->popup(global); };
  }

  // Silver until the first layout pass, as the window starts out.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);
  setAutoFillBackground(true);
  client_->setAutoFillBackground(true);

  SetClientSize(864, 612);
  ApplyMinimumSize();
  // A hidden widget gets its resize event only when it is about to be shown, so the first layout
  // is done by hand.
  FormResize();
  CenterOnScreen();
}

void TF_MAD::CenterOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

TF_MAD::~TF_MAD() = default;

void TF_MAD::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");
  auto addMenu = [bar](const char* name, const char* caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    return menu;
  };
  // A null handler makes an item that only closes its menu, as Cancel does.
  auto addItem = [this](QMenu* menu, const char* name, const char* caption, void (TF_MAD::*handler)(),
                        const char* keys = nullptr) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (keys) action->setShortcut(QKeySequence(keys));
    if (handler) connect(action, &QAction::triggered, this, handler);
    return action;
  };
  // Mnemonics and the usual keys; the captions read as they always have.
  QMenu* file = addMenu("MH_File", "&File");
  addItem(file, "MI_Open", "&Open REW Measurement TXT File...", &TF_MAD::MI_OpenClick, "Ctrl+O");
  addItem(file, "MI_Save", "&Save Stat Results to Current REW Measurement TXT File...", &TF_MAD::MI_SaveClick, "Ctrl+S");
  addItem(file, "MI_ExportPlot", "&Export Plot...", &TF_MAD::MI_ExportPlotClick, "Ctrl+E");
  addItem(file, "MI_CompareMeasurements", "&Compare Measurements...", &TF_MAD::MI_CompareMeasurementsClick, "Ctrl+M");
  addItem(file, "MI_OpenDirectivitySet", "Open &Directivity Set...", &TF_MAD::MI_OpenDirectivitySetClick);
  MH_OpenRecent = file->addMenu("Open &Recent");
  MH_OpenRecent->setObjectName("MH_OpenRecent");
  // Filled again each time it opens, so files opened since then are listed.
  connect(MH_OpenRecent, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  FillRecentMenu();
  file->addSeparator()->setObjectName("N1");
  addItem(file, "MI_Exit", "E&xit", &TF_MAD::MI_ExitClick, "Ctrl+Q");
  QMenu* edit = addMenu("MH_Edit", "&Edit");
  addItem(edit, "MI_Copy", "&Copy Stat Results to Clipboard", &TF_MAD::MI_CopyClick, "Ctrl+C");
  QMenu* view = addMenu("MH_View", "&View");
  addItem(view, "MI_FieldMetrics", "&Field Metrics...", &TF_MAD::MI_FieldMetricsClick);
  addItem(view, "MI_Target", "&Target...", &TF_MAD::MI_TargetClick);
  BuildSmoothingMenu(view);
  QMenu* help = addMenu("MH_Help", "&Help");
  addItem(help, "MI_About", "&About...", &TF_MAD::MI_AboutClick);
  addItem(help, "MI_ViewManual", "View &Manual...", &TF_MAD::MI_ViewManualClick, "F1");

  PM_LBMeasurements = new LeftButtonMenu(this);
  PM_LBMeasurements->setObjectName("PM_LBMeasurements");
  addItem(PM_LBMeasurements, "PMI_SetLowFreqLimit", "Set Low Freq Limit", &TF_MAD::PMI_SetLowFreqLimitClick);
  addItem(PM_LBMeasurements, "PMI_SetHighFreqLimit", "Set High Freq Limit", &TF_MAD::PMI_SetHighFreqLimitClick);
  addItem(PM_LBMeasurements, "PMI_Cancel", "Cancel", nullptr);
  BuildPlotMenu();
}

void TF_MAD::SetClientSize(int w, int h) {
  // Before the window is shown its menu bar counts as not visible either, so the second test adds
  // the height then. With a bar 22 pixels high, a client area of 864 x 612 makes a window of 864 x
  // 634.
  const int menuHeight = menuBar()->isVisible() || !isVisible() ? menuBar()->sizeHint().height() : 0;
  resize(w, h + menuHeight);
  // Layouts of a hidden window may not have run yet, and FormResize reads the client area's size
  // directly.
  client_->resize(w, h);
}

void TF_MAD::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // FormShow below sets FirstShowDone, so the check has to come first; later shows leave the
  // window where the user put it.
  if (!FirstShowDone) CenterOnScreen();
  ApplyMinimumSize();
  // The frame is known only once the window manager has framed the window.
  QTimer::singleShot(0, this, [this] { ApplyMinimumSize(); });
  FormShow();
}

void TF_MAD::ApplyMinimumSize() {
  // The minimum counts the frame; Qt's counts only the inside.
  const QSize frame = frameGeometry().size() - geometry().size();
  // With a frame that adds 8 pixels across and 30 down, the inside may shrink to 374 x 470.
  setMinimumSize(std::max(MinimumFrameWidth - frame.width(), 0), std::max(MinimumFrameHeight - frame.height(), 0));
}

// A resize is handled and still passed on, while a hover event that PlotHoverEvent takes stops
// here.
bool TF_MAD::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) FormResize();
  if (watched == PB_FR && PlotHoverEvent(event)) return true;
  return QMainWindow::eventFilter(watched, event);
}

void TF_MAD::FormShow() { FirstShowInit(); }

void TF_MAD::FirstShowInit() {
  if (FirstShowDone) return;
  // Set before the session starts, so a show event arriving meanwhile cannot start it twice.
  FirstShowDone = true;
  session_.Start(LocalPath(ExecutableDir()));
}

void TF_MAD::FormResize() {
  const int CW = client_->width();
  const int CH = client_->height();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, FormColor);
  setPalette(pal);
  client_->setPalette(pal);
  for (PanelGroupBox* box : {GB_Stats, GB_Measurement, GB_FR}) box->SetPanelColor(PanelColor);

  // Sizes below zero (a client area smaller than the minimum window allows) become zero.
  auto place = [](QWidget* w, int top, int left, int width, int height) {
    // Callers give top before left, but setGeometry wants left first.
    w->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  };
  const int statsTop = 6, statsLeft = 6;
  const int statsWidth = (CW - 18) / 2;
  // Of the height left after three margins of 6, the lists take five ninths. At 864 x 612 that is
  // 594 * 5 / 9 = 330, the plot's box starts at 342 and gets 264.
  const int statsHeight = (CH - 18) * 5 / 9;
  place(GB_Stats, statsTop, statsLeft, statsWidth, statsHeight);
  place(LB_Stats, statsTop + 16, statsLeft + 4, statsWidth - 8, statsHeight - 20);
  const int measLeft = statsLeft + statsWidth + 6;
  // Taken from what remains, not halved again, so an odd pixel is not lost: at a width of 865 the
  // left box is 423 wide and this one 424.
  const int measWidth = CW - measLeft - 6;
  place(GB_Measurement, 6, measLeft, measWidth, statsHeight);
  place(LB_Measurement, 6 + 16, measLeft + 4, measWidth - 8, statsHeight - 20);
  const int frTop = statsTop + statsHeight + 6;
  const int frWidth = CW - 12;
  const int frHeight = CH - frTop - 6;
  place(GB_FR, frTop, 6, frWidth, frHeight);
  // The plot box is a child of its group box, so its position counts from there; the lists are
  // children of the client area and add their box's offset.
  place(PB_FR, 16, 4, frWidth - 8, frHeight - 20);
  update();
  client_->update();
  PB_FR->update();
}

void TF_MAD::ViewChanged(const ViewChange& change) {
  if (change.Measurement) {
    // A model reset clears the view's selection, so this list is reset only for a new measurement;
    // the selected line, which the limit commands read, survives other changes.
    measurementModel_->Refresh();
    ShowFileInTitle();
  }
  statsModel_->Refresh();
  if (fieldMetrics_ && (change.Measurement || change.Figures || change.Bands)) fieldMetrics_->Refresh();
  if (change.Smoothing) CheckSmoothingMenu();
  PB_FR->update();
  if (compare_) {
    if (change.Smoothing) compare_->SetSmoothing(view_.Smoothing());
    // A change of smoothing sends the target again too, if there is one, so that the comparison
    // gets it as now shown.
    if (change.Target || (change.Smoothing && view_.Target())) compare_->SetTarget(view_.TargetAsShown());
  }
}

void TF_MAD::MI_FieldMetricsClick() {
  if (!fieldMetrics_) {
    fieldMetrics_ = new FieldMetricsWindow(view_, this);
    // Placed only when made; reopening it keeps the position it was moved to.
    fieldMetrics_->PlaceBeside(*this);
  }
  fieldMetrics_->Refresh();
  fieldMetrics_->show();
  fieldMetrics_->raise();
  fieldMetrics_->activateWindow();
}

// Call it after the command is done. The scroll comes before the early return, so it happens
// without an error too, and before the box, so the log is in view behind it.
void TF_MAD::Present(const CommandResult& result) {
  // A window of too few points appends the error log below the report: bring it into view.
  if (session_.Status() == StatusTooFewPoints) LB_Stats->scrollToBottom();
  if (!result.Error) return;
  const QString text = QString::fromLocal8Bit(ErrorBoxText(*result.Error));
  if (session_.Hint()) {
    ErrorBoxWithDetails(this, text, "Hint: " + QString::fromLocal8Bit(SentenceText(*session_.Hint())));
  } else {
    ErrorBox(this, text);
  }
}

bool TF_MAD::LB_MeasurementMouseDown(QPoint clientPos) {
  const std::optional<int> line = session_.LineToSelect(LB_Measurement->LineAt(clientPos));
  // The session refuses the line, so the selection stays as it was.
  if (!line) return false;
  LB_Measurement->SelectLine(*line);
  return true;
}

void TF_MAD::LB_StatsClick() {
  // Clearing the selection emits selectionChanged and calls this again; the check ends that second
  // call.
  if (LB_Stats->selectionModel()->hasSelection()) LB_Stats->clearSelection();
}

void TF_MAD::MI_OpenClick() {
  FileDialogRequest request;
  request.Title = "Select an REW Measurement Exported as Text";
  request.FileName = "*.txt";
  request.Directory = QFile::decodeName(session_.LastDir().c_str());
  // Until this run opens a file: the folder of the last run's, when it is still there.
  if (session_.FileName().empty()) {
    const QString remembered = RememberedOpenFolder();
    if (!remembered.isEmpty()) request.Directory = remembered;
  }
  request.Filter = OpenFilter;
  std::optional<QString> chosen = FileDialog(this, request);
  if (!chosen) return;
  // Made absolute so that the entry in the recent files does not depend on the current directory.
  ImportMeasurement(QFileInfo(*chosen).absoluteFilePath());
}

void TF_MAD::ImportMeasurement(const QString& fileName) {
  CommandResult result;
  {
    // The inner scope ends before Present, whose error box waits for the user.
    const BusyCursor busy;
    result = session_.Open(LocalPath(fileName));
  }
  // The folder is remembered even when the open fails, unlike the file itself.
  RememberOpenFolder(QFile::decodeName(session_.LastDir().c_str()));
  // Only what opened to a report is worth opening again.
  if (session_.HasResults()) AddRecentFile(fileName);
  LB_Measurement->scrollToTop();  // a new file starts at its first line
  LB_Stats->scrollToTop();
  Present(result);
}

// A name alone is not enough: at StatusReset with no lines the answer is false, while at any other
// status the name suffices.
bool TF_MAD::HasOpenFile() const {
  // A file whose lines show is open; a failed read leaves nothing to name.
  return !session_.FileName().empty() &&
         (session_.Status() != StatusReset || !session_.MeasurementLines().empty());
}

void TF_MAD::ShowFileInTitle() {
  if (!HasOpenFile()) {
    setWindowTitle(WindowTitle);
    return;
  }
  QString name = QFileInfo(QFile::decodeName(session_.FileName().c_str())).fileName();
  // A file called "a[*].txt" is passed as "a[*][*].txt", which Qt shows as "a[*].txt" again.
  name.replace("[*]", "[*][*]");  // Qt's mark of unsaved changes, when single
  setWindowTitle(name + QString::fromUtf16(u" \u2013 ") + WindowTitle);
}

// Both limit commands act on the line selected in the list, and Present reports a line the session
// rejects.
void TF_MAD::PMI_SetLowFreqLimitClick() { Present(session_.SetLowLimitFromLine(LB_Measurement->SelectedLine())); }
void TF_MAD::PMI_SetHighFreqLimitClick() { Present(session_.SetHighLimitFromLine(LB_Measurement->SelectedLine())); }

QString TF_MAD::ExecutableDir() { return QCoreApplication::applicationDirPath(); }

}  // namespace kelvaran
