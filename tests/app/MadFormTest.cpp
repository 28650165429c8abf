/*
 * Drives the application window through the fixture: a test writes a measurement file, opens it
 * with the window's own command, then compares the session's state with what the two lists, the
 * menus and the recorded dialogs show. Files, lines and limits flow one way, from the file to the
 * session to the lists, so many tests check both ends. The lists of asked dialogs and reported
 * errors grow for the length of a test, so their expected sizes are running totals. A limit
 * command works on the line selected in the measurement list, so a selection comes before each
 * such call.
 */
#include <QAction>
#include <QClipboard>
#include <QFontMetricsF>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <functional>
#include <QTest>

#include "AppFixture.h"
#include "app/PaintBox.h"

namespace kelvaran::testing {
namespace {

// Each value is computed from its index instead of by repeated adding, so no rounding error builds
// up and LineOf can find the values by exact comparison. (100, 10, 12) gives 100 to 210.
std::vector<double> LinearFreqs(double from, double step, int count) {
  std::vector<double> f;
  for (int k = 0; k < count; ++k) f.push_back(from + step * k);
  return f;
}

// 100, 110, ..., 490 Hz with 150.4 in place of 150: 40 points on lines 2..41.
std::vector<double> LimitFreqs() {
  auto f = LinearFreqs(100, 10, 40);
  // Index 5 held 100 + 10 * 5 = 150. A value that is not a whole number makes the rounding of a
  // limit visible, which the other points would hide.
  f[5] = 150.4;
  return f;
}

// Gives the list row of the first point with exactly this frequency: 150.4 in LimitFreqs is point
// 5, so row 2 + 5 = 7. The -1 for an unknown frequency also means "no selection" to SelectLine, so
// a mistyped value makes the limit command that follows do nothing.
int LineOf(const SessionView& m, double freq) {
  for (int i = 0; i < m.PointCount; ++i)
    if (m.Freq[i] == freq) return m.FirstDataLine + i;
  return -1;
}

TEST_F(WindowTest, LayoutMatchesTheFormulasAtTwoSizes) {
  struct Bounds {
    const char* name;
    QRect at864x612, at865x613;
  };
  // The margins and gaps are 6 pixels: 6 + 423 + 6 + 423 + 6 = 864 across and 6 + 330 + 6 + 264 +
  // 6 = 612 down. One pixel more each way goes to the right-hand box and to the lower box. The
  // contents are 8 narrower and 20 lower in height than their boxes. Geometry counts from a
  // widget's parent, which is the client area for the lists, hence PB_FR's small offsets.
  const Bounds table[] = {
      {"GB_Stats", QRect(6, 6, 423, 330), QRect(6, 6, 423, 330)},
      {"LB_Stats", QRect(10, 22, 415, 310), QRect(10, 22, 415, 310)},
      {"GB_Measurement", QRect(435, 6, 423, 330), QRect(435, 6, 424, 330)},
      {"LB_Measurement", QRect(439, 22, 415, 310), QRect(439, 22, 416, 310)},
      {"GB_FR", QRect(6, 342, 852, 264), QRect(6, 342, 853, 265)},
      {"PB_FR", QRect(4, 16, 844, 244), QRect(4, 16, 845, 245)},
  };
  // The first column of bounds holds for this size alone, so the window has to start with it.
  EXPECT_EQ(window->ClientArea()->size(), QSize(864, 612));
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(window->findChild<QWidget*>(row.name)->geometry(), row.at864x612);
  }
  window->SetClientSize(865, 613);
  // Lets pending resize and layout events run, or the geometry read below could still be that of
  // the old size.
  QApplication::processEvents();
  EXPECT_EQ(window->ClientArea()->size(), QSize(865, 613));
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(window->findChild<QWidget*>(row.name)->geometry(), row.at865x613);
  }
}

TEST_F(WindowTest, WindowSettingsAndComponents) {
  EXPECT_EQ(window->objectName(), "F_MAD");
  EXPECT_EQ(window->windowTitle(), "Kelvaran");
  // The minimum width must lie from 301 to 382 pixels; the height has just an upper bound.
  EXPECT_LE(window->minimumWidth(), 382);
  EXPECT_LE(window->minimumHeight(), 500);
  EXPECT_GT(window->minimumWidth(), 300);
  struct Caption {
    const char* box;
    const char* caption;
  };
  for (const auto& c : {Caption{"GB_FR", " Frequency Response "}, Caption{"GB_Measurement", " REW Measurements "},
                        Caption{"GB_Stats", " Calculated Stats "}}) {
    auto* box = window->findChild<QGroupBox*>(c.box);
    // Stops the test here, since the lines below would dereference a null pointer.
    ASSERT_NE(box, nullptr) << c.box;
    EXPECT_EQ(box->title(), c.caption);
    EXPECT_TRUE(box->font().bold());
  }
  for (const char* name : {"LB_Measurement", "LB_Stats"}) {
    auto* list = List(name);
    ASSERT_NE(list, nullptr) << name;
    // The lists are children of the client area, not of the group boxes they appear in, and the
    // layout table's list coordinates depend on that.
    EXPECT_EQ(list->parentWidget(), window->ClientArea()) << name;
    EXPECT_EQ(list->font().pixelSize(), 12);
    // QFont reports the family that was asked for, not the one the system matched, so this holds
    // on machines without the font too.
    EXPECT_EQ(list->font().family(), "Courier New");
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->focusPolicy(), Qt::ClickFocus);
  }
  EXPECT_EQ(List("LB_Measurement")->toolTip(),
            "Right-Click on data lines to set High / Low Freq limits for stat calculations");
  EXPECT_NE(window->findChild<PaintBox*>("PB_FR"), nullptr);
}

// The captions read as they always have; each menu and command has its
// mnemonic, and the common commands the usual keys, shown in the menus.
TEST_F(WindowTest, MenusHaveTheirCaptionsMnemonicsAndShortcuts) {
  struct Item {
    const char* name;
    const char* caption;  // with the mnemonic's '&'
    // An empty string makes an empty key sequence, which equals the shortcut of an action that has
    // none. Such a row therefore checks that no key was assigned.
    const char* keys;
  };
  const Item items[] = {
      {"MI_Open", "&Open REW Measurement TXT File...", "Ctrl+O"},
      {"MI_Save", "&Save Stat Results to Current REW Measurement TXT File...", "Ctrl+S"},
      {"MI_ExportPlot", "&Export Plot...", "Ctrl+E"},
      {"MI_CompareMeasurements", "&Compare Measurements...", "Ctrl+M"},
      {"MI_Exit", "E&xit", "Ctrl+Q"},
      {"MI_Copy", "&Copy Stat Results to Clipboard", "Ctrl+C"},
      {"MI_FieldMetrics", "&Field Metrics...", ""},
      {"MI_About", "&About...", ""},
      {"MI_ViewManual", "View &Manual...", "F1"},
      {"PMI_SetLowFreqLimit", "Set Low Freq Limit", ""},
      {"PMI_SetHighFreqLimit", "Set High Freq Limit", ""},
      {"PMI_Cancel", "Cancel", ""},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.name);
    auto* action = window->findChild<QAction*>(item.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), item.caption);
    EXPECT_EQ(action->shortcut(), QKeySequence(item.keys));
    // This holds before a file is open, even for Save, Copy and the limits: they stay enabled and
    // ignore the call until there are results.
    EXPECT_TRUE(action->isEnabled());
  }
  QStringList menus;
  for (QAction* a : window->menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&Help"}));
  EXPECT_EQ(window->findChild<QMenu*>("MH_OpenRecent")->title(), "Open &Recent");
  EXPECT_EQ(window->menuBar()->objectName(), "MainMenu1");
  for (const char* menu : {"MH_File", "MH_Edit", "MH_Help", "PM_LBMeasurements"})
    EXPECT_NE(window->findChild<QMenu*>(menu), nullptr) << menu;
}

// The manual's menu table lagged the menus: every item of the menu bar,
// with its shortcut, must have its row.
TEST_F(WindowTest, TheManualsMenuTableListsEveryItemWithItsShortcut) {
  QFile manual(KELVARAN_MANUAL);
  ASSERT_TRUE(manual.open(QIODevice::ReadOnly)) << KELVARAN_MANUAL;
  const QString html = QString::fromUtf8(manual.readAll());
  const qsizetype start = html.indexOf("<th>Menu</th><th>Item</th><th>Shortcut</th>");
  ASSERT_GE(start, 0);
  QString table = html.mid(start, html.indexOf("</table>", start) - start);
  // Removing tags and newlines runs neighbouring cells together, so an item's text is directly
  // followed by its shortcut. The string searched for below is joined in the same way, without a
  // separator.
  table.remove(QRegularExpression("<[^>]*>")).remove('\n');
  // A std::function, because the lambda calls itself for submenus and an auto variable can't be
  // used in its own initializer.
  std::function<void(const QMenu*)> check = [&](const QMenu* menu) {
    for (const QAction* action : menu->actions()) {
      if (action->isSeparator() || action->objectName().startsWith("MI_Recent") || action->objectName() == "MI_ClearRecent" ||
          !action->isEnabled())
        continue;  // the recent files themselves
      // PortableText spells keys as "Ctrl+O" on every platform and in every language, which the
      // fixed text of the manual needs.
      const QString row = VisibleText(action) + action->shortcut().toString(QKeySequence::PortableText);
      EXPECT_TRUE(table.contains(row)) << "no row for " << row.toStdString();
      if (action->menu()) check(action->menu());
    }
  };
  for (const QAction* menu : window->menuBar()->actions()) {
    EXPECT_TRUE(table.contains(VisibleText(menu))) << VisibleText(menu).toStdString();
    check(menu->menu());
  }
}

TEST_F(WindowTest, FirstShowStartsEmptyInTheExecutablesFolder) {
  EXPECT_EQ(State().Status, StatusReset);
  EXPECT_EQ(State().LastDir, QCoreApplication::applicationDirPath().toStdString());
  EXPECT_TRUE(State().MeasurementFileName.empty());
  window->hide();
  // Puts a marker in LastDir. Had the second show repeated the first-show work, the executable's
  // folder would have replaced it.
  window->Session().Start("/elsewhere");
  window->show();
  QApplication::processEvents();
  EXPECT_EQ(State().LastDir, "/elsewhere");  // the first-show work runs once
}

TEST_F(WindowTest, OpenAsksWithTitleFilterAndFolderAndACancelChangesNothing) {
  const QString path = WriteFile("room.txt", MeasurementText(LimitFreqs()));
  Open(path);
  ASSERT_EQ(State().Status, StatusOk);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Title, "Select an REW Measurement Exported as Text");
  EXPECT_EQ(requests[0].Filter, "REW Measurement as Text (*.txt);;All files (*)");
  EXPECT_EQ(requests[0].Directory, QCoreApplication::applicationDirPath());
  EXPECT_EQ(State().MeasurementFileName, path.toStdString());
  EXPECT_EQ(State().LastDir, dir.path().toStdString());
  // The report has 20 lines; the measurement list has 2 header lines and 40 points, so 42 rows.
  EXPECT_EQ(State().StatsLines.size(), 20u);
  EXPECT_EQ(List("LB_Stats")->model()->rowCount(), 20);
  EXPECT_EQ(List("LB_Measurement")->model()->rowCount(), 42);
  EXPECT_EQ(List("LB_Measurement")->model()->index(1, 0).data().toString(), "Freq(Hz)\tSPL(dB)\tPhase(degrees)");

  // A copy, so the comparison after the cancelled dialog is with the old lines and not with the
  // state itself.
  const auto before = State().StatsLines;
  window->MI_OpenClick();  // no answer queued: cancelled
  EXPECT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Directory, dir.path());
  EXPECT_EQ(State().Status, StatusOk);
  EXPECT_EQ(State().StatsLines, before);
  EXPECT_EQ(State().MeasurementFileName, path.toStdString());
}

TEST_F(WindowTest, ImportErrorsGoToTheErrorBoxAndTheProgramGoesOn) {
  // Twelve points are enough for a report, so the zero frequency is what fails here and not the
  // count.
  auto freqs = LinearFreqs(100, 10, 12);
  freqs[0] = 0;  // log of last/first: division by zero
  Open(WriteFile("zero.txt", MeasurementText(freqs)));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Floating point division by zero.");
  EXPECT_EQ(State().Status, StatusReset);
  EXPECT_EQ(List("LB_Measurement")->model()->rowCount(), 14);  // the lines as far as the import got

  Open(dir.filePath("missing.txt"));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[1].contains("missing.txt")) << errors[1].toStdString();
  EXPECT_TRUE(errors[1].endsWith('.'));

  Open(WriteFile("good.txt", MeasurementText(LimitFreqs())));
  EXPECT_EQ(State().Status, StatusOk);
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(WindowTest, HintsShowBelowTheErrorLogAndInTheErrorBox) {
  std::string twoColumns = "* Freq(Hz) SPL(dB)\n";
  // Too few points for the lenient reader too: the strict outcome stays.
  for (int k = 0; k < 9; ++k) twoColumns += std::to_string(100 + 10 * k) + "\t80.5\n";
  Open(WriteFile("two.txt", twoColumns));
  ASSERT_EQ(State().Status, StatusTooFewPoints);
  const QAbstractItemModel* stats = List("LB_Stats")->model();
  ASSERT_EQ(stats->rowCount(), 5);  // "Error Log", " ", the message, a blank line, the hint
  // The blank line and the hint exist in the list's model alone, so the session holds 3 lines
  // where the list shows 5.
  EXPECT_EQ(State().StatsLines.size(), 3u);  // the log itself is unchanged
  EXPECT_EQ(stats->index(3, 0).data().toString(), "");
  const QString hint = stats->index(4, 0).data().toString();
  EXPECT_TRUE(hint.startsWith("Hint: ") && hint.contains("two columns") && hint.endsWith('.')) << hint.toStdString();
  EXPECT_FALSE(hint.contains("--lenient"));  // the window has no such option

  auto freqs = LinearFreqs(100, 10, 12);
  freqs[0] = 0;
  Open(WriteFile("zero.txt", MeasurementText(freqs)));
  // A total of one also shows that the file with too few points raised no error box: its hint went
  // to the list, while this one goes with the box.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Floating point division by zero.");
  ASSERT_EQ(errorDetails.size(), 1u);
  EXPECT_TRUE(errorDetails[0].startsWith("Hint: ")) << errorDetails[0].toStdString();
}

TEST_F(WindowTest, AFailedLimitBringsTheErrorLogIntoView) {
  Open(WriteFile("room.txt", MeasurementText(LimitFreqs())));
  auto* list = List("LB_Stats");
  window->resize(window->width(), 520);  // a short list: the log lies below the report
  QApplication::processEvents();
  // From 450 to 490 there are 5 points, fewer than the ten needed, so the error log is added below
  // the 20-line report.
  List("LB_Measurement")->SelectLine(LineOf(State(), 450));
  window->PMI_SetLowFreqLimitClick();
  ASSERT_EQ(State().Status, StatusTooFewPoints);
  QApplication::processEvents();
  const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
  // visualRect is in viewport coordinates, so a row that is scrolled out of view has a rectangle
  // outside the viewport's own.
  EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(last)));
}

TEST_F(WindowTest, CommandsNeedingResultsAreInertUntilAFileIsOpened) {
  // The reset state has to come first, because it is the one the window starts in and the other
  // two are reached by opening a file.
  for (int status : {StatusReset, StatusEmptyFile, StatusTooFewPoints}) {
    SCOPED_TRACE(status);
    if (status == StatusEmptyFile) Open(WriteFile("empty.txt", ""));
    if (status == StatusTooFewPoints) Open(WriteFile("few.txt", MeasurementText(LinearFreqs(100, 10, 9))));
    ASSERT_EQ(State().Status, status);
    const auto stats = State().StatsLines;
    const auto low = State().LowFreqLimit, high = State().HighFreqLimit;
    List("LB_Measurement")->SelectLine(-1);
    window->LB_MeasurementMouseDown(QPoint(5, 300));
    EXPECT_EQ(List("LB_Measurement")->SelectedLine(), -1);
    // With the file of nine points this selects a real data line, so it is the status that stops
    // the limit commands and not a missing selection.
    List("LB_Measurement")->SelectLine(List("LB_Measurement")->model()->rowCount() - 1);
    window->PMI_SetLowFreqLimitClick();
    window->PMI_SetHighFreqLimitClick();
    const auto asked = requests.size();
    window->MI_SaveClick();
    EXPECT_EQ(requests.size(), asked);
    // A known text shows whether Copy wrote anything; an empty clipboard could not tell that from
    // an empty copy.
    QApplication::clipboard()->setText("untouched");
    window->MI_CopyClick();
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched");
    EXPECT_EQ(State().StatsLines, stats);
    EXPECT_EQ(State().LowFreqLimit, low);
    EXPECT_EQ(State().HighFreqLimit, high);
  }
}

TEST_F(WindowTest, PressBelowTheLastLineSelectsItWithAnyButton) {
  Open(WriteFile("short.txt", MeasurementText(LinearFreqs(100, 10, 12))));  // 14 lines, list not full
  ASSERT_EQ(State().Status, StatusOk);
  auto* list = List("LB_Measurement");
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    list->SelectLine(-1);
    // 14 rows of 15 pixels end at 210, so a press at 290 is in the empty part of the list and goes
    // to the last row, 13.
    QTest::mousePress(list->viewport(), button, {}, QPoint(20, 290));
    QTest::mouseRelease(list->viewport(), button, {}, QPoint(20, 290));
    EXPECT_EQ(list->SelectedLine(), 13);
  }
  // 15 * 4 + 3 = 63 lies 3 pixels into row 4. The selection is checked before any release, so the
  // press itself must make it.
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(20, 15 * 4 + 3));
  EXPECT_EQ(list->SelectedLine(), 4);
}

TEST_F(WindowTest, ClickInTheReportLeavesNothingSelected) {
  Open(WriteFile("room.txt", MeasurementText(LimitFreqs())));
  auto* list = List("LB_Stats");
  // 48 pixels down is row 3 of the report's 20, so the click hits a real line and the selection is
  // still empty afterwards.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 15 * 3 + 3));
  EXPECT_EQ(list->SelectedLine(), -1);
}

// The limit rule itself (outward rounding, the fallbacks, the report's
// lines) is SessionTest's table; the window's part is the line they take.
TEST_F(WindowTest, LimitCommandsTakeTheSelectedLine) {
  Open(WriteFile("room.txt", MeasurementText(LimitFreqs())));
  auto* list = List("LB_Measurement");
  list->SelectLine(LineOf(State(), 150.4));
  window->PMI_SetLowFreqLimitClick();
  // The low limit rounds down to 150, which keeps the selected 150.4 inside the range; the report
  // then names the point itself.
  EXPECT_EQ(State().LowFreqLimit, 150);
  list->SelectLine(LineOf(State(), 300));
  window->PMI_SetHighFreqLimitClick();
  EXPECT_EQ(State().HighFreqLimit, 300);
  EXPECT_EQ(State().StatsLines[6], "     Lo Frequency = 150.4 Hz");
  EXPECT_EQ(State().Status, StatusOk);

  // A header line or no selection: nothing.
  for (int line : {-1, 0, 1}) {
    list->SelectLine(line);
    window->PMI_SetLowFreqLimitClick();
    window->PMI_SetHighFreqLimitClick();
    EXPECT_EQ(State().LowFreqLimit, 150);
    EXPECT_EQ(State().HighFreqLimit, 300);
  }
}

TEST_F(WindowTest, TrailingLinesMapToTheLastPoint) {
  Open(WriteFile("trail.txt", MeasurementText(LimitFreqs()) + "\n\n"));
  // The added newlines put this row beyond the last data line, yet the command takes the last
  // point, 490. That leaves a single point, hence the status below.
  List("LB_Measurement")->SelectLine(State().LineCount - 1);
  window->PMI_SetLowFreqLimitClick();
  EXPECT_EQ(State().LowFreqLimit, 490);
  EXPECT_EQ(State().Status, StatusTooFewPoints);
}

TEST_F(WindowTest, AWindowOfFewerThanTenPointsKeepsTheOldReportAndStopsTheCommands) {
  Open(WriteFile("room.txt", MeasurementText(LimitFreqs())));
  auto* list = List("LB_Measurement");
  list->SelectLine(LineOf(State(), 400));
  window->PMI_SetLowFreqLimitClick();  // 400 .. 490: ten points
  ASSERT_EQ(State().Status, StatusOk);
  const auto report = State().StatsLines;
  list->SelectLine(LineOf(State(), 410));
  window->PMI_SetLowFreqLimitClick();  // nine points
  EXPECT_EQ(State().Status, StatusTooFewPoints);
  auto expected = report;
  // The log is appended to the report for 400 to 490 instead of replacing it: 20 + 3 = 23 rows.
  // The new limit of 410 stays in force although the report is still the old one.
  expected.insert(expected.end(), {"Error Log", " ", "Import failed-- Unable to parse sufficient measurement data lines"});
  EXPECT_EQ(State().StatsLines, expected);
  EXPECT_EQ(List("LB_Stats")->model()->rowCount(), 23);

  // A low limit of 100 would bring all 40 points back, but after a failure the limit commands do
  // nothing, so 410 remains.
  list->SelectLine(LineOf(State(), 100));
  window->PMI_SetLowFreqLimitClick();
  window->PMI_SetHighFreqLimitClick();
  EXPECT_EQ(State().LowFreqLimit, 410);
  EXPECT_EQ(State().StatsLines, expected);
}

// Where tabs land is checked by painting rows (LineListModelTest).
TEST_F(WindowTest, RowsAreFifteenPixels) {
  Open(WriteFile("room.txt", MeasurementText(LimitFreqs())));
  auto* list = List("LB_Measurement");
  // Subtracting two neighbouring tops cancels any offset of the first row. The mouse tests rely on
  // this height when they turn a row into a y position.
  EXPECT_EQ(list->visualRect(list->model()->index(3, 0)).top() - list->visualRect(list->model()->index(2, 0)).top(), 15);
}

}  // namespace
}  // namespace kelvaran::testing
