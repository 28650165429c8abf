/*
 * Checks the Field Metrics window and its menu entry, using a synthetic measurement whose slope is
 * known beforehand. The main test is one chain: it opens the window with no file loaded, then
 * opens the tilt file, raises the low limit and changes the band setting, reading the same two
 * tables after the steps. Row counts are compared with the count taken at the default limits, so
 * the order of the steps matters.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

#include "AppFixture.h"
#include "app/FieldMetricsWindow.h"

namespace kelvaran::testing {
namespace {

// 10 Hz .. 20 kHz, 24 points per octave, falling 1 dB per octave.
std::string TiltText() {
  std::string text = "* Measurement data measured by REW V5.20.13\n* Freq(Hz) SPL(dB) Phase(degrees)\n";
  char line[96];
  // k runs to 264, giving 265 points from 10 Hz to 10 * 2^11 = 20480 Hz. The level drops by log2(f
  // / 10): at k = 24 the line is 20 Hz and 89 dB, at the end 79 dB.
  for (int k = 0; k <= 24 * 11; ++k) {
    const double f = 10.0 * std::pow(2.0, k / 24.0);
    std::snprintf(line, sizeof line, "%.9g\t%.9g\t0\n", f, 90.0 - std::log2(f / 10.0));
    text += line;
  }
  return text;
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
  EXPECT_EQ(figures->item(1, 1), nullptr);  // nothing open: no figures

  Open(WriteFile("tilt.txt", TiltText()));
  ASSERT_EQ(State().Status, StatusOk);
  EXPECT_EQ(figures->item(1, 1)->text(), "1");   // SM of a straight tilt
  EXPECT_EQ(figures->item(2, 1)->text(), "-1");  // dB per octave
  auto* bands = metrics->findChild<QTableWidget*>("BandTable");
  const int thirdOctaveRows = bands->rowCount();
  EXPECT_GT(thirdOctaveRows, 20);  // 40 Hz .. 10 kHz in thirds of an octave

  // A narrower window from the list: fewer bands.
  List("LB_Measurement")->SelectLine(State().FirstDataLine + 24 * 7);  // 1280 Hz
  // The low limit moves from 40 to 1280 Hz while the high one stays at 10000, leaving about 3 of
  // the 8 octaves.
  window->PMI_SetLowFreqLimitClick();
  EXPECT_LT(bands->rowCount(), thirdOctaveRows);

  metrics->findChild<QComboBox*>("BandsPerOctave")->setCurrentIndex(0);
  EXPECT_LT(bands->rowCount(), thirdOctaveRows / 2);

  metrics->findChild<QPushButton*>("CopyButton")->click();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains("SM, straight-line fit")) << copied.toStdString();
  EXPECT_TRUE(copied.contains("Centre Hz\tLo Hz")) << copied.toStdString();
}

}  // namespace
}  // namespace kelvaran::testing
