// The comparison window driven headless: files from the dialog and a drop,
// sorting, the common window, aligned levels, exports, and reloading.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSaveFile>
#include <QSpinBox>
#include <QTableView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <functional>
#include <memory>

#include "batch/FileAnalysis.h"
#include "app/CompareTableModel.h"
#include "app/CompareWindow.h"
#include "formats/FormatWriter.h"

namespace kelvaran::testing {
namespace {

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A REW export of n points from 20 Hz, a third of an octave apart
// (20 Hz .. 20 kHz in 31), at `level` dB with a ripple of +-1 dB.
std::string Export(int n, double level) {
  std::string text = "* Measurement data measured by REW V5.20.13\n* Freq(Hz) SPL(dB) Phase(degrees)\n";
  for (int i = 0; i < n; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "%.4f\t%.3f\t0.0\n", 20.0 * std::pow(2.0, i / 3.0), level + (i % 3) - 1.0);
    text += line;
  }
  return text;
}

// Keeps the event loop running until done() or ten seconds are up.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000 && !done(); ++i) QTest::qWait(10);
  return done();
}

class CompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    window = std::make_unique<CompareWindow>();
    window->OpenFilesDialog = [this](QWidget*, const FileDialogRequest&) { return std::exchange(chosen, {}); };
    window->SaveDialog = [this](QWidget*, const FileDialogRequest& request) -> std::optional<QString> {
      saveRequests.push_back(request);
      return saveAs;
    };
    window->ErrorBox = [this](QWidget*, const QString& text) { errors.push_back(text); };
    window->resize(900, 600);
    window->show();
  }

  QString Write(const QString& name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  void Add(const QStringList& paths) {
    chosen = paths;
    window->AddFilesClick();
    ASSERT_TRUE(WaitFor([this] { return !window->Busy(); }));
  }

  // The cell as the view shows it, sorted.
  QString Cell(int row, int column) const { return window->Table()->model()->index(row, column).data().toString(); }
  QStringList Column(int column) const {
    QStringList cells;
    for (int r = 0; r < window->RowCount(); ++r) cells << Cell(r, column);
    return cells;
  }

  std::string ReportToolCsv(const QStringList& paths, int low, int high) const {
    ReportOptions options;
    options.format = OutputFormat::Csv;
    options.windows = {WindowRequest{WindowRule::Band, low, high}};
    options.lenient = true;
    auto writer = MakeFormatWriter(OutputFormat::Csv, {});
    std::string text = writer->Begin();
    for (const QString& path : paths) text += writer->File(AnalyseFile(QFile::encodeName(path).toStdString(), options));
    return text + writer->End();
  }

  static constexpr int MeanColumn = CompareTableModel::FirstFigureColumn;

  QTemporaryDir dir;
  std::unique_ptr<CompareWindow> window;
  QStringList chosen;
  std::optional<QString> saveAs;
  std::vector<FileDialogRequest> saveRequests;
  std::vector<QString> errors;
};

TEST_F(CompareTest, FilesComeFromTheDialogAndFromADropAndFailuresStayInTheirRow) {
  Add({Write("a.txt", Export(31, 80.0)), Write("broken.txt", "no numbers here\n")});
  ASSERT_EQ(window->RowCount(), 2);
  EXPECT_EQ(Cell(0, CompareTableModel::NameColumn), "a.txt");
  EXPECT_EQ(Cell(0, CompareTableModel::PointsColumn), "31");
  EXPECT_EQ(Cell(0, MeanColumn), "80");
  EXPECT_EQ(Cell(1, CompareTableModel::NameColumn), "broken.txt");
  EXPECT_TRUE(Cell(1, CompareTableModel::PointsColumn).isEmpty() || Cell(1, CompareTableModel::PointsColumn) == "0");
  EXPECT_FALSE(Cell(1, CompareTableModel::WindowColumn).isEmpty());  // its error
  EXPECT_TRUE(Cell(1, MeanColumn).isEmpty());
  EXPECT_TRUE(errors.empty());  // never a box per file
  EXPECT_EQ(window->Plot().Curves.size(), 1u);

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(Write("b.txt", Export(31, 70.0))), QUrl::fromLocalFile(dir.filePath("a.txt"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  ASSERT_TRUE(WaitFor([this] { return !window->Busy(); }));
  EXPECT_EQ(window->RowCount(), 3);  // a.txt once
  EXPECT_EQ(Column(CompareTableModel::NameColumn), (QStringList{"a.txt", "broken.txt", "b.txt"}));
  ASSERT_EQ(window->Plot().Curves.size(), 2u);
  EXPECT_EQ(window->Plot().Curves[1].Name, "b.txt");
  EXPECT_TRUE(window->Plot().Legend);
}

TEST_F(CompareTest, ColumnsSortByValueWithEmptyCellsLast) {
  // As text, "100.5" < "80" < "9.5"; by value the other way round.
  Add({Write("loud.txt", Export(31, 100.5)), Write("bad.txt", "x\n"), Write("quiet.txt", Export(31, 9.5)),
       Write("mid.txt", Export(31, 80.0))});
  window->Table()->sortByColumn(MeanColumn, Qt::AscendingOrder);
  EXPECT_EQ(Column(MeanColumn), (QStringList{"9.5", "80", "100.5", ""}));
  window->Table()->sortByColumn(MeanColumn, Qt::DescendingOrder);
  EXPECT_EQ(Column(MeanColumn), (QStringList{"100.5", "80", "9.5", ""}));
  window->Table()->sortByColumn(CompareTableModel::NameColumn, Qt::AscendingOrder);
  EXPECT_EQ(Column(CompareTableModel::NameColumn), (QStringList{"bad.txt", "loud.txt", "mid.txt", "quiet.txt"}));
}

TEST_F(CompareTest, TheCommonWindowTakesExactlyThePointsInsideItForEveryRow) {
  Add({Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(25, 70.0))});
  // 20 * 2^(k/3): 40 Hz (k = 3) and 320 Hz (k = 12) are points, both ends inside.
  auto* low = window->findChild<QSpinBox*>("LowSpin");
  auto* high = window->findChild<QSpinBox*>("HighSpin");
  low->setValue(40);
  high->setValue(320);
  EXPECT_EQ(Column(CompareTableModel::WindowColumn), (QStringList{"40 \u2013 320 Hz (10)", "40 \u2013 320 Hz (10)"}));
  high->setValue(319);  // 320 Hz falls out: too few points
  for (const QString& cell : Column(CompareTableModel::WindowColumn))
    EXPECT_TRUE(cell.contains("holds 9 points")) << cell.toStdString();
  EXPECT_TRUE(Column(MeanColumn).join("").isEmpty());
  ASSERT_TRUE(window->Plot().StatsBand);
  EXPECT_EQ(window->Plot().StatsBand->High, 319.0);
  window->SetWindow(40, 10000);
  EXPECT_EQ(high->value(), 10000);
  EXPECT_EQ(Cell(0, CompareTableModel::WindowColumn), "40 \u2013 8127.5 Hz (24)");
}

TEST_F(CompareTest, AlignLevelsShiftsTheCurvesNotTheFigures) {
  Add({Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(31, 60.0))});
  const QString table = window->TableText();
  const PlotInput plain = window->Plot();
  window->findChild<QCheckBox*>("AlignLevels")->setChecked(true);
  const PlotInput& aligned = window->Plot();
  ASSERT_EQ(aligned.Curves.size(), 2u);
  EXPECT_EQ(aligned.Curves[0].Points[5].Level, plain.Curves[0].Points[5].Level - 80.0);
  EXPECT_EQ(aligned.Curves[1].Points[5].Level, plain.Curves[1].Points[5].Level - 60.0);
  EXPECT_EQ(window->TableText(), table);
}

TEST_F(CompareTest, ExportsMatchTheReportToolAndTheView) {
  const QStringList paths = {Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(31, 90.0)),
                             Write("c.txt", "nothing\n")};
  Add(paths);
  window->SetWindow(100, 5000);
  EXPECT_EQ(window->CsvText(), ReportToolCsv(paths, 100, 5000));
  window->Table()->sortByColumn(MeanColumn, Qt::DescendingOrder);  // the view's order
  EXPECT_EQ(window->CsvText(), ReportToolCsv({paths[1], paths[0], paths[2]}, 100, 5000));

  saveAs = dir.filePath("out.csv");
  window->SaveCsvClick();
  QFile csv(*saveAs);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(csv.readAll().toStdString(), window->CsvText());

  const QStringList lines = window->TableText().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0].split('\t').size(), CompareTableModel::ColumnCount());
  EXPECT_TRUE(lines[1].startsWith("b.txt\t31\t"));

  saveAs = dir.filePath("plot.png");
  window->ExportPlotClick();
  const QImage image(*saveAs);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), window->findChild<QWidget*>("ComparePlot")->size());
  saveAs = dir.filePath("plot.svg");  // every curve as a vector path, with the legend
  window->ExportPlotClick();
  QFile svgFile(*saveAs);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  const std::string svg = svgFile.readAll().toStdString();
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("b.txt"), std::string::npos);
  EXPECT_GE(CountOf(svg, "<polyline"), 3 * 3);
  saveAs = dir.filePath("no-such-folder/plot.png");
  window->ExportPlotClick();
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CompareTest, RealExportsGiveTheReportToolsRows) {
  const QDir samples(KELVARAN_SHARED_SAMPLES);
  const QStringList names = samples.entryList({"*.txt"}, QDir::Files, QDir::Name);
  if (names.isEmpty()) GTEST_SKIP() << "no sample exports beside the clone";
  QStringList paths;
  for (const QString& name : names) paths << samples.absoluteFilePath(name);
  Add(paths);
  EXPECT_EQ(window->CsvText(), ReportToolCsv(paths, 40, 10000));
  window->SetWindow(200, 2000);
  EXPECT_EQ(window->CsvText(), ReportToolCsv(paths, 200, 2000));
  EXPECT_TRUE(errors.empty());
}

TEST_F(CompareTest, RemoveButtonAndDeleteKeyTakeRowsOut) {
  Add({Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(31, 70.0)), Write("c.txt", Export(31, 60.0))});
  window->Table()->selectRow(1);
  QTest::keyClick(window->Table(), Qt::Key_Delete);
  EXPECT_EQ(Column(CompareTableModel::NameColumn), (QStringList{"a.txt", "c.txt"}));
  window->Table()->selectRow(0);
  window->findChild<QPushButton*>("RemoveButton")->click();
  EXPECT_EQ(Column(CompareTableModel::NameColumn), (QStringList{"c.txt"}));
  ASSERT_EQ(window->Plot().Curves.size(), 1u);
  EXPECT_EQ(window->Plot().Curves[0].Name, "c.txt");
}

TEST_F(CompareTest, AFileRewrittenOnDiskReloadsByItself) {
  const QString path = Write("live.txt", Export(20, 80.0));
  Add({path});
  ASSERT_EQ(Cell(0, CompareTableModel::PointsColumn), "20");
  // Written over in place.
  Write("live.txt", Export(25, 80.0));
  EXPECT_TRUE(WaitFor([this] { return Cell(0, CompareTableModel::PointsColumn) == "25" && !window->Busy(); }));
  // Replaced by a rename, which drops the file's own watch.
  QSaveFile save(path);
  ASSERT_TRUE(save.open(QIODevice::WriteOnly));
  save.write(QByteArray::fromStdString(Export(28, 80.0)));
  ASSERT_TRUE(save.commit());
  EXPECT_TRUE(WaitFor([this] { return Cell(0, CompareTableModel::PointsColumn) == "28" && !window->Busy(); }));
  // And once more, to see the watch came back.
  Write("live.txt", Export(30, 80.0));
  EXPECT_TRUE(WaitFor([this] { return Cell(0, CompareTableModel::PointsColumn) == "30" && !window->Busy(); }));
  EXPECT_EQ(window->Plot().Curves.at(0).Points.size(), 30u);
}

TEST_F(CompareTest, FiftyFilesLoadTogether) {
  QStringList paths;
  for (int i = 0; i < 50; ++i) paths << Write(QString("m%1.txt").arg(i, 2, 10, QChar('0')), Export(31, 60.0 + i));
  Add(paths);
  EXPECT_EQ(window->RowCount(), 50);
  EXPECT_EQ(window->Plot().Curves.size(), 50u);
  EXPECT_EQ(Cell(49, MeanColumn), "109");
  window->grab();  // paints, legend and all
}

// An empty folder left the choice to Qt, which opened wherever any dialog
// of the run was last: the plot export's folder.
TEST_F(CompareTest, AddFilesOpensInTheFolderItLastAddedFromAlsoInTheNextRun) {
  QSettings("Kelvaran", "Kelvaran").remove("CompareAddFolder");
  std::vector<QString> folders;
  const auto record = [&](CompareWindow& w) {
    w.OpenFilesDialog = [&](QWidget*, const FileDialogRequest& r) {
      folders.push_back(r.Directory);
      return std::exchange(chosen, {});
    };
  };
  record(*window);
  window->AddFilesClick();  // nothing added yet
  ASSERT_TRUE(QDir(dir.path()).mkdir("takes"));
  chosen = {Write("takes/a.txt", Export(31, 80))};
  window->AddFilesClick();
  ASSERT_TRUE(WaitFor([this] { return !window->Busy(); }));
  CompareWindow next;
  record(next);
  next.AddFilesClick();
  EXPECT_EQ(folders, (std::vector<QString>{QDir::homePath(), QDir::homePath(), dir.filePath("takes")}));
}

}  // namespace
}  // namespace kelvaran::testing
