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

}  // namespace
}  // namespace kelvaran::testing
