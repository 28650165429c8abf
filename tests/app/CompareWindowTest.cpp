// The comparison window driven headless: files from the dialog and a drop,
// sorting, the common window, aligned levels, exports, and reloading.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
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
#include "batch/MeasurementCurve.h"
#include "app/CompareTableModel.h"
#include "app/CompareWindow.h"
#include "formats/FormatWriter.h"
#include "samplegen/RewExportText.h"

namespace kelvaran::testing {
namespace {

// Four decimals of frequency, three of level, the phase as "0.0".
RewTextOptions ExportText() {
  RewTextOptions text;
  text.Freq = {std::chars_format::fixed, 4};
  text.Phase = RewNumber{std::chars_format::fixed, 1};
  return text;
}

// The search resumes one character after each hit, so overlapping matches count as well: "aaa"
// holds "aa" twice.
int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A REW export of n points from 20 Hz, a third of an octave apart
// (20 Hz .. 20 kHz in 31), at `level` dB with a ripple of +-1 dB.
std::string Export(int n, double level) {
  std::vector<RewRow> rows;
  // The ripple runs -1, 0, +1 and repeats, so a span of whole cycles averages to exactly `level`.
  // The window of 40 to 10000 Hz holds i = 3 to 26, which is 24 points or eight cycles; that is
  // why the tests can expect a mean cell of "80" for level 80.
  for (int i = 0; i < n; ++i) rows.push_back({20.0 * std::pow(2.0, i / 3.0), level + (i % 3) - 1.0});
  return RewExportText(rows, ExportText());
}

// Keeps the event loop running until done() or ten seconds are up.
bool WaitFor(const std::function<bool()>& done) {
  // qWait runs the event loop between checks, which lets the window take in finished loads and
  // file changes while the test waits. The condition is asked once more at the end, so a false
  // return means that it did not hold after the last wait either.
  for (int i = 0; i < 1000 && !done(); ++i) QTest::qWait(10);
  return done();
}

// Holds a comparison window whose dialogs and boxes are replaced by lambdas on the members below.
// A test sets `chosen`, `saveAs` or `yes` before it triggers a command, then reads `errors`,
// `questions` and `saveRequests` to see what the window asked for. The records pile up over a
// test, so one that counts them in stages clears them in between.
class CompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    window = std::make_unique<CompareWindow>();
    // The paths are handed over once and `chosen` is left empty, so a second click without a new
    // choice acts as a cancelled dialog.
    window->OpenFilesDialog = [this](QWidget*, const FileDialogRequest&) { return std::exchange(chosen, {}); };
    // Unlike `chosen`, `saveAs` is not used up: each save gets the same path until the test
    // changes it, and nullopt stands for a cancelled dialog.
    window->FileDialog = [this](QWidget*, const FileDialogRequest& request) -> std::optional<QString> {
      saveRequests.push_back(request);
      return saveAs;
    };
    window->ErrorBox = [this](QWidget*, const QString& text) { errors.push_back(text); };
    window->YesNoQuestion = [this](QWidget*, const QString& text) {
      questions.push_back(text);
      return yes;
    };
    window->resize(900, 600);
    window->show();
  }

  // Truncating lets a test rewrite a file under the same name. The QFile closes on return, so the
  // bytes are on disk before the caller uses the path. The open is checked with EXPECT because
  // ASSERT can't be used in a function that returns a value.
  QString Write(const QString& name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  // Loading goes on after the click returns, so this waits until the window is no longer busy;
  // rows read earlier could be incomplete. The ASSERT leaves just this helper on a timeout, and
  // the test that called it carries on.
  void Add(const QStringList& paths) {
    chosen = paths;
    window->AddFilesClick();
    ASSERT_TRUE(WaitFor([this] { return !window->Busy(); }));
  }

  // The cell as the view shows it, sorted.
  QString Cell(int row, int column) const { return window->Table()->model()->index(row, column).data().toString(); }
  // Reads the rows from top to bottom in the view's current order, so the result checks the
  // sorting as well as the cell texts.
  QStringList Column(int column) const {
    QStringList cells;
    for (int r = 0; r < window->RowCount(); ++r) cells << Cell(r, column);
    return cells;
  }

  // Builds the expected CSV from the files themselves, with the report library's own analysis and
  // writer, and takes nothing from the window. The rows follow the order of `paths`, so a caller
  // that has sorted the table must pass the paths in the sorted order.
  std::string ReportToolCsv(const QStringList& paths, int low, int high,
                            const std::optional<TargetChoice>& target = std::nullopt) const {
    ReportOptions options;
    options.windows = {WindowRequest{WindowRule::Band, low, high}};
    options.lenient = true;
    options.target = target;
    FormatSettings settings;
    // The writer is told separately that there is a target: the analysis options alone supply the
    // figures, while this setting belongs to the format. Both have to agree with the window for
    // the texts to match.
    settings.target = target.has_value();
    auto writer = MakeFormatWriter(OutputFormat::Csv, settings);
    std::string text = writer->Begin();
    for (const QString& path : paths) text += writer->File(AnalyseFile(QFile::encodeName(path).toStdString(), options));
    return text + writer->End();
  }

  // This holds while no target is set. A target puts its columns in front of the figures, and the
  // mean then moves right by TargetColumnCount().
  static constexpr int MeanColumn = CompareTableModel::FirstFigureColumn;

  QTemporaryDir dir;
  std::unique_ptr<CompareWindow> window;
  QStringList chosen;
  std::optional<QString> saveAs;
  std::vector<FileDialogRequest> saveRequests;
  std::vector<QString> errors;
  std::vector<QString> questions;
  bool yes = false;  // the answer to every question
};

// A compared file is read, analysed and described once; another window or
// target is computed from the analysis it holds, and every format writes
// the one report.
TEST(ComparedFile, IsAnalysedAndDescribedOnceWhateverTheWindowAndTheFormat) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.txt");
  {
    // The inner block closes the file, and so flushes it, before LoadComparedFile reads it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(Export(31, 80.0)));
  }
  int analyses = 0, descriptions = 0;
  ReportSteps steps;
  // The two steps are wrapped, not faked: each counts its call and passes on to the real function,
  // so the file goes through the usual analysis while the test sees how often each step ran.
  steps.analyse = [&](const std::string& p, std::string_view bytes, const ReportOptions& options) {
    ++analyses;
    return AnalyseForReport(p, bytes, options);
  };
  steps.describe = [&](std::shared_ptr<const Analysis> a, const ReportOptions& options) {
    ++descriptions;
    return DescribeAnalysis(std::move(a), options);
  };
  TargetChoice target{MakeTarget(Target::Kind::Flat, "flat"), TargetAlignment{}, std::nullopt};
  ComparedFile file = LoadComparedFile(QFile::encodeName(path).toStdString(), 100, 5000, nullptr, steps);
  // The file was loaded for 100 to 5000 Hz. Moving to 200 to 2000 Hz, and then adding a target,
  // has to work from the analysis that `file` holds; reading the file again would raise the
  // counters checked at the end. The new window holds ten of the points, from 201.6 to 1612.7 Hz.
  ApplyWindow(file, 200, 2000);
  ApplyWindow(file, 200, 2000, &target, true);
  ASSERT_NE(WindowBand(file), nullptr);
  EXPECT_EQ(WindowBand(file)->lowHz, 200);
  // Without this check the counts below could pass although the target had been ignored.
  ASSERT_TRUE(WindowBand(file)->target && WindowBand(file)->target->deviation);
  for (const OutputFormat format : {OutputFormat::Text, OutputFormat::Csv, OutputFormat::Json, OutputFormat::Markdown}) {
    const auto writer = MakeFormatWriter(format, FormatSettings{});
    EXPECT_NE(writer->File(file.Report), "");
  }
  EXPECT_EQ(analyses, 1);
  EXPECT_EQ(descriptions, 1);
}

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
  // Both events are sent straight to the window, the enter event first as in a real drag, so the
  // test needs no pointer. `mime` is on the stack and must outlive the two calls, since the events
  // only point to it.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  ASSERT_TRUE(WaitFor([this] { return !window->Busy(); }));
  EXPECT_EQ(window->RowCount(), 3);  // a.txt once
  EXPECT_EQ(Column(CompareTableModel::NameColumn), (QStringList{"a.txt", "broken.txt", "b.txt"}));
  ASSERT_EQ(window->Plot().Curves.size(), 2u);
  // A row without data has no curve, so curve numbers and row numbers differ: b.txt is row 2 but
  // curve 1, because broken.txt lies between the two.
  EXPECT_EQ(window->Plot().Curves[1].Name, "b.txt");
  EXPECT_TRUE(window->Plot().Legend);
}

TEST_F(CompareTest, ColumnsSortByValueWithEmptyCellsLast) {
  // As text, "100.5" < "80" < "9.5"; by value the other way round.
  Add({Write("loud.txt", Export(31, 100.5)), Write("bad.txt", "x\n"), Write("quiet.txt", Export(31, 9.5)),
       Write("mid.txt", Export(31, 80.0))});
  window->Table()->sortByColumn(MeanColumn, Qt::AscendingOrder);
  EXPECT_EQ(Column(MeanColumn), (QStringList{"9.5", "80", "100.5", ""}));
  // bad.txt has no mean. Simply reversing the ascending order would bring its empty cell to the
  // top, so the expected list pins it to the bottom in this direction too.
  window->Table()->sortByColumn(MeanColumn, Qt::DescendingOrder);
  EXPECT_EQ(Column(MeanColumn), (QStringList{"100.5", "80", "9.5", ""}));
  window->Table()->sortByColumn(CompareTableModel::NameColumn, Qt::AscendingOrder);
  EXPECT_EQ(Column(CompareTableModel::NameColumn), (QStringList{"bad.txt", "loud.txt", "mid.txt", "quiet.txt"}));
}

// The table shows the view's order, and the sort keeps to its figure as the
// target's columns come and go; the copied text lists the rows as shown.
TEST_F(CompareTest, TheSortStaysWithItsFigureAsTheTargetsColumnsComeAndGo) {
  Add({Write("loud.txt", Export(31, 100.5)), Write("bad.txt", "x\n"), Write("quiet.txt", Export(31, 9.5)),
       Write("mid.txt", Export(31, 80.0))});
  // The means are 9.5, 80 and 100.5 dB, with the file that has none at the end. This order differs
  // from the order added and from the order by name, so a lost or misplaced sort shows up in the
  // checks below.
  const QStringList byMean = {"quiet.txt", "mid.txt", "loud.txt", "bad.txt"};
  window->Table()->sortByColumn(MeanColumn, Qt::AscendingOrder);
  EXPECT_EQ(Column(CompareTableModel::NameColumn), byMean);
  TargetChoice target;
  target.target = LoadTarget("flat", Interpolation::LogFrequency);
  // The first pass sets the target and the second takes it away, with the table sorted by the mean
  // throughout. The target's columns come before the mean, so the sorted column's number has to
  // move by their count and back again, while the rows stay where they are.
  for (const std::optional<TargetChoice>& choice : {std::optional<TargetChoice>(target), std::optional<TargetChoice>()}) {
    window->SetTarget(choice);
    const int mean = MeanColumn + (choice ? CompareTableModel::TargetColumnCount() : 0);
    EXPECT_EQ(window->Table()->horizontalHeader()->sortIndicatorSection(), mean);
    EXPECT_EQ(window->View().SortColumn(), mean);
    EXPECT_EQ(Column(CompareTableModel::NameColumn), byMean);
    const QStringList lines = window->TableText().split('\n', Qt::SkipEmptyParts);
    // Five lines are the header and four rows; SkipEmptyParts drops the empty piece after the last
    // line break.
    ASSERT_EQ(lines.size(), 5);
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(lines[r + 1].startsWith(byMean[r] + '\t')) << lines[r + 1].toStdString();
  }
  // Sorted by a target's figure, the target gone: the table and the view agree.
  window->SetTarget(target);
  // Here the sorted column itself disappears with the target. No figure is left to carry the sort,
  // so the header must show no sort section (-1) and the rows return to the order in which they
  // were added.
  window->Table()->sortByColumn(CompareTableModel::FirstTargetColumn, Qt::DescendingOrder);
  window->SetTarget(std::nullopt);
  EXPECT_EQ(window->Table()->horizontalHeader()->sortIndicatorSection(), -1);
  const QStringList shown = Column(CompareTableModel::NameColumn);
  EXPECT_EQ(shown, (QStringList{"loud.txt", "bad.txt", "quiet.txt", "mid.txt"}));  // the order added
  // The first line is the header; without it the copied rows can be compared one to one with the
  // names shown.
  const QStringList copied = window->TableText().split('\n', Qt::SkipEmptyParts).mid(1);
  ASSERT_EQ(copied.size(), shown.size());
  for (int r = 0; r < shown.size(); ++r) EXPECT_TRUE(copied[r].startsWith(shown[r] + '\t')) << shown.join(' ').toStdString();
  window->Table()->sortByColumn(MeanColumn, Qt::AscendingOrder);
  // A file read later goes to its place.
  Add({Write("mid2.txt", Export(31, 50.0))});
  EXPECT_EQ(Column(CompareTableModel::NameColumn), (QStringList{"quiet.txt", "mid2.txt", "mid.txt", "loud.txt", "bad.txt"}));
  EXPECT_TRUE(window->TableText().split('\n')[2].startsWith("mid2.txt\t"));
}

TEST_F(CompareTest, TheCommonWindowTakesExactlyThePointsInsideItForEveryRow) {
  Add({Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(25, 70.0))});
  // 20 * 2^(k/3): 40 Hz (k = 3) and 320 Hz (k = 12) are points, both ends inside.
  auto* low = window->findChild<QSpinBox*>("LowSpin");
  auto* high = window->findChild<QSpinBox*>("HighSpin");
  low->setValue(40);
  high->setValue(320);
  // Points k = 3 to 12 make ten, which is enough for figures; the nine left after the next change
  // are not. Both files start at 20 Hz with the same spacing, so they give the same cell despite
  // their different lengths.
  EXPECT_EQ(Column(CompareTableModel::WindowColumn), (QStringList{"40 \u2013 320 Hz (10)", "40 \u2013 320 Hz (10)"}));
  high->setValue(319);  // 320 Hz falls out: too few points
  for (const QString& cell : Column(CompareTableModel::WindowColumn))
    EXPECT_TRUE(cell.contains("holds 9 points")) << cell.toStdString();
  EXPECT_TRUE(Column(MeanColumn).join("").isEmpty());
  // The band on the plot follows the window even when no row has enough points in it for figures.
  ASSERT_TRUE(window->Plot().StatsBand);
  EXPECT_EQ(window->Plot().StatsBand->High, 319.0);
  window->SetWindow(40, 10000);
  EXPECT_EQ(high->value(), 10000);
  // The cell names the first and last points used, not the limits asked for. The last one below
  // 10000 Hz is k = 26, at 20 * 2^(26/3) = 8127.5 Hz, and k = 3 to 26 makes 24 points.
  EXPECT_EQ(Cell(0, CompareTableModel::WindowColumn), "40 \u2013 8127.5 Hz (24)");
}

TEST_F(CompareTest, AlignLevelsShiftsTheCurvesNotTheFigures) {
  Add({Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(31, 60.0))});
  const QString table = window->TableText();
  // Copied before the box is ticked, so the later curves can be compared with the levels as
  // measured. `aligned` below is a reference, but nothing changes the plot after it is taken.
  const PlotInput plain = window->Plot();
  window->findChild<QCheckBox*>("AlignLevels")->setChecked(true);
  const PlotInput& aligned = window->Plot();
  ASSERT_EQ(aligned.Curves.size(), 2u);
  // Point 5 lies 1 dB above its file's level, 81 and 61 dB here. Each curve is shifted by its own
  // mean, so both end up at 1 dB. These values are exact in a double, which is why EXPECT_EQ will
  // do.
  EXPECT_EQ(aligned.Curves[0].Points.Spl[5], plain.Curves[0].Points.Spl[5] - 80.0);
  EXPECT_EQ(aligned.Curves[1].Points.Spl[5], plain.Curves[1].Points.Spl[5] - 60.0);
  EXPECT_EQ(window->TableText(), table);
}

TEST_F(CompareTest, ExportsMatchTheReportToolAndTheView) {
  const QStringList paths = {Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(31, 90.0)),
                             Write("c.txt", "nothing\n")};
  Add(paths);
  window->SetWindow(100, 5000);
  EXPECT_EQ(window->CsvText(), ReportToolCsv(paths, 100, 5000));
  window->Table()->sortByColumn(MeanColumn, Qt::DescendingOrder);  // the view's order
  // With b.txt at 90 dB, a.txt at 80 dB and c.txt without figures, the descending order is b, a,
  // c. The CSV must list the rows as the view does and not as they were added.
  EXPECT_EQ(window->CsvText(), ReportToolCsv({paths[1], paths[0], paths[2]}, 100, 5000));

  saveAs = dir.filePath("out.csv");
  window->SaveCsvClick();
  QFile csv(*saveAs);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(csv.readAll().toStdString(), window->CsvText());

  const QStringList lines = window->TableText().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0].split('\t').size(), CompareTableModel::ColumnCount());
  // The copied table follows the same sort, so the louder b.txt comes right after the header, with
  // its 31 points.
  EXPECT_TRUE(lines[1].startsWith("b.txt\t31\t"));

  saveAs = dir.filePath("plot.png");
  window->ExportPlotClick();
  const QImage image(*saveAs);
  ASSERT_FALSE(image.isNull());
  // The image takes its size from the plot widget, so what is saved has the proportions seen in
  // the window.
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
  // This is the one failing export of the test: the folder doesn't exist, so the error has to be
  // reported. The earlier exports must have added none.
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CompareTest, RealExportsGiveTheReportToolsRows) {
  const QDir samples(KELVARAN_SHARED_SAMPLES);
  // Sorting by name fixes the order of the rows, which has to be the same in the window and in the
  // expected CSV.
  const QStringList names = samples.entryList({"*.txt"}, QDir::Files, QDir::Name);
  if (names.isEmpty()) GTEST_SKIP() << "no sample exports beside the clone";
  QStringList paths;
  for (const QString& name : names) paths << samples.absoluteFilePath(name);
  Add(paths);
  EXPECT_EQ(window->CsvText(), ReportToolCsv(paths, 40, 10000));
  // A second window checks that the figures computed again from the loaded files still equal those
  // of a fresh analysis by the report library.
  window->SetWindow(200, 2000);
  EXPECT_EQ(window->CsvText(), ReportToolCsv(paths, 200, 2000));
  EXPECT_TRUE(errors.empty());
}

TEST_F(CompareTest, RemoveButtonAndDeleteKeyTakeRowsOut) {
  Add({Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(31, 70.0)), Write("c.txt", Export(31, 60.0))});
  window->Table()->selectRow(1);
  // `yes` is false here, so a question would keep the row. That the row goes shows that removing
  // one of several asks nothing.
  QTest::keyClick(window->Table(), Qt::Key_Delete);
  EXPECT_EQ(Column(CompareTableModel::NameColumn), (QStringList{"a.txt", "c.txt"}));
  window->Table()->selectRow(0);
  window->findChild<QPushButton*>("RemoveButton")->click();
  EXPECT_EQ(Column(CompareTableModel::NameColumn), (QStringList{"c.txt"}));
  ASSERT_EQ(window->Plot().Curves.size(), 1u);
  EXPECT_EQ(window->Plot().Curves[0].Name, "c.txt");
}

TEST_F(CompareTest, RemovingSeveralRowsOrTheLastAsksFirst) {
  // Each case lists its files as a.txt, b.txt and so on, selects the rows in `picked`, presses
  // Delete, and compares the question asked and the names left. With a null question the answer
  // plays no part.
  struct Case {
    const char* name;
    int rows;                 // files listed
    std::vector<int> picked;  // rows selected
    const char* question;     // none: removed without one
    bool yes;
    QStringList left;
  };
  const std::vector<Case> cases = {
      {"one of several", 3, {1}, nullptr, false, {"a.txt", "c.txt"}},
      {"two of three, No", 3, {0, 2}, "Remove the 2 selected measurements from the comparison?", false,
       {"a.txt", "b.txt", "c.txt"}},
      {"two of three, Yes", 3, {0, 2}, "Remove the 2 selected measurements from the comparison?", true, {"b.txt"}},
      {"all, No", 3, {0, 1, 2}, "Remove all 3 measurements from the comparison?", false, {"a.txt", "b.txt", "c.txt"}},
      {"all, Yes", 3, {0, 1, 2}, "Remove all 3 measurements from the comparison?", true, {}},
      {"the last one, No", 1, {0}, "Remove the last measurement, a.txt, from the comparison?", false, {"a.txt"}},
  };
  for (const Case& c : cases) {
    // Run by hand to give each case an empty window; assigning it destroys the one before. The
    // folder stays the same, so the files are simply written again, and the recorded questions
    // stay too, which is why they are cleared before the key press.
    SetUp();  // a new window
    QStringList paths;
    for (int i = 0; i < c.rows; ++i) paths << Write(QString(QChar('a' + i)) + ".txt", Export(31, 80.0 - i));
    Add(paths);
    for (int r : c.picked)
      window->Table()->selectionModel()->select(window->Table()->model()->index(r, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    questions.clear();
    yes = c.yes;
    QTest::keyClick(window->Table(), Qt::Key_Delete);
    EXPECT_EQ(questions, c.question ? std::vector<QString>{c.question} : std::vector<QString>{}) << c.name;
    EXPECT_EQ(Column(CompareTableModel::NameColumn), c.left) << c.name;
    // The plot has to follow the table: a row that was kept keeps its curve, and a removed one
    // loses it.
    EXPECT_EQ(static_cast<int>(window->Plot().Curves.size()), c.left.size()) << c.name;
  }
  // The Remove button asks the same.
  window->Table()->selectAll();
  questions.clear();
  window->findChild<QPushButton*>("RemoveButton")->click();
  // The last case was answered No, so a.txt is still listed and selected, and removing the last
  // measurement asks even when it is done with the button.
  EXPECT_EQ(questions.size(), 1u);
}

TEST_F(CompareTest, CtrlACtrlCCopiesTheSelectedRowsWithTheHeader) {
  Add({Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(31, 70.0)), Write("c.txt", Export(31, 60.0))});
  window->activateWindow();
  // Key events for shortcuts depend on the active window and the focused widget, so both are
  // settled before the first sequence is sent.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTableView* table = window->Table();
  table->setFocus();
  QTest::keySequence(table, QKeySequence::SelectAll);
  // Cleared so that the text checked next can have come from this copy alone.
  QApplication::clipboard()->clear();
  QTest::keySequence(table, QKeySequence::Copy);
  const QString all = QApplication::clipboard()->text();
  EXPECT_EQ(all, window->TableText());
  const QStringList lines = all.split('\n');
  ASSERT_EQ(lines.size(), 5);  // header, three rows, and the end of the last line
  EXPECT_TRUE(lines[0].startsWith("Name\tPoints\tWindow\t")) << lines[0].toStdString();
  EXPECT_TRUE(lines[2].startsWith("b.txt\t31\t")) << lines[2].toStdString();
  EXPECT_EQ(lines[1].count('\t'), lines[0].count('\t'));

  // Sorted by the mean, lowest first: the rows as the view shows them.
  table->sortByColumn(MeanColumn, Qt::AscendingOrder);
  table->clearSelection();
  // Rows 0 and 2 in the sorted view are c.txt at 60 dB and a.txt at 80 dB, with b.txt left out
  // between them. The Select flag adds to the selection, where selectRow would replace it.
  table->selectionModel()->select(table->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  table->selectionModel()->select(table->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTest::keySequence(table, QKeySequence::Copy);
  const QStringList picked = QApplication::clipboard()->text().split('\n');
  // Four pieces: the header, two rows, and the empty end after the last line break.
  ASSERT_EQ(picked.size(), 4);
  EXPECT_EQ(picked[0], lines[0]);
  EXPECT_EQ(picked[1], lines[3]);  // c.txt
  EXPECT_EQ(picked[2], lines[1]);  // a.txt

  // Nothing selected: the clipboard keeps what it had.
  table->clearSelection();
  QApplication::clipboard()->setText("kept");
  QTest::keySequence(table, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST_F(CompareTest, AFileRewrittenOnDiskReloadsByItself) {
  const QString path = Write("live.txt", Export(20, 80.0));
  Add({path});
  ASSERT_EQ(Cell(0, CompareTableModel::PointsColumn), "20");
  // Written over in place.
  Write("live.txt", Export(25, 80.0));
  // The wait covers the notice of the change as well as the reload. Waiting just for the window
  // not to be busy could end before the change had been noticed at all.
  EXPECT_TRUE(WaitFor([this] { return Cell(0, CompareTableModel::PointsColumn) == "25" && !window->Busy(); }));
  // Replaced by a rename, which drops the file's own watch.
  QSaveFile save(path);
  // QSaveFile writes to a temporary file and renames it over the old one on commit. The path then
  // names a different file, so a watch on the old one sees no later writes.
  ASSERT_TRUE(save.open(QIODevice::WriteOnly));
  save.write(QByteArray::fromStdString(Export(28, 80.0)));
  ASSERT_TRUE(save.commit());
  EXPECT_TRUE(WaitFor([this] { return Cell(0, CompareTableModel::PointsColumn) == "28" && !window->Busy(); }));
  // And once more, to see the watch came back.
  Write("live.txt", Export(30, 80.0));
  EXPECT_TRUE(WaitFor([this] { return Cell(0, CompareTableModel::PointsColumn) == "30" && !window->Busy(); }));
  // Checks that the plot was reloaded with the table and that the file still has a single, current
  // curve.
  EXPECT_EQ(window->Plot().Curves.at(0).Points.Freq.size(), 30u);
}

TEST_F(CompareTest, FiftyFilesLoadTogether) {
  QStringList paths;
  for (int i = 0; i < 50; ++i) paths << Write(QString("m%1.txt").arg(i, 2, 10, QChar('0')), Export(31, 60.0 + i));
  Add(paths);
  EXPECT_EQ(window->RowCount(), 50);
  EXPECT_EQ(window->Plot().Curves.size(), 50u);
  // The last file has i = 49 and so a level of 60 + 49 = 109 dB. Finding it in row 49 shows that
  // the rows keep the order in which they were added, however the loads finish.
  EXPECT_EQ(Cell(49, MeanColumn), "109");
  window->grab();  // paints, legend and all
}

// n points a third of an octave apart from 20 Hz, tilted by `slope` dB per
// octave through `level` at 1 kHz, with the same ripple as Export.
std::string Tilted(int n, double level, double slope) {
  std::vector<RewRow> rows;
  for (int i = 0; i < n; ++i) {
    const double f = 20.0 * std::pow(2.0, i / 3.0);
    // At 1000 Hz the logarithm is 0 and the level is `level`; each octave above adds `slope` once.
    // With a slope of -1, for example, 2000 Hz lies 1 dB lower, before the ripple.
    rows.push_back({f, level + slope * std::log2(f / 1000.0) + (i % 3) - 1.0});
  }
  return RewExportText(rows, ExportText());
}

TEST_F(CompareTest, ATargetAddsItsColumnsWhichSortByRmsErrorAsTheReportToolFigures) {
  const QStringList paths = {Write("flat.txt", Tilted(31, 80.0, 0.0)), Write("minus1.txt", Tilted(31, 70.0, -1.0)),
                             Write("minus3.txt", Tilted(31, 90.0, -3.0)), Write("bad.txt", "x\n")};
  Add(paths);
  const int plainColumns = window->Table()->model()->columnCount();
  EXPECT_EQ(plainColumns, CompareTableModel::ColumnCount());
  TargetChoice target;
  target.target = LoadTarget("tilt:-1", Interpolation::LogFrequency);
  window->SetTarget(target);
  const int rms = CompareTableModel::FirstTargetColumn;
  ASSERT_EQ(window->Table()->model()->columnCount(), plainColumns + CompareTableModel::TargetColumnCount());
  EXPECT_EQ(window->Table()->model()->headerData(rms, Qt::Horizontal).toString(), "Target RMS error (dB)");
  window->Table()->sortByColumn(rms, Qt::AscendingOrder);
  // Against a target of -1 dB per octave, minus1.txt is off by just its ripple, flat.txt by a
  // further 1 dB per octave and minus3.txt by 2 dB per octave, which gives this order. bad.txt has
  // no error figure and goes last.
  EXPECT_EQ(Column(CompareTableModel::NameColumn), (QStringList{"minus1.txt", "flat.txt", "minus3.txt", "bad.txt"}));
  EXPECT_EQ(Cell(3, rms), "");
  // The figures and the CSV are kelvaran-report --target's.
  window->Table()->sortByColumn(-1, Qt::AscendingOrder);
  EXPECT_EQ(window->CsvText(), ReportToolCsv(paths, 40, 10000, target));
  window->SetWindow(100, 5000);  // they follow the window
  EXPECT_EQ(window->CsvText(), ReportToolCsv(paths, 100, 5000, target));
  // A file added now is compared too.
  const QString late = Write("late.txt", Tilted(31, 60.0, -1.0));
  Add({late});
  // Row 4 is the fifth file. Its figure shows that the target is kept and applied to files loaded
  // after it was set.
  EXPECT_FALSE(Cell(4, rms).isEmpty());

  window->SetTarget(std::nullopt);
  EXPECT_EQ(window->Table()->model()->columnCount(), plainColumns);
  EXPECT_EQ(window->CsvText(), ReportToolCsv(paths + QStringList{late}, 100, 5000));
}

TEST_F(CompareTest, SelectionAndSmoothingChangeThePlotNotTheTable) {
  Add({Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(31, 70.0)), Write("c.txt", Export(31, 60.0))});
  const QString table = window->TableText();
  const PlotInput plain = window->Plot();
  EXPECT_EQ(plain.LevelCaption, "dB SPL");
  window->Table()->selectRow(0);
  ASSERT_EQ(window->Plot().Curves.size(), 3u);
  // The selected curve is moved to the end of the list, because curves painted later cover earlier
  // ones. A curve's index therefore changes with the selection, so it is found here by its place
  // at the back and checked by name.
  EXPECT_EQ(window->Plot().Curves.back().Name, "a.txt");  // on top
  EXPECT_TRUE(window->Plot().Curves.back().Highlighted);
  EXPECT_FALSE(window->Plot().Curves.front().Highlighted);
  window->SetSmoothing(ParseSmoothing("1/3"));
  EXPECT_EQ(window->Plot().Note, "Smoothing: 1/3 octave, power average");
  EXPECT_NE(window->Plot().Curves[0].Points.Spl[10], plain.Curves[0].Points.Spl[10]);
  window->SetSmoothing(std::nullopt);
  EXPECT_FALSE(window->Plot().Note);
  EXPECT_EQ(window->TableText(), table);
}

TEST_F(CompareTest, AverageSelectedWritesAnExportThatReopensWithTheSamePoints) {
  const QStringList paths = {Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(31, 70.0)),
                             Write("c.txt", Export(31, 10.0))};
  Add(paths);
  std::vector<QString> opened;
  window->OpenMeasurement = [&](const QString& path) { opened.push_back(path); };
  // The dialog hook below captures this by reference, so changing `request` later changes what the
  // next click receives.
  std::optional<AverageRequest> request = AverageRequest{AverageMethod::Db, {}, {}, {}};
  window->AverageDialog = [&](QWidget*, int, int) { return request; };
  auto* button = window->findChild<QPushButton*>("AverageButton");

  window->Table()->selectRow(0);  // one row is no average
  saveAs = dir.filePath("avg.txt");
  button->click();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains("two or more"));
  // `saveAs` was already set, so a file would have appeared here if the refusal had come after the
  // save dialog.
  EXPECT_FALSE(QFile::exists(*saveAs));

  // Added to row 0, which is still selected, making two rows. c.txt stays out; at 10 dB it would
  // pull the average far down if it were included.
  window->Table()->selectionModel()->select(window->Table()->model()->index(1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
  button->click();
  // The count is still one, from the refused click above, so this click added no error.
  ASSERT_EQ(errors.size(), 1u) << errors.back().toStdString();
  ASSERT_EQ(opened, (std::vector<QString>{*saveAs}));
  EXPECT_EQ(saveRequests.back().FileName, "average.txt");
  const CurveReading reread = ReadMeasurementCurve(QFile::encodeName(*saveAs).toStdString(), false, '.');
  ASSERT_TRUE(reread.curve) << reread.error;
  const CurveReading a = ReadMeasurementCurve(QFile::encodeName(paths[0]).toStdString(), false, '.');
  ASSERT_EQ(reread.curve->Freq.size(), 31u);
  for (std::size_t i = 0; i < 31; ++i) {
    EXPECT_NEAR(reread.curve->Freq[i], a.curve->Freq[i], 1e-6);
    // Both files have the same ripple, so the mean of their dB values is a.txt minus 5 dB at every
    // point. A power average would give about 77.4 dB for 80 and 70, or minus 2.6, which the
    // tolerance of half a unit in the third decimal rules out.
    EXPECT_NEAR(reread.curve->Spl[i], a.curve->Spl[i] - 5.0, 5e-4);  // the mean of 80 and 70 dB, ripple kept
  }
  // Written by the report tool's writer: its header names the inputs and the method.
  const std::string bytes = [&] {
    QFile f(*saveAs);
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
  }();
  EXPECT_NE(bytes.find("* Method: " + AverageMethodName(AverageMethod::Db)), std::string::npos);
  EXPECT_NE(bytes.find("b.txt"), std::string::npos);
  EXPECT_EQ(bytes.find("c.txt"), std::string::npos);

  request.reset();  // cancelled: nothing more written or opened
  button->click();
  EXPECT_EQ(opened.size(), 1u);
}

// Points out of order were averaged as if they rose, and the export saved.
TEST_F(CompareTest, AverageSelectedRefusesAFileWhosePointsDoNotRise) {
  // Export(31, 70.0) with points 11 and 12 swapped.
  std::string swapped = "* Measurement data measured by REW V5.20.13\n* Freq(Hz) SPL(dB) Phase(degrees)\n";
  for (int i = 0; i < 31; ++i) {
    // Swaps k = 10 and 11 and leaves the rest alone. Point 11, counted from one, is then 253.98 Hz
    // and point 12 is 201.587 Hz, so point 12 is the first that does not rise and the one the
    // message names.
    const int k = i == 10 ? 11 : i == 11 ? 10 : i;
    char line[96];
    std::snprintf(line, sizeof line, "%.4f\t%.3f\t0.0\n", 20.0 * std::pow(2.0, k / 3.0), 70.0 + (k % 3) - 1.0);
    swapped += line;
  }
  const QStringList paths = {Write("a.txt", Export(31, 80.0)), Write("b.txt", swapped)};
  Add(paths);
  window->AverageDialog = [](QWidget*, int, int) { return std::optional<AverageRequest>(AverageRequest{}); };
  saveAs = dir.filePath("avg.txt");
  window->Table()->selectAll();
  window->findChild<QPushButton*>("AverageButton")->click();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Cannot average: " + QDir::toNativeSeparators(paths[1]) +
                           ": the frequencies do not rise at point 12 (201.587 Hz).");
  // The order is checked before a file name is asked for, so the user doesn't choose a name for
  // nothing.
  EXPECT_TRUE(saveRequests.empty());
  EXPECT_FALSE(QFile::exists(*saveAs));
}

// The average replaced a compared file, and any other after Qt's question,
// which never said the file was read-only.
TEST_F(CompareTest, WritersNeverReplaceAComparedFileAndAskSavesQuestionBeforeAnother) {
  const QStringList paths = {Write("a.txt", Export(31, 80.0)), Write("b.txt", Export(31, 70.0))};
  Add(paths);
  std::vector<QString> opened;
  window->OpenMeasurement = [&](const QString& path) { opened.push_back(path); };
  window->AverageDialog = [](QWidget*, int, int) { return std::optional<AverageRequest>(AverageRequest{}); };
  window->Table()->selectAll();
  const std::string a = Export(31, 80.0);
  // The link has another name but leads to a.txt. Comparing path texts would miss it, and writing
  // through it would replace a compared file.
  const QString link = dir.filePath("a-link.txt");
  ASSERT_TRUE(QFile::link(paths[0], link));
  const std::function<void()> writers[] = {[this] { window->AverageSelectedClick(); },
                                           [this] { window->SaveCsvClick(); },
                                           [this] { window->ExportPlotClick(); }};
  for (const QString& compared : {paths[0], link}) {
    for (const auto& write : writers) {
      saveAs = compared;
      errors.clear();
      write();
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_TRUE(errors[0].startsWith("\"" + compared + "\" is being compared, and is left as it is. Choose another "
                                       "file for the "))
          << errors[0].toStdString();
    }
  }
  // A compared file is refused outright; offering to replace it would be wrong even if the user
  // agreed.
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(opened.empty());
  // Six writes were attempted, three on the path and three on the link, and the file must still
  // hold its first bytes.
  QFile kept(paths[0]);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll().toStdString(), a);

  errors.clear();
  const struct {
    QString target;
    bool readOnly;
    std::function<void()> write;
    QString question;
  } cases[] = {
      {dir.filePath("avg.txt"), true, [this] { window->AverageSelectedClick(); },
       "\"" + dir.filePath("avg.txt") + "\" is read-only. Saving replaces it with the average, and it stays "
       "read-only. Replace it anyway?"},
      {dir.filePath("table.csv"), false, [this] { window->SaveCsvClick(); },
       "\"" + dir.filePath("table.csv") + "\" already exists. Saving replaces it with the comparison table. "
       "Replace it?"},
      {dir.filePath("plot.svg"), false, [this] { window->ExportPlotClick(); },
       "\"" + dir.filePath("plot.svg") + "\" already exists. Exporting replaces it with the plot. Replace it?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    // Write takes a name relative to the folder, hence fileName(). The old contents go in before
    // the permissions are cut, since a read-only file can't be opened for writing.
    Write(QFileInfo(c.target).fileName(), "old");
    if (c.readOnly) {
      ASSERT_TRUE(QFile::setPermissions(c.target, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    }
    saveAs = c.target;
    // No comes first because it must leave "old" in place for the second pass; after Yes the old
    // contents are gone. The question has to be the same both times.
    for (const bool answer : {false, true}) {
      yes = answer;
      questions.clear();
      c.write();
      EXPECT_EQ(questions, std::vector<QString>{c.question});
      QFile f(c.target);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll() == "old", !answer);
    }
    EXPECT_EQ(bool(QFileInfo(c.target).permissions() & QFileDevice::WriteOwner), !c.readOnly) << "kept as it was";
  }
  EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
  // One entry: the average is opened after the Yes and not after the No, and the CSV and plot
  // exports open nothing.
  EXPECT_EQ(opened, std::vector<QString>{dir.filePath("avg.txt")});

  // A name the export refuses is not asked about first: only the refusal shows.
  saveAs = Write("plot.jpg", "old");
  // With Yes as the answer, a question asked by mistake would not stop the export, and it would
  // still be recorded.
  yes = true;
  questions.clear();
  window->ExportPlotClick();
  EXPECT_TRUE(questions.empty()) << questions.front().toStdString();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].indexOf(".jpg"), -1) << errors[0].toStdString();
}

// An empty folder left the choice to Qt, which opened wherever any dialog
// of the run was last: the plot export's folder.
TEST_F(CompareTest, AddFilesOpensInTheFolderItLastAddedFromAlsoInTheNextRun) {
  // An earlier test may have stored a folder, which would replace the home folder expected from
  // the first click.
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
  // A second window stands in for the next run: it shares no members with the first, so the folder
  // can reach it only through what was stored.
  CompareWindow next;
  record(next);
  next.AddFilesClick();
  // The second entry is still the home folder, because the first dialog returned no files and so
  // left nothing to remember. The third is the folder of the file added by the second click.
  EXPECT_EQ(folders, (std::vector<QString>{QDir::homePath(), QDir::homePath(), dir.filePath("takes")}));
}

}  // namespace
}  // namespace kelvaran::testing
