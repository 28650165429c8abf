#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

#include "AppFixture.h"
#include "app/LineListModel.h"

namespace kelvaran::testing {
namespace {

std::vector<double> Freqs(int count) {
  std::vector<double> f;
  for (int k = 0; k < count; ++k) f.push_back(100.0 + 10.0 * k);
  return f;
}

TEST_F(WindowTest, EveryMenuItemReachesItsCommand) {
  int quits = 0, abouts = 0;
  window->Quit = [&] { ++quits; };
  window->ShowAbout = [&] { ++abouts; };
  auto trigger = [this](const char* name) { window->findChild<QAction*>(name)->trigger(); };

  const QString path = WriteFile("m.txt", MeasurementText(Freqs(40)));
  answers.push_back(path);
  trigger("MI_Open");
  ASSERT_EQ(State().Status, StatusOk);
  List("LB_Measurement")->SelectLine(State().FirstDataLine + 30);
  trigger("PMI_SetLowFreqLimit");
  EXPECT_EQ(State().LowFreqLimit, 400);
  trigger("PMI_SetHighFreqLimit");
  EXPECT_EQ(State().HighFreqLimit, 20000);
  trigger("PMI_Cancel");
  EXPECT_EQ(State().LowFreqLimit, 400);
  trigger("MI_Copy");
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("REW Exported Measurement Filename = m.txt\r\n"));
  trigger("MI_Save");
  EXPECT_TRUE(requests.back().Save);
  trigger("MI_About");
  EXPECT_EQ(abouts, 1);
  trigger("MI_ViewManual");
  EXPECT_EQ(notices.size() + opened.size(), 1u);
  trigger("MI_Exit");
  EXPECT_EQ(quits, 1);
}

TEST_F(WindowTest, RightClickInEitherListOpensThePopup) {
  Open(WriteFile("m.txt", MeasurementText(Freqs(12))));
  auto* popup = window->findChild<QMenu*>("PM_LBMeasurements");
  for (const char* name : {"LB_Measurement", "LB_Stats"}) {
    SCOPED_TRACE(name);
    auto* list = List(name);
    const QPoint at(30, 40);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    EXPECT_TRUE(popup->isVisible());
    popup->hide();
  }
}

TEST_F(WindowTest, HighBytesShowAsWindows1252AndAreSavedUnchanged) {
  // 0x80 euro, 0xB0 degree, 0x81 undefined (kept as its control code point).
  std::string text = MeasurementText(Freqs(12));
  text.insert(0, "* Room \x80 20\xB0" "C \x81\n");
  const QString path = WriteFile("m.txt", text);
  Open(path);
  ASSERT_EQ(State().Status, StatusOk);
  EXPECT_EQ(List("LB_Measurement")->model()->index(0, 0).data().toString(),
            QString::fromUtf16(u"* Room \u20AC 20\u00B0C \u0081"));
  answers.push_back(path);
  window->MI_SaveClick();
  const std::string saved = ReadBytes(path);
  EXPECT_NE(saved.find("* Room \x80 20\xB0" "C \x81\r\n"), std::string::npos);
}

TEST_F(WindowTest, MoreThan2001PointsIsAnErrorThatNamesTheLimit) {
  std::vector<double> freqs;
  for (int k = 0; k < 2500; ++k) freqs.push_back(1.0 + k);
  Open(WriteFile("linear.txt", MeasurementText(freqs)));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains("2001")) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains("1/48 octave")) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].endsWith("."));
  EXPECT_EQ(State().Status, StatusReset);
  EXPECT_EQ(State().PointCount, 2001);
  EXPECT_EQ(List("LB_Measurement")->model()->rowCount(), 2502);
}

TEST_F(WindowTest, SaveAsksInTheLastFolderAndChangesNoState) {
  const QString path = WriteFile("m.txt", MeasurementText(Freqs(12)));
  Open(path);
  ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
  const QString elsewhere = dir.filePath("out/copy.txt");
  answers.push_back(elsewhere);
  window->MI_SaveClick();
  EXPECT_EQ(requests.back().Directory, dir.path());
  EXPECT_EQ(requests.back().Filter, "REW Measurement as Text (*.txt)");
  EXPECT_TRUE(QFileInfo::exists(elsewhere));
  EXPECT_EQ(State().LastDir, dir.path().toStdString());
  EXPECT_EQ(State().MeasurementFileName, path.toStdString());
  window->MI_SaveClick();  // cancelled: nothing written, nothing said
  EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, SaveRefusesATargetThatIsNotARegularFile) {
  Open(WriteFile("m.txt", MeasurementText(Freqs(12))));
  const QString fifo = dir.filePath("pipe.txt");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  answers.push_back(fifo);
  window->MI_SaveClick();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains("not a regular file"));
  EXPECT_FALSE(QFileInfo(fifo).isFile());
}

TEST_F(WindowTest, DraggingOverTheLinesSelectsWhereTheMouseStops) {
  Open(WriteFile("m.txt", MeasurementText(Freqs(12))));
  auto* list = List("LB_Measurement");
  auto* vp = list->viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(20, 15 * 2 + 5));
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 15 * 6 + 5), vp->mapToGlobal(QPointF(20, 15 * 6 + 5)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(20, 15 * 6 + 5));
  EXPECT_EQ(list->SelectedLine(), 6);
}

TEST_F(WindowTest, AHighLimitBeyondWholeHzRangeIsAnError) {
  auto freqs = Freqs(40);
  freqs.back() = 3e9;
  Open(WriteFile("m.txt", MeasurementText(freqs)));
  ASSERT_EQ(State().Status, StatusOk);
  List("LB_Measurement")->SelectLine(State().FirstDataLine + 39);
  window->PMI_SetHighFreqLimitClick();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Invalid floating point operation.");
  EXPECT_EQ(State().HighFreqLimit, 10000);
  EXPECT_EQ(State().Status, StatusOk);
}

TEST_F(WindowTest, TabbedColumnsStartOnStopsEveryTwelveAndAHalfCharacters) {
  // Measured where an X lands when rows are painted, against the advance of
  // the list's fixed-pitch font: a tab moves to the next multiple of 12.5
  // character widths, also past text that already reaches beyond one.
  const QFont font = List("LB_Measurement")->font();
  if (!QFontInfo(font).fixedPitch()) GTEST_SKIP() << "no fixed-pitch font stands in for the list font";
  const qreal advance = QFontMetricsF(font).horizontalAdvance(QChar('0'));
  const struct {
    const char* before;
    qreal widths;  // where the X starts, in character widths from the first column
  } cases[] = {{"", 0.0}, {"\t", 12.5}, {"\t\t", 25.0}, {"0123456789ABCD\t", 25.0}, {"0123456789AB\t", 12.5}};

  // Each case paints as two rows, with and without the X; the first pixel
  // column where they differ is where the X's ink begins.
  TextList rows;
  for (const auto& c : cases) {
    rows.push_back(std::string(c.before) + "X");
    rows.push_back(c.before);
  }
  TextListBox list(nullptr);
  list.setFont(font);
  LineListModel model(rows);
  list.setModel(&model);
  list.resize(1200, TextListBox::RowHeight * static_cast<int>(rows.size()) + 10);
  list.show();
  QApplication::processEvents();
  const QImage image = list.viewport()->grab().toImage();
  auto inkStart = [&image](int row) {
    const int y0 = TextListBox::RowHeight * row;
    for (int x = 0; x < image.width(); ++x) {
      for (int y = y0; y < y0 + TextListBox::RowHeight; ++y) {
        if (image.pixel(x, y) != image.pixel(x, y + TextListBox::RowHeight)) return x;
      }
    }
    return -1;
  };
  const int origin = inkStart(0);
  ASSERT_GE(origin, 0);
  for (std::size_t k = 1; k < std::size(cases); ++k) {
    SCOPED_TRACE(rows[2 * k]);
    const int at = inkStart(static_cast<int>(2 * k));
    ASSERT_GE(at, 0);
    EXPECT_NEAR(at - origin, cases[k].widths * advance, 1.0);
  }
}

// 40 data lines written by `format` from a frequency and a level.
std::string Lines(const char* header, const char* format, int count = 40) {
  std::string text = header;
  char line[96];
  for (int k = 0; k < count; ++k) {
    std::snprintf(line, sizeof line, format, 100 + 10 * k, 80 + k % 5);
    text += line;
  }
  return text;
}

// The window refused these with the error log or "Invalid floating point
// operation."; it now reads them as the comparison does and says how.
TEST_F(WindowTest, AnExportOnlyTheLenientReaderReadsOpensWithANoteBelowTheReport) {
  const struct {
    const char* name;
    std::string bytes;
    const char* note;
  } cases[] = {
      {"three columns, commas", Lines("* Freq(Hz), SPL(dB), Phase(degrees)\n", "%d.000000, %d.5, 0\n"),
       "Note: Read fields separated by commas."},
      {"two columns", Lines("* Freq(Hz) SPL(dB)\n", "%d\t%d.5\n"), "Note: Read two columns, frequency and SPL, with phase 0."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = WriteFile("m.txt", c.bytes);
    Open(path);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().toStdString());
    ASSERT_EQ(State().Status, StatusOk);
    const QAbstractItemModel* stats = List("LB_Stats")->model();
    ASSERT_EQ(stats->rowCount(), 22);  // the report, a blank line, the note
    EXPECT_EQ(stats->index(21, 0).data().toString(), c.note);
    // Save: the report above the file's own lines, which open again the same way.
    answers.push_back(path);
    window->MI_SaveClick();
    EXPECT_TRUE(errors.empty());
    const std::string saved = ReadBytes(path);
    std::string own;
    for (const std::string& line : State().RawLines) own += line + "\r\n";
    EXPECT_EQ(saved.substr(saved.size() - own.size()), own);
    const auto points = State().Freq;
    const auto report = State().StatsLines;
    Open(path);
    EXPECT_EQ(State().Freq, points);
    EXPECT_EQ(State().StatsLines, report);
  }
}

// A file neither reading reports on keeps its message, and the hint shows in
// the box's own text rather than behind Show Details.
TEST_F(WindowTest, AHintShowsInTheErrorBoxItself) {
  Open(WriteFile("zero.txt", "0, 80, 0\n" + Lines("", "%d, %d.5, 0\n", 12)));
  ASSERT_EQ(errors.size(), 1u);
  ASSERT_EQ(errorDetails.size(), 1u);
  EXPECT_TRUE(errorDetails[0].contains("separated by commas")) << errorDetails[0].toStdString();
  EXPECT_FALSE(errorDetails[0].contains("--lenient"));
  const auto box = MakeErrorBox(window.get(), errors[0], errorDetails[0]);
  EXPECT_EQ(box->text(), errors[0]);
  EXPECT_EQ(box->informativeText(), errorDetails[0]);
  EXPECT_TRUE(box->detailedText().isEmpty());
  EXPECT_EQ(box->windowTitle(), "Kelvaran");
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
}

// The scroll range used to follow the list's width when it was last laid
// out: a few pixels at the default size, none at any other, none for logs.
TEST_F(WindowTest, EveryListScrollsToTheEndOfItsLongestLineAtEveryWidth) {
  std::string text = MeasurementText(Freqs(30));
  const std::string wide = "* Note: " + std::string(150, 'w') + " end";
  text.insert(text.find('\n') + 1, wide + "\n");
  const QString longFile = WriteFile("long.txt", text);
  // Too few points: the error log and a long hint in the stats list.
  const QString logFile = WriteFile("few.txt", Lines("* Freq(Hz) SPL(dB)\n", "%d\t%d.5\n", 5));
  const struct {
    const char* list;
    QString file;
  } cases[] = {{"LB_Measurement", longFile}, {"LB_Stats", logFile}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    Open(c.file);
    auto* list = List(c.list);
    int longest = 0;
    for (int row = 0; row < list->model()->rowCount(); ++row)
      longest = std::max(longest, list->RowWidthFor(list->model()->index(row, 0).data().toString()));
    for (const int width : {864, 600, 1250, 420}) {
      SCOPED_TRACE(width);
      window->SetClientSize(width, 612);
      QApplication::processEvents();
      const int viewport = list->viewport()->width();
      ASSERT_GT(longest, viewport);
      EXPECT_TRUE(list->horizontalScrollBar()->isVisible());
      EXPECT_EQ(list->horizontalScrollBar()->maximum(), longest - viewport);
      EXPECT_LT(list->horizontalScrollBar()->singleStep(), viewport / 4);  // an arrow moves a few characters
    }
  }
  // Lines that fit: no scroll bar, and rows as wide as the view.
  window->SetClientSize(864, 612);
  Open(WriteFile("short.txt", MeasurementText(Freqs(30))));
  QApplication::processEvents();
  auto* list = List("LB_Measurement");
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
  EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).width(), list->viewport()->width());
}

// REW writes header text as UTF-8 today; older versions and other programs
// wrote Windows-1252, which the original reading shows.
TEST_F(WindowTest, LinesShowAsUtf8WhenTheyAreValidUtf8ElseAsWindows1252) {
  std::string deltas = "*";
  while (deltas.size() < LineListModel::MaxShownChars + 10) deltas += "\xE2\x88\x86";  // U+2206
  const struct {
    std::string line;
    QString shown;
  } cases[] = {
      {"* Measurement: MRS \xE2\x88\x86", QString::fromUtf16(u"* Measurement: MRS \u2206")},
      {"* Room \x80 20\xB0" "C", QString::fromUtf16(u"* Room \u20AC 20\u00B0C")},
      {"* Mixed \xE2\x88\x86 and \xB0", QString::fromUtf16(u"* Mixed \u00E2\u02C6\u2020 and \u00B0")},
      {deltas, "*" + QString(static_cast<qsizetype>((LineListModel::MaxShownChars - 1) / 3), QChar(0x2206)) + QChar(0x2026)},
  };
  std::string text = MeasurementText(Freqs(12));
  for (auto k = std::size(cases); k-- > 0;) text.insert(0, cases[k].line + "\n");
  Open(WriteFile("m.txt", text));
  ASSERT_EQ(State().Status, StatusOk);
  const QAbstractItemModel* lines = List("LB_Measurement")->model();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(lines->index(static_cast<int>(k), 0).data().toString(), cases[k].shown);
  }
  EXPECT_TRUE(lines->index(3, 0).data(Qt::ToolTipRole).toString().contains(QString(20, QChar(0x2206))));
}

}  // namespace
}  // namespace kelvaran::testing
