// The main window's desktop habits: dropped files, Open Recent, the plot's
// hover readout, tooltips for cut lines and a manual no browser opens.

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include "AppFixture.h"
#include "app/CompareWindow.h"
#include "app/LineListModel.h"
#include "measure/read/NumberText.h"

namespace kelvaran::testing {
namespace {

std::vector<double> Freqs(int n) {
  std::vector<double> f;
  for (int i = 0; i < n; ++i) f.push_back(20.0 * std::pow(1.1, i));
  return f;
}

class DesktopTest : public WindowTest {
 protected:
  void SetUp() override {
    QSettings("Kelvaran", "Kelvaran").clear();
    WindowTest::SetUp();
  }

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

  QStringList FileMenuNames() {
    QStringList names;
    for (QAction* a : window->findChild<QMenu*>("MH_File")->actions())
      names << (a->menu() ? a->menu()->objectName() : a->objectName());
    return names;
  }
};

TEST_F(DesktopTest, OneDroppedFileOpensSeveralGoToTheComparison) {
  const QString a = WriteFile("a.txt", MeasurementText(Freqs(60)));
  const QString b = WriteFile("b.txt", MeasurementText(Freqs(50)));
  Drop({a});
  EXPECT_EQ(State().PointCount, 60);
  EXPECT_EQ(window->Comparison(), nullptr);
  Drop({a, b});
  EXPECT_EQ(State().PointCount, 60);  // the open measurement stays
  ASSERT_NE(window->Comparison(), nullptr);
  EXPECT_TRUE(window->Comparison()->isVisible());
  EXPECT_EQ(window->Comparison()->windowTitle(), "Compare Measurements");
  EXPECT_EQ(window->Comparison()->RowCount(), 2);
  EXPECT_TRUE(errors.empty());
}

TEST_F(DesktopTest, FileMenuHasCompareAndOpenRecentInPlace) {
  EXPECT_EQ(FileMenuNames(),
            (QStringList{"MI_Open", "MI_Save", "MI_ExportPlot", "MI_CompareMeasurements", "MI_OpenDirectivitySet",
                         "MH_OpenRecent", "N1", "MI_Exit"}));
  auto* compare = window->findChild<QAction*>("MI_CompareMeasurements");
  EXPECT_EQ(compare->text(), "Compare Measurements...");
  compare->trigger();
  ASSERT_NE(window->Comparison(), nullptr);
  EXPECT_EQ(window->Comparison()->RowCount(), 0);
}

TEST_F(DesktopTest, OpenRecentKeepsTheLastEightNewestFirst) {
  auto* recent = window->findChild<QMenu*>("MH_OpenRecent");
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->actions().size(), 1);  // "No recent files"
  EXPECT_FALSE(recent->actions().front()->isEnabled());
  QStringList paths;
  for (int i = 0; i < 9; ++i) {
    paths << WriteFile(QString("m%1.txt").arg(i), MeasurementText(Freqs(20 + i)));
    Open(paths.back());
  }
  Open(WriteFile("broken.txt", ""));  // opens, gives no report: still listed
  const QStringList expected = QStringList{dir.filePath("broken.txt")} + QStringList{paths.rbegin(), paths.rend() - 2};
  EXPECT_EQ(TF_MAD::RecentFiles(), expected);
  EXPECT_EQ(QSettings("Kelvaran", "Kelvaran").value("RecentFiles").toStringList(), expected);

  emit recent->aboutToShow();
  auto* third = window->findChild<QAction*>("MI_Recent2");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->text(), "&3 m7.txt");
  third->trigger();
  EXPECT_EQ(State().PointCount, 27);
  EXPECT_EQ(TF_MAD::RecentFiles().front(), paths[7]);

  // A file gone since leaves the list; the open says why.
  QFile::remove(paths[8]);
  window->OpenRecentFile(paths[8]);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(TF_MAD::RecentFiles().contains(paths[8]));
  window->findChild<QAction*>("MI_ClearRecent")->trigger();
  EXPECT_TRUE(TF_MAD::RecentFiles().isEmpty());
}

TEST_F(DesktopTest, HoveringThePlotReadsFrequencyLevelAndTheNearestPoint) {
  auto* plot = window->findChild<QWidget*>("PB_FR");
  EXPECT_TRUE(window->PlotToolTipAt(QPoint(10, 10)).isEmpty());  // nothing open
  Open(WriteFile("m.txt", MeasurementText(Freqs(60))));
  const QImage before = plot->grab().toImage();
  const QString tip = window->PlotToolTipAt(QPoint(0, plot->height() / 2));
  const QStringList lines = tip.split('\n');
  ASSERT_EQ(lines.size(), 3) << tip.toStdString();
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
  model.SetFitCheck([](const QString& s) { return s.size() < 10; });
  const QString cut = model.index(0, 0).data(Qt::ToolTipRole).toString();
  EXPECT_LT(cut.size(), static_cast<qsizetype>(LineListModel::MaxToolTipChars) + 100);
  EXPECT_TRUE(cut.contains(QChar(0x2026)));
  EXPECT_FALSE(model.index(1, 0).data(Qt::ToolTipRole).isValid());  // fits, and no hint
}

TEST_F(DesktopTest, AManualNoBrowserOpensGivesAnErrorNamingWhatWasTried) {
  const QString path = TF_MAD::ManualPath();
  const bool made = !QFileInfo::exists(path);
  if (made) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  openUrlAnswer = false;
  window->MI_ViewManualClick();
  if (made) QDir(QFileInfo(path).absolutePath()).removeRecursively();
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains(QUrl::fromLocalFile(path).toString())) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains("default program for web pages"));
  EXPECT_TRUE(errors[0].endsWith('.'));
}

}  // namespace
}  // namespace kelvaran::testing
