// The Directivity window driven headless from the main window: a generated
// set opened from the menu, a drop and the command line; the convention
// recomputed; Copy as the report tool's text; exports; a set re-read when a
// file changes; folders that are no set.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <functional>

#include "AppFixture.h"
#include "app/CommandGuard.h"
#include "app/DirectivityWindow.h"
#include "batch/SpinInputs.h"
#include "formats/SpinFormats.h"
#include "measure/read/DecimalSeparator.h"

namespace kelvaran::testing {
namespace {

// The number of rows in each generated file, so the curves of a set share one frequency grid; the
// map test also takes it as the length of the 0 degree row.
constexpr int Points = 40;

// A REW export from 20 Hz to 20 kHz: level(f) at each point.
std::string Export(const std::function<double(double)>& level) {
  std::vector<RewRow> rows;
  for (int i = 0; i < Points; ++i) {
    // Logarithmic steps: i = 0 gives 20 Hz, i = 13 gives 20 * 1000^(1/3) = 200 Hz and i = 39 gives
    // 20 kHz. Dividing by Points - 1, not Points, is what puts the last row on 20 kHz.
    const double f = 20.0 * std::pow(1000.0, double(i) / (Points - 1));
    rows.push_back({f, level(f)});
  }
  RewTextOptions text;
  text.Freq = {std::chars_format::fixed, 4};
  text.Phase = RewNumber{std::chars_format::fixed, 1};
  return RewExportText(rows, text);
}

// Off axis falls with angle, more at high frequencies: every curve and both
// indices differ, and the conventions disagree on the rear wall.
double Level(int angle, double f) {
  // At 30 degrees the level is 85 - 3 * 1 = 82 dB at 20 Hz and 85 - 3 * 4 + 1 = 74 dB at 20 kHz.
  // The sign of the angle drops out, so -30 and 30 read alike. The 1 dB step above 3 kHz is the
  // same at each angle and cancels in levels relative to the axis.
  return 85.0 - std::abs(angle) / 10.0 * (1.0 + std::log10(f / 20.0)) + (f > 3000.0 ? 1.0 : 0.0);
}

// Polls for about five seconds at most. qWait keeps the event loop running, without which a
// re-read prompted by a file change could not arrive; the last call of done() also counts a change
// that came during the final wait.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) QTest::qWait(10);
  return done();
}

// Gives each test a complete generated set on disk and a folder dialog that answers from a field,
// so no real dialog can block the run.
class DirectivityTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The lambda reads folderAnswer when the dialog is asked for, not here, so a test can set or
    // clear the answer at any time before it triggers the menu item.
    window->FolderDialog = [this](QWidget*, const QString&, const QString&) -> std::optional<QString> {
      return folderAnswer;
    };
    set = MakeSet("speaker");
  }

  // Writes 72 files, one per plane and angle, with the same level in both planes, and returns the
  // folder's full path. Tests that delete or rewrite single files rely on the names made here,
  // such as "Speaker _H 0.txt".
  QString MakeSet(const QString& name) {
    QDir(dir.path()).mkpath(name);
    for (const char* plane : {"H", "V"}) {
      // From -170 to 180 in tens is 36 angles per plane. -180 is left out because it is the same
      // direction as 180.
      for (int a = -170; a <= 180; a += 10)
        WriteFile(name + "/Speaker _" + plane + " " + QString::number(a) + ".txt",
                  Export([a](double f) { return Level(a, f); }));
    }
    return dir.filePath(name);
  }

  // What kelvaran-report --spin --format text prints for the folder.
  static std::string ReportText(const QString& folder, EarlyReflectionsConvention convention) {
    // The tests compare whole texts, so the folder has to be spelt here as the window spells it:
    // native separators, in the encoding used for file names.
    const std::string path = QFile::encodeName(QDir::toNativeSeparators(folder)).toStdString();
    SpinInput input = ReadSpinFolder(path, SpinInputOptions{});
    // The curves are moved into the analysis, so input must not be read for them afterwards.
    // FieldMetrics has to be on, as the copied text is expected to hold a field metrics section.
    const SpinReport report =
        SpinReportOf(path, AnalyseSpin(std::move(input.curves), convention, SpinExtrasRequest{.FieldMetrics = true}),
                     SystemDecimalSeparator());
    auto writer = MakeSpinFormatWriter(OutputFormat::Text, SpinFormatSettings{});
    return writer->Begin() + writer->Set(report) + writer->End();
  }

  // The answer is set before the trigger because the dialog hook reads it during the trigger.
  // Returns null if no window was opened; with several open it gives just one of them, so use it
  // for the first set of a test.
  DirectivityWindow* OpenFromMenu(const QString& folder) {
    folderAnswer = folder;
    window->findChild<QAction*>("MI_OpenDirectivitySet")->trigger();
    QApplication::processEvents();
    return window->findChild<DirectivityWindow*>();
  }

  QString set;
  // No value stands for a cancelled folder dialog.
  std::optional<QString> folderAnswer;
};

TEST_F(DirectivityTest, MenuItemComesAfterCompareAndOpensTheSet) {
  QStringList names;
  for (QAction* a : window->findChild<QMenu*>("MH_File")->actions()) names << a->objectName();
  EXPECT_EQ(names.mid(0, 2), (QStringList{"MI_Open", "MI_Save"}));
  // indexOf gives -1 for a missing name. If only the compare item were missing, the sum would be
  // 0, a place the check above has already given to MI_Open, so a missing item cannot pass.
  EXPECT_EQ(names.indexOf("MI_OpenDirectivitySet"), names.indexOf("MI_CompareMeasurements") + 1);
  EXPECT_EQ(VisibleText(window->findChild<QAction*>("MI_OpenDirectivitySet")), "Open Directivity Set...");

  folderAnswer.reset();  // cancelled: nothing opens
  window->findChild<QAction*>("MI_OpenDirectivitySet")->trigger();
  EXPECT_EQ(window->findChild<DirectivityWindow*>(), nullptr);

  DirectivityWindow* w = OpenFromMenu(set);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), "Directivity - speaker");
  ASSERT_TRUE(w->HasSet());
  // 36 angles were read per plane; the map below has 37 rows because it adds one for -180.
  EXPECT_EQ(w->Analysis().horizontalRead.size(), 36u);
  EXPECT_EQ(w->Analysis().verticalRead.size(), 36u);
  EXPECT_EQ(w->Chart().Levels.size(), 5u);
  EXPECT_EQ(w->Chart().Indices.size(), 2u);
  EXPECT_EQ(w->HorizontalMap().Angles.size(), 37u);
  // The map's -180 row repeats 180; 0 is 0 dB relative to itself.
  EXPECT_EQ(w->HorizontalMap().Relative.front(), w->HorizontalMap().Relative.back());
  // Rows start at -180 in steps of 10, so row 18 is -180 + 180 = 0 degrees. A curve minus itself
  // is exactly zero, so no tolerance is needed.
  EXPECT_EQ(w->VerticalMap().Relative[18], std::vector<double>(Points, 0.0));
  EXPECT_TRUE(w->findChild<QLabel*>("ScorePanel")->text().contains("Preference score"));

  // The same folder again raises the window already showing it.
  EXPECT_EQ(window->OpenDirectivitySet(set + "/"), w);
  // The trailing slash above spells the path differently, so comparing the raw strings would not
  // find the open window and a second one would be counted here.
  EXPECT_EQ(window->findChildren<DirectivityWindow*>().size(), 1);
}

TEST_F(DirectivityTest, ConventionRecomputesAndCopyIsTheReportToolsText) {
  DirectivityWindow* w = window->OpenDirectivitySet(set);
  ASSERT_NE(w, nullptr);
  auto* box = w->findChild<QComboBox*>("ConventionBox");
  ASSERT_EQ(box->count(), 3);
  // A copy, not a reference: changing the convention replaces the analysis, and the old curve is
  // needed for the comparison afterwards.
  const std::vector<double> standard = w->Analysis().curves.earlyReflections;
  EXPECT_EQ(w->Analysis().convention, EarlyReflectionsConvention::Standard);

  w->CopyClick();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), ReportText(set, EarlyReflectionsConvention::Standard));

  int changes = 0;
  // Connected after the set is open, so the count covers only changes of convention, not the first
  // reading.
  QObject::connect(w, &DirectivityWindow::SetChanged, [&changes] { ++changes; });
  box->setCurrentIndex(box->findText("corrected"));
  // Checked with no wait in between: the new analysis has to be in place by the time the box's
  // change returns.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(w->Analysis().convention, EarlyReflectionsConvention::Corrected);
  EXPECT_NE(w->Analysis().curves.earlyReflections, standard);
  w->findChild<QPushButton*>("CopyButton")->click();
  const std::string corrected = ReportText(set, EarlyReflectionsConvention::Corrected);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), corrected);
  EXPECT_NE(corrected.find("Early reflections: corrected\n"), std::string::npos);
  EXPECT_NE(corrected.find("==== On Axis: Field Metrics ===="), std::string::npos);

  // The other direction: a convention set from code also moves the box. The count goes from 1 to
  // 2, not 3, so the box following along must not cause a second recomputation.
  w->SetConvention(EarlyReflectionsConvention::Pooled);
  EXPECT_EQ(box->currentText(), "pooled");
  EXPECT_EQ(changes, 2);
}

// A set without H 0 and V 0 once aborted the program at Copy; one that
// lacks angles shows no score, and says which.
TEST_F(DirectivityTest, ASetLackingAnglesShowsNoScoreAndCopies) {
  for (const char* name : {"Speaker _H 0.txt", "Speaker _V 0.txt", "Speaker _V 40.txt"})
    ASSERT_TRUE(QFile::remove(set + "/" + name)) << name;
  DirectivityWindow* w = window->OpenDirectivitySet(set);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->HasSet());
  const QString panel = w->findChild<QLabel*>("ScorePanel")->text();
  EXPECT_TRUE(panel.contains("No preference score")) << panel.toStdString();
  // Three files are gone but two angles are listed: V 0 gets no entry of its own beside H 0, as
  // both are the same on-axis direction.
  EXPECT_TRUE(panel.contains("Missing: H 0 (1); V 40 (1).")) << panel.toStdString();
  // The search is case sensitive, so the lower-case "No preference score" does not match; the
  // angle bracket ties the text to the heading's markup.
  EXPECT_FALSE(panel.contains("Preference score<")) << "no table of numbers";
  EXPECT_TRUE(w->Chart().Indices.empty()) << "no DIs without the score";
  EXPECT_FALSE(w->Chart().Levels.empty()) << "the curves the angles give";

  w->findChild<QPushButton*>("CopyButton")->click();
  const std::string copied = QApplication::clipboard()->text().toStdString();
  EXPECT_EQ(copied, ReportText(set, EarlyReflectionsConvention::Standard));
  EXPECT_NE(copied.find("No preference score: the set lacks angles"), std::string::npos) << copied;
}

// A scanner's plane opened as one measurement: the hint below the error
// log points to the Directivity window.
TEST_F(DirectivityTest, AScannerFileOpenedAsAMeasurementPointsToTheSet) {
  // Each angle has its own pair of frequency and level columns, here on axis and 10 degrees. The
  // two escaped bytes are the degree sign in UTF-8.
  Open(WriteFile("SPL Horizontal.txt", "\"SPL Horizontal\"\t\t\t\r\n\"On-Axis\"\t\t\"10\xC2\xB0\"\t\r\n"
                                       "\"Frequency [Hz]\"\t\"SPL [dB]\"\t\"Frequency [Hz]\"\t\"SPL [dB]\"\r\n"
                                       "20.1416\t61.7899\t20.1416\t61.7845\r\n"));
  const QAbstractItemModel* stats = List("LB_Stats")->model();
  ASSERT_GT(stats->rowCount(), 0);
  // The hint is expected as the last row, so anything the log adds after it would break this test.
  const QString hint = stats->index(stats->rowCount() - 1, 0).data().toString();
  EXPECT_TRUE(hint.startsWith("Hint: The file is one plane of a near-field scanner's directivity export"))
      << hint.toStdString();
  EXPECT_TRUE(hint.endsWith("; read its folder as a directivity set with File > Open Directivity Set."))
      << hint.toStdString();
}

TEST_F(DirectivityTest, ExportPlotWritesTheChartAloneOrWithTheMaps) {
  DirectivityWindow* w = window->OpenDirectivitySet(set);
  ASSERT_NE(w, nullptr);
  // Lets pending layout run first, because the image sizes below are compared with the chart's
  // size on screen.
  QApplication::processEvents();
  struct Case {
    const char* name;
    bool maps;
  };
  for (const Case& c : {Case{"chart.png", false}, Case{"sheet.png", true}, Case{"chart.svg", false},
                        Case{"sheet.svg", true}}) {
    // The case is captured by value, so the hook left in the window does not refer to a loop
    // variable that is gone.
    window->FileDialog = [this, c](QWidget*, const FileDialogRequest& request) -> std::optional<QString> {
      requests.push_back(request);
      // Stands in for the dialog's check box: the answer goes back through the pointer, which is
      // null when the request offers no box.
      if (request.Checked) *request.Checked = c.maps;
      return dir.filePath(c.name);
    };
    w->ExportPlotClick();
    const std::string bytes = ReadBytes(dir.filePath(c.name));
    const QWidget* chart = w->findChild<QWidget*>("DirectivityChart");
    if (QString(c.name).endsWith(".png")) {
      const QImage image = QImage::fromData(QByteArray::fromStdString(bytes), "PNG");
      ASSERT_FALSE(image.isNull()) << c.name;
      EXPECT_EQ(image.width(), chart->width());
      // With the maps the picture keeps the chart's width and doubles its height: a chart 300 high
      // gives a sheet 600 high.
      EXPECT_EQ(image.height(), c.maps ? 2 * chart->height() : chart->height()) << c.name;
    } else {
      EXPECT_TRUE(bytes.ends_with("</svg>\n")) << c.name;
      // The pattern leaves the closing quote off, so an id that merely begins with "key" counts.
      // Such an id must be there with the maps and absent without them.
      EXPECT_EQ(bytes.find("id=\"key") != std::string::npos, c.maps) << c.name;
    }
  }
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().Title, "Export Plot");
  EXPECT_TRUE(requests.front().Filter.contains("*.svg"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(DirectivityTest, CtrlCCopiesAndCtrlEExportsAsInTheMainWindow) {
  DirectivityWindow* w = window->OpenDirectivitySet(set);
  ASSERT_NE(w, nullptr);
  w->activateWindow();
  // Shortcuts depend on the active window, and activation may arrive later through the event loop,
  // so the keys are not sent until it has happened.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));
  const QString png = dir.filePath("keys.png");
  window->FileDialog = [this, png](QWidget*, const FileDialogRequest& request) -> std::optional<QString> {
    requests.push_back(request);
    return png;
  };
  const std::string text = ReportText(set, EarlyReflectionsConvention::Standard);
  // The details box is the hard case: a text box handles Ctrl+C itself, yet with nothing selected
  // the key has to copy the whole report.
  for (const char* focus : {"ConventionBox", "DirectivityChart", "SetDetails"}) {
    auto* widget = w->findChild<QWidget*>(focus);
    widget->setFocus();
    // Clipboard, file and request list are emptied in each round; otherwise the result of the
    // previous focus would satisfy the checks.
    QApplication::clipboard()->clear();
    QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text) << focus;
    QFile::remove(png);
    requests.clear();
    QTest::keyClick(widget, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(requests.size(), 1u) << focus;
    EXPECT_EQ(requests.front().Title, "Export Plot");
    EXPECT_FALSE(QImage(png).isNull()) << focus;
  }
  // Text picked in the details is what Ctrl+C copies there, as in any text box.
  auto* details = w->findChild<QPlainTextEdit*>("SetDetails");
  details->setFocus();
  QTextCursor cursor = details->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(5, QTextCursor::KeepAnchor);
  // textCursor() returns a copy, so the selection of the first five characters takes effect only
  // when the cursor is set back.
  details->setTextCursor(cursor);
  QTest::keyClick(details, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), details->toPlainText().left(5));
  EXPECT_TRUE(errors.empty());
}

TEST_F(DirectivityTest, AChangedFileIsReadAgain) {
  DirectivityWindow* w = window->OpenDirectivitySet(set);
  ASSERT_NE(w, nullptr);
  const double before = w->Analysis().curves.onAxis.front();
  // At 20 Hz the axis goes from 85 to 88 dB. Only H 0 is rewritten and V 0 stays at 85, so the
  // full 3 dB also shows that the on-axis curve comes from H 0 and is no mean of the two.
  WriteFile("speaker/Speaker _H 0.txt", Export([](double f) { return Level(0, f) + 3.0; }));
  ASSERT_TRUE(WaitFor([&] { return std::abs(w->Analysis().curves.onAxis.front() - (before + 3.0)) < 1e-9; }));

  // A second file for one angle: the last reading stays, the status says why.
  WriteFile("speaker/Speaker hor 30.txt", Export([](double f) { return Level(30, f); }));
  ASSERT_TRUE(WaitFor([&] { return !w->StatusText().isEmpty(); }));
  EXPECT_TRUE(w->StatusText().contains("Speaker hor 30.txt")) << w->StatusText().toStdString();
  EXPECT_NEAR(w->Analysis().curves.onAxis.front(), before + 3.0, 1e-9);
  EXPECT_TRUE(errors.empty()) << "no box for a reading in the background";

  // Removing the extra file must prompt a reading too, and a good reading clears the status. So
  // rewriting, adding and deleting files all have to be noticed.
  QFile::remove(dir.filePath("speaker/Speaker hor 30.txt"));
  ASSERT_TRUE(WaitFor([&] { return w->StatusText().isEmpty(); }));
}

TEST_F(DirectivityTest, FoldersThatAreNoSetGiveAnErrorBox) {
  QDir(dir.path()).mkpath("empty");
  const QString twice = MakeSet("twice");
  WriteFile("twice/Speaker hor 30.txt", Export([](double f) { return Level(30, f); }));
  QDir(dir.path()).mkpath("odd");
  // The content is a valid measurement; only the name, which gives neither plane nor angle, keeps
  // it out of a set.
  WriteFile("odd/notes.txt", Export([](double f) { return Level(0, f); }));
  struct Case {
    QString folder;
    const char* says;
  };
  const Case cases[] = {
      {dir.filePath("empty"), "empty"},
      {twice, "Speaker hor 30.txt"},
      {dir.filePath("odd"), "notes.txt"},
      {dir.filePath("nowhere"), "nowhere"},
  };
  for (const Case& c : cases) {
    // Emptied for each folder, so the size check means exactly one box per failed opening.
    errors.clear();
    EXPECT_EQ(window->OpenDirectivitySet(c.folder), nullptr) << c.folder.toStdString();
    ASSERT_EQ(errors.size(), 1u) << c.folder.toStdString();
    EXPECT_TRUE(errors.front().startsWith("Cannot open")) << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains(c.says)) << errors.front().toStdString();
  }
  QApplication::processEvents();
  EXPECT_EQ(window->findChildren<DirectivityWindow*>().size(), 0);
}

TEST_F(DirectivityTest, ADroppedFolderOpensAsASet) {
  // The events keep only a pointer to this object, so it has to outlive both of them.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(set)});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  // In a real drag the drop follows only if the enter event was accepted, so this is checked
  // separately from the drop sent below.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  QApplication::processEvents();
  auto* w = window->findChild<DirectivityWindow*>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->HasSet());
  EXPECT_EQ(State().Status, StatusReset) << "the main window's measurement is untouched";
  EXPECT_TRUE(errors.empty());
}

// It replaced the file, read-only or not, with no question.
TEST_F(DirectivityTest, ExportPlotAsksSavesQuestionBeforeReplacingAReadOnlyFile) {
  DirectivityWindow* w = window->OpenDirectivitySet(set);
  ASSERT_NE(w, nullptr);
  const QString target = WriteFile("chart.png", "old");
  ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  window->FileDialog = [&](QWidget*, const FileDialogRequest&) -> std::optional<QString> { return target; };
  std::vector<QString> asked;
  // No comes first: it must leave "old" in place, which could no longer be seen once a yes had
  // replaced the content.
  for (const bool yes : {false, true}) {
    window->YesNoQuestion = [&asked, yes](QWidget*, const QString& q) {
      asked.push_back(q);
      return yes;
    };
    w->ExportPlotClick();
    EXPECT_EQ(ReadBytes(target) == "old", !yes);
  }
  const QString question = "\"" + target + "\" is read-only. Exporting replaces it with the plot, and it stays "
                           "read-only. Replace it anyway?";
  // One question per export: the yes after a no is asked for again, not remembered.
  EXPECT_EQ(asked, (std::vector<QString>{question, question}));
  EXPECT_TRUE(errors.empty());
}

// A set without its 0 degree curves: Copy gives the summary, or ends in
// the error box (its field metrics once threw); the window stays either way.
TEST_F(DirectivityTest, CopyOfASetWithoutOnAxisCurvesGivesTextOrTheErrorBox) {
  const QString folder = MakeSet("off-axis");
  for (const char* name : {"/Speaker _H 0.txt", "/Speaker _V 0.txt"}) ASSERT_TRUE(QFile::remove(folder + name));
  DirectivityWindow* w = OpenFromMenu(folder);
  ASSERT_NE(w, nullptr);
  // The hook is shared beyond this test and the replacement refers to a local vector, so the
  // former one is put back before any check can end the test.
  const auto shown = CommandFailureBox;
  std::vector<QString> failures;
  CommandFailureBox = [&failures](QWidget*, const QString& text) { failures.push_back(text); };
  QApplication::clipboard()->clear();
  QTest::mouseClick(w->findChild<QPushButton*>("CopyButton"), Qt::LeftButton);
  CommandFailureBox = shown;
  const QString copied = QApplication::clipboard()->text();
  // Both outcomes pass, but not a mixture: text on the clipboard without a box, or a box with the
  // clipboard left empty.
  if (failures.empty()) {
    EXPECT_FALSE(copied.isEmpty());
  } else {
    EXPECT_TRUE(copied.isEmpty());
    EXPECT_TRUE(failures.front().startsWith("Internal error: ")) << failures.front().toStdString();
  }
  EXPECT_TRUE(w->isVisible());
}

}  // namespace
}  // namespace kelvaran::testing
