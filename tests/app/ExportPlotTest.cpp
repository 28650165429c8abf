// Export Plot and Copy Plot: the file is the plot the window shows, the
// dialog remembers its choices, and failures leave files alone.

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QTimer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <cmath>

#include "AppFixture.h"
#include "plot/MeasurementPlot.h"
#include "app/PaintBox.h"
#include "plot/qt/PlotExport.h"

namespace kelvaran::testing {
namespace {

// Frequencies run evenly on a log scale from 20 Hz to 20 kHz: with count 300, k = 0 gives 20 *
// 1000^0 = 20 and k = 299 gives 20 * 1000^1 = 20000. The 1.0 makes the division a floating-point
// one; integer division would give 0 for k below the last. count must be at least 2, since 1 would
// make the exponent 0 / 0.
std::vector<double> LogFreqs(int count) {
  std::vector<double> f;
  for (int k = 0; k < count; ++k) f.push_back(20.0 * std::pow(1000.0, k / (count - 1.0)));
  return f;
}

class ExportPlotTest : public WindowTest {
 protected:
  // A failed ASSERT here ends this helper, not the test that called it, so a test may still run on
  // after a bad open.
  void OpenMeasurement() {
    Open(WriteFile("left speaker.txt", MeasurementText(LogFreqs(300))));
    ASSERT_EQ(State().Status, StatusOk);
  }
  PaintBox* Plot() { return window->findChild<PaintBox*>("PB_FR"); }
  // QImage equality also compares the pixel format, so the window grab, the file and the clipboard
  // image are brought to RGB32 before they are compared.
  QImage Grab() { return Plot()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(ExportPlotTest, ExportPlotComesRightBelowSaveAndOnThePlotsMenu) {
  QStringList names;
  for (QAction* a : window->findChild<QMenu*>("MH_File")->actions()) names << a->objectName();
  // indexOf gives -1 for a missing name. Without this check a lost MI_Save would make the next
  // line expect index 0 instead of reporting the loss.
  ASSERT_GE(names.indexOf("MI_Save"), 0);
  EXPECT_EQ(names.indexOf("MI_ExportPlot"), names.indexOf("MI_Save") + 1);
  EXPECT_EQ(VisibleText(window->findChild<QAction*>("MI_ExportPlot")), "Export Plot...");
  QStringList popup;
  for (QAction* a : window->findChild<QMenu*>("PM_Plot")->actions()) popup << a->text();
  EXPECT_EQ(popup, (QStringList{"Export Plot...", "Copy Plot"}));
}

// The default export size is the plot's size at the window's starting size.
TEST_F(ExportPlotTest, DefaultSizeIsThePlotAtTheStartingClientSize) {
  window->SetClientSize(864, 612);
  // The layout follows the new size through posted events, so they must run before the plot's size
  // is read.
  QApplication::processEvents();
  ASSERT_EQ(window->ClientArea()->size(), QSize(864, 612));
  EXPECT_EQ(Plot()->size(), QSize(DefaultPlotWidth, DefaultPlotHeight));
  EXPECT_EQ(Plot()->font(), PlotFont());
}

TEST_F(ExportPlotTest, PngIsPixelIdenticalToTheWindowAndCopyGivesTheSame) {
  OpenMeasurement();
  const QString target = dir.filePath("plot.png");
  // The fixture's dialog hands out queued answers, so the path must be queued before the command
  // asks for it.
  answers.push_back(target);
  window->MI_ExportPlotClick();
  ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
  const QImage grabbed = Grab();
  EXPECT_EQ(QImage(target).convertToFormat(QImage::Format_RGB32), grabbed);
  window->PMI_CopyPlotClick();
  EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), grabbed);
}

TEST_F(ExportPlotTest, DialogProposesTheNameAndRemembersFolderFormatAndTitle) {
  OpenMeasurement();
  ASSERT_TRUE(QDir(dir.path()).mkdir("plots"));
  const QString svg = dir.filePath("plots/mine.svg");
  // Replaces the fixture's dialog after the open, whose request is already requests[0]. The first
  // export makes the count 2 and gets the SVG path; the second makes it 3 and is cancelled, so its
  // request is recorded but no file is written.
  window->FileDialog = [&](QWidget*, const FileDialogRequest& request) -> std::optional<QString> {
    requests.push_back(request);
    if (requests.size() > 2) return std::nullopt;
    // Ticks the option through the caller's pointer, as a user would; the title group looked for
    // in the SVG below depends on it.
    if (request.Checked) *request.Checked = true;
    return svg;
  };
  window->MI_ExportPlotClick();
  ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
  window->MI_ExportPlotClick();
  ASSERT_EQ(requests.size(), 3u);  // the open, then two exports
  const FileDialogRequest& first = requests[1];
  EXPECT_EQ(first.Directory, dir.path());
  EXPECT_EQ(first.FileName, "left speaker.png");
  EXPECT_EQ(first.Filter, "PNG image (*.png);;SVG drawing (*.svg)");
  EXPECT_TRUE(first.Save);
  EXPECT_FALSE(first.CheckBox.isEmpty());
  // The second request starts from the choices of the first: the folder plots and the SVG format.
  // The proposed name still comes from the measurement, not from mine.svg.
  const FileDialogRequest& second = requests[2];
  EXPECT_EQ(second.Directory, dir.filePath("plots"));
  EXPECT_EQ(second.FileName, "left speaker.svg");
  EXPECT_EQ(second.DefaultSuffix, "svg");
  const std::string written = ReadBytes(svg);
  EXPECT_NE(written.find("<g id=\"title\">"), std::string::npos);
  EXPECT_NE(written.find(">left speaker.txt   40 - 10000 Hz</text>"), std::string::npos);
}

// The real dialog: the check box is there, starts as asked and reports its
// state; a name typed without a suffix gets the format's.
TEST_F(ExportPlotTest, RealDialogCarriesTheCheckBoxAndTheSuffix) {
  TF_MAD fresh;  // its FileDialog is the real one
  bool title = false;
  FileDialogRequest request;
  request.Title = "Export Plot";
  request.Directory = dir.path();
  request.FileName = "plot.svg";
  request.Filter = "PNG image (*.png);;SVG drawing (*.svg)";
  request.Save = true;
  request.DefaultSuffix = "svg";
  request.CheckBox = "Title line";
  request.Checked = &title;
  bool sawCheckBox = false;
  // Queued before the dialog is opened because that call does not return until the dialog closes;
  // the timer then fires inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (auto* box = dialog->findChild<QCheckBox*>("CB_Option")) {
      // The initial state must be read before the next line ticks the box, or the check that it
      // starts unticked would fail.
      sawCheckBox = !box->isChecked() && box->text() == "Title line";
      box->setChecked(true);
    }
    dialog->selectFile("chosen");
    // accept is a protected slot of QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  const std::optional<QString> chosen = fresh.FileDialog(&fresh, request);
  EXPECT_TRUE(sawCheckBox);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir.filePath("chosen.svg"));
  EXPECT_TRUE(title);
}

TEST_F(ExportPlotTest, AFailedExportShowsWhyAndKeepsTheOldFile) {
  OpenMeasurement();
  const QString old = WriteFile("old.png", "old bytes");
  // The first target treats the file old.png as a folder, so it cannot be created; the second has
  // a suffix that is neither format. The errors are checked in this order.
  for (const QString& target : {dir.filePath("old.png/x.png"), dir.filePath("plot.gif")}) {
    answers.push_back(target);
    window->MI_ExportPlotClick();
  }
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[0].startsWith("Cannot create file")) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].endsWith(".")) << errors[0].toStdString();
  EXPECT_TRUE(errors[1].contains("should end in .png or .svg.")) << errors[1].toStdString();
  EXPECT_EQ(ReadBytes(old), "old bytes");
  EXPECT_FALSE(QFile::exists(dir.filePath("plot.gif")));
}

TEST_F(ExportPlotTest, NothingToPlotDoesNothing) {
  // Text put on the clipboard beforehand shows whether Copy Plot wrote anything, even an empty
  // image.
  QApplication::clipboard()->setText("kept");
  window->MI_ExportPlotClick();
  window->PMI_CopyPlotClick();
  EXPECT_TRUE(requests.empty());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

}  // namespace
}  // namespace kelvaran::testing
