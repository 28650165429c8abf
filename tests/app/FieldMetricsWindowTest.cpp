/*
 * Drives the field metrics window from the main window: its menu item, its figures, closing it
 * with Escape and where it is placed. The figures are tested with a generated file that falls in a
 * straight line, so the expected fit and slope follow from the generator and have to change with
 * it. Opening a file, moving the limit or choosing another band width must show in the tables at
 * once, as the tests read them without waiting. Positions are worked out from the available screen
 * area, not from fixed sizes.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTableWidget>

#include "AppFixture.h"
#include "app/FieldMetricsWindow.h"

namespace kelvaran::testing {
namespace {

// 10 Hz .. 20 kHz, 24 points per octave, falling 1 dB per octave.
std::string TiltText() {
  std::vector<RewRow> rows;
  // The end is inclusive: k = 264 gives 10 * 2^11 = 20480 Hz at 79 dB, and k = 24 gives 20 Hz at
  // 89 dB.
  for (int k = 0; k <= 24 * 11; ++k) {
    const double f = 10.0 * std::pow(2.0, k / 24.0);
    rows.push_back({f, 90.0 - std::log2(f / 10.0)});
  }
  RewTextOptions text;
  // Nine digits keep rounding too small to show in the fit and slope, which the test compares as
  // the texts "1" and "-1".
  text.Freq = text.Spl = {std::chars_format::general, 9};
  text.Phase = RewNumber{std::chars_format::fixed, 0};
  return RewExportText(rows, text);
}

TEST_F(WindowTest, NewMenusGoBetweenEditAndHelp) {
  QStringList titles;
  for (QAction* a : window->menuBar()->actions()) titles << VisibleText(a);
  EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Help"}));
  EXPECT_EQ(VisibleText(window->findChild<QAction*>("MI_FieldMetrics")), "Field Metrics...");
}

TEST_F(WindowTest, FieldMetricsFollowTheFileAndTheLimits) {
  window->findChild<QAction*>("MI_FieldMetrics")->trigger();
  FieldMetricsWindow* metrics = window->FieldMetrics();
  ASSERT_NE(metrics, nullptr);
  EXPECT_TRUE(metrics->isVisible());
  EXPECT_FALSE(metrics->isModal());
  auto* figures = metrics->findChild<QTableWidget*>("FieldMetricsTable");
  // A null item means the cell was never filled, which is stricter than an empty text.
  EXPECT_EQ(figures->item(1, 1), nullptr);  // nothing open: no figures

  Open(WriteFile("tilt.txt", TiltText()));
  ASSERT_EQ(State().Status, StatusOk);
  EXPECT_EQ(figures->item(1, 1)->text(), "1");   // SM of a straight tilt
  EXPECT_EQ(figures->item(2, 1)->text(), "-1");  // dB per octave
  auto* bands = metrics->findChild<QTableWidget*>("BandTable");
  const int thirdOctaveRows = bands->rowCount();
  // 40 Hz to 10 kHz is log2(250), about 8 octaves, so about 24 bands.
  EXPECT_GT(thirdOctaveRows, 20);  // 40 Hz .. 10 kHz in thirds of an octave

  // A narrower window from the list: fewer bands.
  List("LB_Measurement")->SelectLine(State().FirstDataLine + 24 * 7);  // 1280 Hz
  window->PMI_SetLowFreqLimitClick();
  EXPECT_LT(bands->rowCount(), thirdOctaveRows);

  metrics->findChild<QComboBox*>("BandsPerOctave")->setCurrentIndex(0);
  EXPECT_LT(bands->rowCount(), thirdOctaveRows / 2);

  metrics->findChild<QPushButton*>("CopyButton")->click();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains("SM, straight-line fit")) << copied.toStdString();
  EXPECT_TRUE(copied.contains("Centre Hz\tLo Hz")) << copied.toStdString();
}

TEST_F(WindowTest, FieldMetricsClosesOnEscapeFromWhereverTheFocusIs) {
  Open(WriteFile("tilt.txt", TiltText()));
  for (const char* focus : {"FieldMetricsTable", "BandTable", "BandsPerOctave", "CopyButton"}) {
    // Triggered in each round because the Escape of the round before closed the window.
    window->findChild<QAction*>("MI_FieldMetrics")->trigger();
    FieldMetricsWindow* metrics = window->FieldMetrics();
    ASSERT_TRUE(metrics->isVisible()) << focus;
    // The main window's own check would pass for its transient child.
    metrics->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == metrics; })) << focus;
    auto* widget = metrics->findChild<QWidget*>(focus);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Escape);
    EXPECT_FALSE(metrics->isVisible()) << focus;
  }
  EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTest, FieldMetricsOpensBesideTheMainWindowAndOnItsScreen) {
  const QRect area = window->screen()->availableGeometry();
  window->findChild<QAction*>("MI_FieldMetrics")->trigger();
  FieldMetricsWindow* metrics = window->FieldMetrics();
  // Reads the frame anew at each call, so it stays right after the window has moved; the frame
  // includes the title bar and borders.
  const auto onScreen = [&] { return area.contains(metrics->frameGeometry()); };
  EXPECT_TRUE(onScreen()) << area.width() << "x" << area.height();

  // Small enough windows on a side with room: beside it, no overlap, tops level.
  window->setMinimumSize(0, 0);
  // Without this a minimum size could override the small sizes set below, and the windows might
  // not fit side by side.
  metrics->setMinimumSize(0, 0);
  const int w = area.width() / 4;
  struct Case {
    const char* name;
    int mainLeft;
    bool right;  // where the metrics window goes
  };
  // QRect::right() is one less than left plus width, hence the + 1. On an area 1920 wide from 0, w
  // is 480 and the second case starts at 1430, 10 pixels from the right edge.
  for (const Case& c : {Case{"main at the left", area.left() + 10, true},
                        Case{"main at the right", area.right() + 1 - w - 10, false}}) {
    window->setGeometry(c.mainLeft, area.top() + 40, w, area.height() / 2);
    metrics->resize(w, area.height() / 3);
    metrics->PlaceBeside(*window);
    const QRect main = window->frameGeometry(), beside = metrics->frameGeometry();
    EXPECT_FALSE(main.intersects(beside)) << c.name;
    EXPECT_EQ(beside.left() > main.right(), c.right) << c.name;
    EXPECT_EQ(beside.top(), main.top()) << c.name;
    EXPECT_TRUE(onScreen()) << c.name;
  }
  // No room on either side: still wholly on the screen.
  window->setGeometry(area.left() + area.width() / 4, area.top() + area.height() / 2, area.width() / 2,
                      area.height() / 2 - 10);
  // A quarter of the width is free on each side but half is needed, so overlap is accepted here.
  // Level tops would not fit either: on a height of 1080, 540 + 720 runs past the bottom, so the
  // window has to move up.
  metrics->resize(area.width() / 2, area.height() * 2 / 3);
  metrics->PlaceBeside(*window);
  EXPECT_TRUE(onScreen());
}

}  // namespace
}  // namespace kelvaran::testing
