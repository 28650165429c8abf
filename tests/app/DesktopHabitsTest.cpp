// The main window's desktop habits: dropped files, Open Recent, the plot's
// hover readout, tooltips for cut lines and a manual no browser opens.

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QTest>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTableView>
#include <QUrl>
#include <QWindow>

#include "AppFixture.h"
#include "app/CompareTableModel.h"
#include "app/CompareWindow.h"
#include "app/LineListModel.h"
#include "measure/numbers/NumberText.h"

namespace kelvaran::testing {
namespace {

// Builds a geometric ladder that starts at exactly 20 Hz and rises by 10 % a step, so Freqs(3) is
// about 20, 22 and 24.2, and Freqs(60) ends near 5.5 kHz. The tests give their files different
// counts and then tell from PointCount which one is open; the hover test also leans on the first
// value being 20.
std::vector<double> Freqs(int n) {
  std::vector<double> f;
  for (int i = 0; i < n; ++i) f.push_back(20.0 * std::pow(1.1, i));
  return f;
}

// Tests here drive the window through its actions, events and replaceable handlers, then read the
// result back from State(), from widgets found by object name, and from the lists that record
// dialogs and boxes (requests, errors, notices, opened).
class DesktopTest : public WindowTest {
 protected:
  void SetUp() override {
    // The recent files live in these settings and outlast a window, so they are cleared before the
    // base set-up runs. Entries left by an earlier test would upset the checks on an empty Open
    // Recent menu and on exact list contents.
    QSettings("Kelvaran", "Kelvaran").clear();
    WindowTest::SetUp();
  }

  // Plays a file drop in the order a desktop delivers it: the enter event, which the window has to
  // accept, then the drop. sendEvent returns after the event is handled, so the mime data on the
  // stack outlives both uses. The final processEvents runs work the drop may have queued before
  // the caller checks anything.
  void Drop(const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QApplication::processEvents();
  }

  // Lists the File menu in display order. An action that opens a submenu is listed under the
  // submenu's object name, which is how MH_OpenRecent comes to stand among the MI_ names.
  QStringList FileMenuNames() {
    QStringList names;
    for (QAction* a : window->findChild<QMenu*>("MH_File")->actions())
      names << (a->menu() ? a->menu()->objectName() : a->objectName());
    return names;
  }
};

TEST_F(DesktopTest, OneDroppedFileOpensSeveralGoToTheComparison) {
  const QString a = WriteFile("a.txt", MeasurementText(Freqs(60)));
  // 50 points against 60 in a.txt: after the second drop PointCount would show it if either a
  // reload or a switch to b.txt had put 50 there.
  const QString b = WriteFile("b.txt", MeasurementText(Freqs(50)));
  Drop({a});
  EXPECT_EQ(State().PointCount, 60);
  // The comparison window does not exist until something asks for it, so null here proves that a
  // single file went to the main window alone.
  EXPECT_EQ(window->Comparison(), nullptr);
  Drop({a, b});
  EXPECT_EQ(State().PointCount, 60);  // the open measurement stays
  ASSERT_NE(window->Comparison(), nullptr);
  EXPECT_TRUE(window->Comparison()->isVisible());
  EXPECT_EQ(window->Comparison()->windowTitle(), "Compare Measurements");
  EXPECT_EQ(window->Comparison()->RowCount(), 2);
  EXPECT_TRUE(errors.empty());
}

TEST_F(DesktopTest, TheComparisonOpensWithTheMainWindowsFileAsItsFirstRow) {
  const auto compare = [this] { window->findChild<QAction*>("MI_CompareMeasurements")->trigger(); };
  // Reads the names through the table's own model, so the check covers what the view shows and in
  // which order.
  const auto names = [this] {
    QStringList shown;
    const QAbstractItemModel* view = window->Comparison()->Table()->model();
    for (int r = 0; r < view->rowCount(); ++r) shown << view->index(r, CompareTableModel::NameColumn).data().toString();
    return shown;
  };
  compare();  // nothing open: an empty comparison
  ASSERT_NE(window->Comparison(), nullptr);
  EXPECT_EQ(window->Comparison()->RowCount(), 0);
  // Hidden, not destroyed: the next trigger has to bring it back, and the visibility check below
  // would prove nothing if it were still on screen. It also still has no rows, so the open file
  // can become the first.
  window->Comparison()->hide();

  Open(WriteFile("open.txt", MeasurementText(Freqs(40))));
  compare();
  EXPECT_TRUE(window->Comparison()->isVisible());
  EXPECT_EQ(names(), QStringList{"open.txt"});
  // Files added after it follow it; asked again, the list stays as it is.
  window->Comparison()->AddFiles({WriteFile("other.txt", MeasurementText(Freqs(50)))});
  // A third file in the main window is the trap: the comparison already has rows, so asking for it
  // again must not add third.txt.
  Open(WriteFile("third.txt", MeasurementText(Freqs(45))));
  compare();
  EXPECT_EQ(names(), (QStringList{"open.txt", "other.txt"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(DesktopTest, FileMenuHasCompareAndOpenRecentInPlace) {
  // The whole list is compared, so adding, moving or renaming a File menu entry means changing
  // this expectation too.
  EXPECT_EQ(FileMenuNames(),
            (QStringList{"MI_Open", "MI_Save", "MI_ExportPlot", "MI_CompareMeasurements", "MI_OpenDirectivitySet",
                         "MH_OpenRecent", "N1", "MI_Exit"}));
  auto* compare = window->findChild<QAction*>("MI_CompareMeasurements");
  EXPECT_EQ(VisibleText(compare), "Compare Measurements...");
  compare->trigger();
  ASSERT_NE(window->Comparison(), nullptr);
  EXPECT_EQ(window->Comparison()->RowCount(), 0);
}

TEST_F(DesktopTest, OpenRecentKeepsTheLastEightNewestFirst) {
  auto* recent = window->findChild<QMenu*>("MH_OpenRecent");
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->actions().size(), 1);  // "No recent files"
  // The placeholder is a disabled action, so it cannot be triggered as if it were a file.
  EXPECT_FALSE(recent->actions().front()->isEnabled());
  QStringList paths;
  // Nine files, one more than the list holds. File i has 20 + i points, so a later PointCount
  // identifies which one was opened.
  for (int i = 0; i < 9; ++i) {
    paths << WriteFile(QString("m%1.txt").arg(i), MeasurementText(Freqs(20 + i)));
    Open(paths.back());
  }
  // Files that give no report are not worth opening again: not listed.
  Open(WriteFile("broken.txt", ""));
  // Nine points are too few for a report, while the 20 points of m0.txt are enough.
  Open(WriteFile("few.txt", MeasurementText(Freqs(9))));
  // Newest first without the oldest: the reverse range stops one short of its end and leaves out
  // paths[0], giving m8.txt down to m1.txt, eight entries.
  const QStringList expected{paths.rbegin(), paths.rend() - 1};
  EXPECT_EQ(TF_MAD::RecentFiles(), expected);
  // The stored value is checked as well as the accessor, since a later run has nothing but the
  // settings to go by.
  EXPECT_EQ(QSettings("Kelvaran", "Kelvaran").value("RecentFiles").toStringList(), expected);

  // The entries are brought up to date when the menu is about to show. No menu pops up in the
  // test, so the signal is emitted by hand before an entry is looked up.
  emit recent->aboutToShow();
  // Object names count from 0 and the accelerators from 1: MI_Recent2 is the third newest after
  // m8.txt and m7.txt, hence "&3 m6.txt", and its 20 + 6 points make the 26 below.
  auto* third = window->findChild<QAction*>("MI_Recent2");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->text(), "&3 m6.txt");
  third->trigger();
  EXPECT_EQ(State().PointCount, 26);
  // Opening a file from the list moves it to the front.
  EXPECT_EQ(TF_MAD::RecentFiles().front(), paths[6]);

  window->findChild<QAction*>("MI_ClearRecent")->trigger();
  EXPECT_TRUE(TF_MAD::RecentFiles().isEmpty());
}

// It used to clear the open measurement and drop the entry without a word.
TEST_F(DesktopTest, AGoneRecentFileKeepsTheMeasurementAndLeavesTheListOnlyOnYes) {
  const QString gone = WriteFile("gone.txt", MeasurementText(Freqs(30)));
  Open(gone);
  // Opened second, so kept.txt is entry 0 and the missing file is entry 1, the one triggered
  // below. The counts 30 and 40 tell the two apart.
  Open(WriteFile("kept.txt", MeasurementText(Freqs(40))));
  ASSERT_TRUE(QFile::remove(gone));
  auto* recent = window->findChild<QMenu*>("MH_OpenRecent");
  std::vector<QString> questions;
  // No has to come first: it leaves the entry in the list for the second round, where Yes removes
  // it.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    // The handler is set anew in each round and holds its own copy of the answer, while the
    // questions gather in one list across both rounds.
    window->YesNoQuestion = [&questions, yes](QWidget*, const QString& q) {
      questions.push_back(q);
      return yes;
    };
    emit recent->aboutToShow();
    EXPECT_EQ(State().PointCount, 40);
    auto* entry = window->findChild<QAction*>("MI_Recent1");
    ASSERT_NE(entry, nullptr);
    // The tooltip carries the full path. Stopping here on a mismatch keeps the test from
    // triggering some other file's entry.
    ASSERT_EQ(entry->toolTip(), gone);
    entry->trigger();
    EXPECT_EQ(State().Status, StatusOk);
    EXPECT_EQ(State().PointCount, 40);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf16(u"kept.txt \u2013 Kelvaran"));
    // After No the path is still listed, after Yes it is gone; the measurement checks above hold
    // for both answers.
    EXPECT_EQ(TF_MAD::RecentFiles().contains(gone), !yes);
  }
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_TRUE(questions[0].contains(gone) && questions[0].contains("Remove it from Open Recent?"))
      << questions[0].toStdString();
  EXPECT_TRUE(errors.empty());
}

TEST_F(DesktopTest, RecentFilesOfTheSameNameShowAsMuchOfTheirFoldersAsTellsThemApart) {
  const QString dash = QString::fromUtf16(u" \u2014 ");
  // Folders are added from the innermost outwards until the captions differ. For /a/x/m.txt and
  // /b/x/m.txt the folder x is shared, so one more level gives a/x and b/x; left and right already
  // differ at the first level. A name that occurs once, such as n.txt, gets no folder even when
  // others in the list do.
  const struct {
    QStringList paths;
    QStringList captions;
  } cases[] = {
      {{"/m/a.txt", "/m/b.txt"}, {"a.txt", "b.txt"}},
      {{"/rooms/left/m.txt", "/rooms/right/m.txt", "/n.txt"}, {"m.txt" + dash + "left", "m.txt" + dash + "right", "n.txt"}},
      {{"/a/x/m.txt", "/b/x/m.txt"}, {"m.txt" + dash + "a/x", "m.txt" + dash + "b/x"}},
      // Nothing left to tell apart by: the whole folder.
      {{"/a/x/m.txt", "/x/m.txt"}, {"m.txt" + dash + "a/x", "m.txt" + dash + QFileInfo("/x/m.txt").absolutePath()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paths.join(", ").toStdString());
    QStringList expected;
    // Captions use the platform's separators, so a/x is expected with a backslash on Windows.
    for (const QString& caption : c.captions) expected << QDir::toNativeSeparators(caption);
    EXPECT_EQ(TF_MAD::RecentCaptions(c.paths), expected);
  }
  // In the menu, with its accelerators.
  ASSERT_TRUE(QDir(dir.path()).mkpath("left") && QDir(dir.path()).mkpath("right"));
  Open(WriteFile("left/m.txt", MeasurementText(Freqs(20))));
  // Opened last, so the file in right heads the menu and the one in left follows.
  Open(WriteFile("right/m.txt", MeasurementText(Freqs(20))));
  emit window->findChild<QMenu*>("MH_OpenRecent")->aboutToShow();
  EXPECT_EQ(window->findChild<QAction*>("MI_Recent0")->text(), "&1 m.txt" + dash + "right");
  EXPECT_EQ(window->findChild<QAction*>("MI_Recent1")->text(), "&2 m.txt" + dash + "left");
}

TEST_F(DesktopTest, TheTitleNamesTheFileWhoseLinesShow) {
  // The native window's title is read because QWidget::windowTitle returns the text as it was set,
  // with Qt's [*] placeholder not yet processed. Only the native title shows whether a file name
  // containing [*] survives.
  const auto shownTitle = [this] { return window->windowHandle()->title(); };  // as the desktop gets it
  EXPECT_EQ(shownTitle(), "Kelvaran");
  const struct {
    const char* name;
    std::string bytes;  // empty with `write` false: no such file
    bool write;
    const char16_t* title;
  } steps[] = {
      {"room.txt", MeasurementText(Freqs(30)), true, u"room.txt \u2013 Kelvaran"},
      {"few.txt", MeasurementText(Freqs(5)), true, u"few.txt \u2013 Kelvaran"},  // the error log, and the lines
      {"missing.txt", "", false, u"Kelvaran"},                                    // nothing read
#ifndef Q_OS_WIN  // no '*' in names there
      {"a[*]b.txt", MeasurementText(Freqs(30)), true, u"a[*]b.txt \u2013 Kelvaran"},  // Qt's placeholder, shown as it is
#endif
  };
  // The steps share one window and their order counts: missing.txt follows a file that did show,
  // so the bare title proves that the earlier name was dropped.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // A step that writes nothing passes a path in the test's folder where no file exists.
    Open(step.write ? WriteFile(step.name, step.bytes) : dir.filePath(step.name));
    EXPECT_EQ(shownTitle(), QString::fromUtf16(step.title));
  }
}

TEST_F(DesktopTest, TheOpenDialogStartsInTheLastRunsFolderAndOffersAllFiles) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("exports"));
  Open(WriteFile("exports/m.txt", MeasurementText(Freqs(30))));
  EXPECT_EQ(requests.back().Filter, "REW Measurement as Text (*.txt);;All files (*)");

  // The next run: the window starts anew, its dialog in the last folder.
  const auto openFolderOfANewRun = [] {
    // A second window object, so nothing held in the first one's members can supply the folder.
    TF_MAD next;
    std::vector<FileDialogRequest> asked;
    // Records the request and answers as a cancelled dialog, so the new window opens no file and
    // the remembered folder stays as it was for the next call.
    next.FileDialog = [&asked](QWidget*, const FileDialogRequest& r) -> std::optional<QString> {
      asked.push_back(r);
      return std::nullopt;
    };
    next.show();
    QApplication::processEvents();
    next.MI_OpenClick();
    // An empty string means that no dialog was asked for, which matches neither expected folder.
    return asked.empty() ? QString() : asked.front().Directory;
  };
  EXPECT_EQ(openFolderOfANewRun(), dir.filePath("exports"));
  // Gone since: the executable's folder, as always.
  ASSERT_TRUE(QDir(dir.filePath("exports")).removeRecursively());
  EXPECT_EQ(openFolderOfANewRun(), TF_MAD::ExecutableDir());
}

// The keys reach the commands, also from a focused list: Ctrl+C there copies
// the report, as the menu does, not the line under the cursor.
TEST_F(DesktopTest, ShortcutsReachTheirCommandsFromAFocusedList) {
  int quits = 0;
  // Quitting is counted instead of carried out, so the test process lives on to check it.
  window->Quit = [&] { ++quits; };
  Open(WriteFile("m.txt", MeasurementText(Freqs(30))));
  window->activateWindow();
  // Qt delivers shortcuts to the active window, so the test stops here if the window does not
  // become active; every key check below would fail for that reason alone.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* list = List("LB_Stats");
  list->setFocus();
  // Row 3 is made current so that a list copying its own line would give a different text from the
  // report's first line, which the clipboard must start with.
  list->setCurrentIndex(list->model()->index(3, 0));
  // Emptied first, so text left from earlier cannot pass for a copy.
  QApplication::clipboard()->clear();
  QTest::keySequence(list, QKeySequence("Ctrl+C"));
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("REW Exported Measurement Filename = m.txt\r\n"))
      << QApplication::clipboard()->text().toStdString();

  // Opening m.txt may already have left a request, so the shortcuts are counted from here.
  const auto asked = requests.size();
  QTest::keySequence(list, QKeySequence("Ctrl+O"));
  ASSERT_EQ(requests.size(), asked + 1);
  EXPECT_EQ(requests.back().Title, "Select an REW Measurement Exported as Text");
  QTest::keySequence(list, QKeySequence("Ctrl+S"));
  ASSERT_EQ(requests.size(), asked + 2);
  EXPECT_TRUE(requests.back().Save);
  QTest::keySequence(list, QKeySequence("F1"));
  // F1 may end in a notice or in an opened address; either will do, but there must be exactly one
  // of them.
  EXPECT_EQ(notices.size() + opened.size(), 1u);
  QTest::keySequence(list, QKeySequence("Ctrl+M"));
  ASSERT_NE(window->Comparison(), nullptr);
  // The comparison window may have taken the activation. It is hidden and the main window made
  // active again, or Ctrl+Q would not reach the main window's command.
  window->Comparison()->hide();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keySequence(window.get(), QKeySequence("Ctrl+Q"));
  EXPECT_EQ(quits, 1);
}

// One desktop: the windows the main window opens ask through its dialogs
// and boxes, as they stand when the question comes.
TEST_F(DesktopTest, TheWindowsItOpensAskThroughItsDesktop) {
  CompareWindow* compare = window->OpenInComparison({});
  compare->SaveCsvClick();  // no answer: cancelled
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests.back().Title, "Save the Comparison as CSV");
  EXPECT_TRUE(requests.back().Save);
  EXPECT_EQ(requests.back().DefaultSuffix, "csv");  // the name's own, as its dialog always added

  std::vector<QString> asked;
  // Replaced after the comparison window was created. The call through compare still arrives here,
  // which shows that it looks up the main window's current handler rather than keeping the one it
  // started with.
  window->YesNoQuestion = [&](QWidget*, const QString& question) {
    asked.push_back(question);
    return true;
  };
  EXPECT_TRUE(compare->YesNoQuestion(compare, "Replace?"));
  EXPECT_EQ(asked, std::vector<QString>{"Replace?"});

  // A folder that holds no set: its box over the main window, its window never shown.
  EXPECT_EQ(window->OpenDirectivitySet(dir.filePath("no-set")), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].startsWith("Cannot open")) << errors[0].toStdString();
}

TEST_F(DesktopTest, AWaitCursorShowsWhileAFileOpensAndNotUnderItsBoxes) {
  std::vector<const QCursor*> during;
  // The listener runs inside Open, while the file is being taken in, which is the moment the wait
  // cursor has to be showing.
  window->Session().AddChangeListener([&](SessionChange) { during.push_back(QGuiApplication::overrideCursor()); });
  std::vector<bool> busyUnderBox;
  // overrideCursor returns null when no override is set, so the stored value is true if the wait
  // cursor was still up when the box came. Both kinds of error box are replaced, so it does not
  // matter which one the failed open uses.
  window->ErrorBox = [&](QWidget*, const QString&) { busyUnderBox.push_back(QGuiApplication::overrideCursor()); };
  window->ErrorBoxWithDetails = [&](QWidget*, const QString&, const QString&) {
    busyUnderBox.push_back(QGuiApplication::overrideCursor());
  };
  Open(WriteFile("m.txt", MeasurementText(Freqs(30))));
  Open(dir.filePath("missing.txt"));
  // One change for each open, the failed one included.
  ASSERT_EQ(during.size(), 2u);
  for (const QCursor* cursor : during) {
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->shape(), Qt::WaitCursor);
  }
  // A single false entry says two things: m.txt raised no box, and the box for missing.txt came
  // after the cursor had been restored.
  EXPECT_EQ(busyUnderBox, std::vector<bool>{false});
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DesktopTest, HoveringThePlotReadsFrequencyLevelAndTheNearestPoint) {
  auto* plot = window->findChild<QWidget*>("PB_FR");
  EXPECT_TRUE(window->PlotToolTipAt(QPoint(10, 10)).isEmpty());  // nothing open
  Open(WriteFile("m.txt", MeasurementText(Freqs(60))));
  // Taken before any hover over the loaded plot and compared at the end, so a readout that draws
  // into the plot or alters its view would show up.
  const QImage before = plot->grab().toImage();
  // The left edge of the plot, where the axis reads 20 Hz and the first point lies, so pointer and
  // nearest point agree.
  const QString tip = window->PlotToolTipAt(QPoint(0, plot->height() / 2));
  const QStringList lines = tip.split('\n');
  ASSERT_EQ(lines.size(), 3) << tip.toStdString();
  // Just the start is compared, because the rest of the line depends on the pointer's height in
  // the plot.
  EXPECT_TRUE(lines[0].startsWith("Pointer: 20 Hz, ")) << tip.toStdString();
  EXPECT_EQ(lines[1], "Nearest point: 20 Hz");
  EXPECT_TRUE(lines[2].startsWith("SPL 80 dB, Smoothed ")) << tip.toStdString();
  // Past the right edge: the last point.
  EXPECT_TRUE(window->PlotToolTipAt(QPoint(plot->width() + 50, 5)).contains(
      "Nearest point: " + QString::fromStdString(FormatReportNumber(Freqs(60).back(), '.')) + " Hz"));
  EXPECT_EQ(plot->grab().toImage(), before);  // the plot itself unchanged
}

TEST_F(DesktopTest, ALineWiderThanItsListShowsWholeInItsTooltip) {
  const std::string wide = "* Note: " + std::string(300, 'w') + " end";
  std::string text = MeasurementText(Freqs(20));
  // Goes in right after the first line break, so the wide note becomes row 1 and row 0 keeps its
  // short line.
  text.insert(text.find('\n') + 1, wide + "\n");
  Open(WriteFile("m.txt", text));
  auto* list = List("LB_Measurement");
  const QString shortTip = list->model()->index(0, 0).data(Qt::ToolTipRole).toString();
  EXPECT_TRUE(shortTip.startsWith("Right-Click on data lines"));  // fits: the list's hint
  const QString wideTip = list->model()->index(1, 0).data(Qt::ToolTipRole).toString();
  EXPECT_TRUE(wideTip.contains(QString(300, 'w') + " end")) << wideTip.toStdString();

  // A line of megabytes: cut.
  const TextList lines{std::string(5 << 20, 'x'), "short"};
  LineListModel model(lines);
  // Stands in for measuring against a list's width: under 10 characters fits, so "short" with its
  // 5 does and the line of 5,242,880 does not.
  model.SetFitCheck([](const QString& s) { return s.size() < 10; });
  const QString cut = model.index(0, 0).data(Qt::ToolTipRole).toString();
  // The spare 100 characters leave room for the ellipsis checked next and anything else put around
  // the cut text.
  EXPECT_LT(cut.size(), static_cast<qsizetype>(LineListModel::MaxToolTipChars) + 100);
  EXPECT_TRUE(cut.contains(QChar(0x2026)));
  EXPECT_FALSE(model.index(1, 0).data(Qt::ToolTipRole).isValid());  // fits, and no hint
}

TEST_F(DesktopTest, AManualNoBrowserOpensGivesAnErrorNamingWhatWasTried) {
  const QString path = WriteFile("manual.html", "<html></html>");
  window->Manual = path;
  // The opener reports failure. The attempt is still recorded in opened, so the test can see that
  // it was made once before the error came.
  openUrlAnswer = false;
  window->MI_ViewManualClick();
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(errors.size(), 1u);
  // The error gives the address in its file URL form, as it was handed to the opener, not the
  // plain path.
  EXPECT_TRUE(errors[0].contains(QUrl::fromLocalFile(path).toString())) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains("default program for web pages"));
  EXPECT_TRUE(errors[0].endsWith('.'));
}

}  // namespace
}  // namespace kelvaran::testing
