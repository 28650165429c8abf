// View > Target... and View > Smoothing in the main window: where they sit,
// what they add to the plot and the stats list, and what they leave alone
// (the report, Copy, Save and today's plot).

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSpinBox>
#include <cmath>
#include <functional>

#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "AppFixture.h"
#include "app/CompareTableModel.h"
#include "app/CompareWindow.h"
#include "app/FieldMetricsWindow.h"
#include "app/TargetDialog.h"
#include "batch/WindowTarget.h"

namespace kelvaran::testing {
namespace {

// Points spaced evenly on a log scale from 20 Hz to 20 kHz. With 200 points each lies about 3.5 %
// above the one before, and index 100 is about 644 Hz. The cast keeps the division from being done
// in integers, and count must be at least 2.
std::vector<double> LogFreqs(int count) {
  std::vector<double> f;
  for (int i = 0; i < count; ++i) f.push_back(20.0 * std::pow(1000.0, static_cast<double>(i) / (count - 1)));
  return f;
}

// Draws the plot off screen at one fixed size, so that two images are equal exactly when the same
// plot was drawn. A new QImage starts with undefined pixels: the comparison relies on PB_FRPaint
// covering the whole area.
QImage PlotImage(TF_MAD& window) {
  QImage image(844, 244, QImage::Format_RGB32);
  QPainter painter(&image);
  window.PB_FRPaint(painter, image.width(), image.height());
  return image;
}

// std::to_string writes six decimals, so a slope of -1 is loaded, and later shown, as
// tilt:-1.000000. The alignment stays at the default of TargetChoice.
TargetChoice Tilt(double slope) {
  TargetChoice choice;
  choice.target = LoadTarget("tilt:" + std::to_string(slope), Interpolation::LogFrequency);
  return choice;
}

class ViewChoicesTest : public WindowTest {
 protected:
  // What Copy and Save hand out for the open file.
  std::pair<std::string, std::string> CopyAndSave(const QString& path) {
    window->MI_CopyClick();
    const std::string copied = QApplication::clipboard()->text().toStdString();
    // Each call saves under a new name, saved-0.txt, then saved-1.txt, so no save lands on the
    // file of an earlier one and both can be compared.
    const QString saved = dir.filePath("saved-" + QString::number(saves++) + ".txt");
    answers.push_back(saved);
    window->MI_SaveClick();
    (void)path;
    return {copied, ReadBytes(saved)};
  }
  // The stats list as the user sees it, taken from the list's model. It can hold more than the
  // session's StatsLines, which are the report alone: the target block is added for display.
  QStringList Shown() {
    QStringList lines;
    const QAbstractItemModel* stats = List("LB_Stats")->model();
    for (int r = 0; r < stats->rowCount(); ++r) lines << stats->index(r, 0).data().toString();
    return lines;
  }
  int saves = 0;
};

TEST_F(ViewChoicesTest, TargetAndSmoothingSitInTheViewMenuBetweenEditAndHelp) {
  QStringList menus;
  for (QAction* a : window->menuBar()->actions()) menus << a->menu()->objectName();
  EXPECT_EQ(menus, (QStringList{"MH_File", "MH_Edit", "MH_View", "MH_Help"}));
  auto* view = window->findChild<QMenu*>("MH_View");
  QStringList items;
  for (QAction* a : view->actions()) items << VisibleText(a);
  EXPECT_EQ(items, (QStringList{"Field Metrics...", "Target...", "Smoothing"}));
  // An asterisk marks each checked item. Two are expected, because the menu holds two separate
  // choices, the width of the smoothing and the kind of average; the separators between them are
  // left out.
  QStringList smoothing;
  for (QAction* a : window->findChild<QMenu*>("MH_Smoothing")->actions())
    if (!a->isSeparator()) smoothing << a->text() + (a->isChecked() ? "*" : "");
  EXPECT_EQ(smoothing, (QStringList{"None (as Measured)*", "1/1 Octave", "1/2 Octave", "1/3 Octave", "1/6 Octave",
                                    "1/12 Octave", "1/24 Octave", "1/48 Octave", "Variable", "Psychoacoustic", "ERB",
                                    "Power Average*", "Amplitude Average", "dB Average"}));
}

// The window has no refresh of its own to call: whatever changes the
// session or the view reaches the lists, the title, the plot, the field
// metrics and the comparison through the view's notice.
TEST_F(ViewChoicesTest, ACommandGivenToTheSessionAloneReachesEveryPartOfTheWindow) {
  // Both extra windows are opened before there is a file, the comparison with an empty list, so
  // whatever they show later must have reached them as a change and not when they were created.
  window->MI_FieldMetricsClick();
  window->OpenInComparison({});
  ASSERT_NE(window->Comparison(), nullptr);
  const QString metricsBefore = window->FieldMetrics()->Text();

  const QString path = WriteFile("m.txt", MeasurementText(LogFreqs(200)));
  // The session is called directly, past the menu handlers, so nothing but the notice can bring
  // the window up to date.
  ASSERT_FALSE(window->Session().Open(QFile::encodeName(path).toStdString()).Error);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf16(u"m.txt \u2013 Kelvaran"));
  EXPECT_EQ(List("LB_Measurement")->model()->rowCount(), static_cast<int>(window->Session().MeasurementLines().size()));
  EXPECT_EQ(Shown().value(0).toStdString(), window->Session().StatsLines().front());
  EXPECT_NE(window->FieldMetrics()->Text(), metricsBefore);
  EXPECT_FALSE(window->CurrentPlot().Curves.empty());
  const QImage opened = PlotImage(*window);

  // value(0) is an empty string when no line matches. If the line vanished from the list, both
  // sides would be empty and the check for a difference would fail, as it should.
  const QString rms = Shown().filter("Absolute Deviation").value(0);
  ASSERT_FALSE(window->Session().SetLimits(200, 2000).Error);
  EXPECT_NE(Shown().filter("Absolute Deviation").value(0), rms);
  EXPECT_NE(PlotImage(*window), opened);
  // Read again here, so that the next change of limits is measured against the text for 200 to
  // 2000 Hz and not against the one before the file was opened.
  const QString metricsOpened = window->FieldMetrics()->Text();
  ASSERT_FALSE(window->Session().SetLimits(100, 5000).Error);
  EXPECT_NE(window->FieldMetrics()->Text(), metricsOpened);

  window->SetTarget(Tilt(-1));
  window->SetDisplaySmoothing(ParseSmoothing("1/6"));
  // The note must exist before it is read. It shows that the comparison took over the window's
  // smoothing.
  ASSERT_TRUE(window->Comparison()->Plot().Note);
  EXPECT_EQ(*window->Comparison()->Plot().Note, "Smoothing: 1/6 octave, power average");
  // The smoothing was set by code, not through the menu, and the menu's check mark has to follow
  // all the same.
  EXPECT_TRUE(window->findChild<QAction*>("MI_Smooth1_6")->isChecked());
}

TEST_F(ViewChoicesTest, ATargetAddsDisplayLinesAndAPlotCurveButCopyAndSaveStayByteForByte) {
  const QString path = WriteFile("m.txt", MeasurementText(LogFreqs(200)));
  Open(path);
  ASSERT_EQ(State().Status, StatusOk);
  // The list, the plot, the copied text and the saved bytes are all taken without a target first;
  // everything after SetTarget is measured against them.
  const QStringList before = Shown();
  const QImage plainPlot = PlotImage(*window);
  const auto [copied, saved] = CopyAndSave(path);
  ASSERT_FALSE(saved.empty());
  WriteFile("m.txt", MeasurementText(LogFreqs(200)));  // Save put the report in: back as it was
  Open(path);

  window->SetTarget(Tilt(-1));
  const QStringList with = Shown();
  // The report's 20 lines come first and stay as they were; whatever the target adds goes below
  // them.
  ASSERT_EQ(with.mid(0, 20), before.mid(0, 20));
  ASSERT_EQ(with.size(), 20 + 1 + 8);  // the report, a blank line, the target block
  EXPECT_EQ(with[20], "");
  EXPECT_EQ(with[21], "Target: tilt:-1.000000");
  // The figures are the report tool's own, from the same core code.
  const auto view = CompareSessionWithTarget(window->Session(), *window->CurrentTarget());
  ASSERT_TRUE(view && view->figures.deviation);
  // The block begins at row 21, after rows 0 to 19 of report and the blank row 20.
  for (std::size_t i = 0; i < view->lines.size(); ++i) EXPECT_EQ(with[21 + static_cast<int>(i)].toStdString(), view->lines[i]);
  EXPECT_NE(PlotImage(*window), plainPlot);
  // The target's curve is added last, behind those the plot already had.
  EXPECT_EQ(window->CurrentPlot().Curves.back().Name, "Target");

  const auto [copiedWith, savedWith] = CopyAndSave(path);
  EXPECT_EQ(copiedWith, copied);
  EXPECT_EQ(savedWith, saved);

  // It follows the window's limits: a narrower window, other figures.
  const QString rmsBefore = with.filter("RMS Error").value(0);
  const int line = State().FirstDataLine + 100;  // a point near 1 kHz, as a right-click picks it
  // The limit command works on the selected line, so the selection comes first. Here it brings the
  // high limit down to about 644 Hz, far enough below 10000 to change the RMS error.
  List("LB_Measurement")->SelectLine(line);
  window->PMI_SetHighFreqLimitClick();
  ASSERT_LT(State().HighFreqLimit, 10000);
  EXPECT_NE(Shown().filter("RMS Error").value(0), rmsBefore);

  Open(path);  // back to 40 .. 10000 Hz
  // The limits were put back by opening the file again; otherwise the list and the plot would
  // still differ from the first ones through the narrower window, not through the target.
  window->SetTarget(std::nullopt);  // None takes it away, and today's plot comes back
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(PlotImage(*window), plainPlot);
}

TEST_F(ViewChoicesTest, TheTargetFollowsAFileOpen) {
  // The target is kept by the window and not by a file: set before anything is open, it takes
  // effect with the first measurement that can be read.
  window->SetTarget(Tilt(-1));
  EXPECT_FALSE(Shown().join("\n").contains("Target:"));  // nothing to compare yet
  Open(WriteFile("a.txt", MeasurementText(LogFreqs(200))));
  EXPECT_TRUE(Shown().join("\n").contains("Target: tilt"));
  Open(WriteFile("bad.txt", "nothing here\n"));
  EXPECT_FALSE(Shown().join("\n").contains("Target:"));  // an error log gets no target block
}

TEST_F(ViewChoicesTest, AHouseCurveBeyondTheWindowIsSaidInTheBlock) {
  Open(WriteFile("m.txt", MeasurementText(LogFreqs(200))));
  ASSERT_EQ(State().Status, StatusOk);
  // Both points lie above 20 kHz, where the measurement ends, so the curve can be loaded but has
  // no value anywhere in the window.
  const QString beyond = WriteFile("beyond.txt", "30000 0\n40000 -3\n");
  // Through the dialog, as View > Target... takes it.
  window->ChooseTarget = [&](QWidget*, const std::optional<TargetChoice>&) {
    TargetDialog dialog;
    // Index 4 is the house-curve file, the kind that makes the dialog read FileEdit.
    dialog.findChild<QComboBox*>("KindCombo")->setCurrentIndex(4);
    dialog.findChild<QLineEdit*>("FileEdit")->setText(beyond);
    // Two optionals, one in the other: the outer one says that the dialog was confirmed, the inner
    // one whether a target was chosen or None. An empty outer one is a cancel.
    return std::optional<std::optional<TargetChoice>>(dialog.Choice());
  };
  window->findChild<QAction*>("MI_Target")->trigger();
  ASSERT_TRUE(window->CurrentTarget());
  const QStringList shown = Shown();
  const auto view = CompareSessionWithTarget(window->Session(), *window->CurrentTarget());
  ASSERT_TRUE(view && view->figures.error);
  // Only the start is compared, as the message goes on with the window's own limits.
  EXPECT_EQ(view->figures.error->rfind("The target does not cover the window (", 0), 0u) << *view->figures.error;
  // A target that cannot be compared gets a block of 3 lines in place of the usual 8, and the
  // reason is the last of them, indented by five spaces.
  ASSERT_EQ(shown.size(), 20 + 1 + 3);
  EXPECT_EQ(shown.back().toStdString(), "     " + *view->figures.error);
  EXPECT_NE(shown.back().indexOf("its house curve runs from 30000 to 40000 Hz."), -1);
}

// What kelvaran-report prints after the report for the same file and choice.
QStringList ToolTargetBlock(const QStringList& args) {
  QProcess tool;
  tool.start(KELVARAN_REPORT_TOOL, args);
  EXPECT_TRUE(tool.waitForFinished(30000));
  // The tool prints the report first, so lines are dropped up to the one that starts the target
  // block; the empty strings that the last line break leaves after the split go too. With no such
  // line the result is an empty list, and the comparison fails.
  QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n');
  while (!lines.isEmpty() && !lines.front().startsWith("Target: ")) lines.removeFirst();
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// The window's target block is the report tool's for the same smoothing:
// View > Smoothing smooths the measurement first, as --smooth does.
TEST_F(ViewChoicesTest, TheTargetBlockIsTheReportToolsForTheSmoothingShown) {
  struct Source {
    QString measurement, target;
  };
  // The generated measurement is always there. The sample pair joins it only where the shared
  // samples are found, so the test runs with one source or with two.
  std::vector<Source> sources = {{WriteFile("m.txt", MeasurementText(LogFreqs(300))), "tilt:-1"}};
  const QString samples = QString::fromUtf8(KELVARAN_SHARED_SAMPLES) + "/";
  if (QFile::exists(samples + "room-left-96ppo-space-delay-note-v5.31.3.txt"))
    sources.push_back({samples + "room-left-96ppo-space-delay-note-v5.31.3.txt",
                       samples + "target-2col-48ppo-tab-v5.30.9.txt"});
  // The menu items on the left and the arguments on the right must mean the same smoothing. They
  // are triggered in order: for the third case first the width of 1/6, then the dB average.
  const struct {
    std::vector<const char*> items;  // checked in the menu, in turn
    QStringList args;                // --smooth as the tool takes it
  } smoothings[] = {
      {{"MI_SmoothNone"}, {}},
      {{"MI_Smooth1_3"}, {"--smooth", "1/3"}},
      {{"MI_Smooth1_6", "MI_SmoothDb"}, {"--smooth", "1/6", "--smooth-domain", "db"}},
      {{"MI_SmoothPsy"}, {"--smooth", "psy"}},
  };
  for (const Source& source : sources) {
    Open(source.measurement);
    ASSERT_EQ(State().Status, StatusOk);
    TargetChoice choice;
    choice.target = LoadTarget(QFile::encodeName(source.target).toStdString(), Interpolation::LogFrequency);
    window->SetTarget(choice);
    for (const auto& s : smoothings) {
      SCOPED_TRACE((source.measurement + " " + s.args.join(' ')).toStdString());
      // Every case starts from the power average, which the tool uses when no domain is given.
      // Without this, the dB average picked in the third case could still be set when the next
      // source comes to 1/3 octave.
      window->findChild<QAction*>("MI_SmoothPower")->trigger();
      for (const char* item : s.items) window->findChild<QAction*>(item)->trigger();
      const QStringList shown = Shown();
      int at = 0;
      while (at < shown.size() && !shown[at].startsWith("Target: ")) ++at;
      // If no line starts the block, the search has run to the end of the list and the test stops
      // here.
      ASSERT_LT(at, shown.size());
      const QStringList block = shown.mid(at, 8);
      // The tool is told the session's decimal separator, so the figures are written alike
      // whatever the locale is.
      EXPECT_EQ(block.join('\n').toStdString(),
                ToolTargetBlock(QStringList{"--decimal-separator", QString(window->Session().DecimalSeparator()),
                                            "--target", source.target}
                                + s.args + QStringList{source.measurement})
                    .join('\n')
                    .toStdString());
    }
    // Back to no smoothing, so that the next source is opened as measured.
    window->findChild<QAction*>("MI_SmoothNone")->trigger();
  }
}

TEST_F(ViewChoicesTest, SmoothingChangesThePlotButNeverTheReport) {
  Open(WriteFile("m.txt", MeasurementText(LogFreqs(300))));
  ASSERT_EQ(State().Status, StatusOk);
  // Taken with no target set, so the list is the report alone, and any difference later would be
  // the smoothing's doing.
  const QStringList report = Shown();
  const QImage plainPlot = PlotImage(*window);
  window->findChild<QAction*>("MI_Smooth1_3")->trigger();
  ASSERT_TRUE(window->DisplaySmoothing());
  EXPECT_EQ(SmoothingName(*window->DisplaySmoothing()), "1/3 octave, power average");
  EXPECT_EQ(window->CurrentPlot().Note, "Smoothing: 1/3 octave, power average");
  EXPECT_NE(PlotImage(*window), plainPlot);
  EXPECT_EQ(Shown(), report);
  window->findChild<QAction*>("MI_SmoothDb")->trigger();
  // The average can be changed while a smoothing is on, and takes effect at once.
  EXPECT_EQ(window->DisplaySmoothing()->domain, SmoothingDomain::Db);
  window->findChild<QAction*>("MI_SmoothPsy")->trigger();  // always the cubic mean
  // The dB average was still chosen a moment ago; picking the psychoacoustic smoothing overrides
  // it.
  EXPECT_EQ(window->DisplaySmoothing()->domain, SmoothingDomain::Cubic);
  window->findChild<QAction*>("MI_SmoothNone")->trigger();
  // None is an empty optional and not a smoothing of zero width, and the plot has to come back
  // pixel for pixel.
  EXPECT_FALSE(window->DisplaySmoothing());
  EXPECT_EQ(PlotImage(*window), plainPlot);
  EXPECT_EQ(Shown(), report);
}

TEST_F(ViewChoicesTest, TheTargetDialogMakesTheChoicesTheReportToolMakes) {
  TargetDialog dialog;
  std::vector<QString> boxes;
  // Collects the texts in place of showing a box, which would wait for somebody to close it.
  dialog.ErrorBox = [&](QWidget*, const QString& text) { boxes.push_back(text); };
  auto* kind = dialog.findChild<QComboBox*>("KindCombo");
  auto* align = dialog.findChild<QComboBox*>("AlignCombo");
  struct Case {
    int kind;
    std::string name;  // what --target would call it
  };
  // One file with every form the reader has to take: a comment line, then points parted by a
  // comma, a tab and a space.
  const QString curve = WriteFile("house.txt", "* my curve\n20, 6\n1000\t0\n20000 -4\n");
  // Only the kind is picked for the first three, so their names also fix the values the dialog
  // starts with: for the tilt, -1 dB per octave about 1000 Hz.
  for (const Case& c : {Case{1, "flat"}, Case{2, "tilt:-1@1000"}, Case{3, "room:200-20@1,1000@0.5"},
                        Case{4, curve.toStdString()}}) {
    SCOPED_TRACE(c.name);
    kind->setCurrentIndex(c.kind);
    if (c.kind == 4) dialog.findChild<QLineEdit*>("FileEdit")->setText(curve);
    const std::optional<TargetChoice> choice = dialog.Choice();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->target.name, LoadTarget(c.name, Interpolation::LogFrequency).name);
    // Nothing touched the alignment, so this is the one the dialog starts with, for every kind.
    EXPECT_EQ(AlignmentName(choice->alignment), "mean error 0 over 100-10000 Hz");
  }
  // Index 1 aligns at a single frequency, taken from AlignAtSpin, and index 2 does not align at
  // all.
  align->setCurrentIndex(1);
  dialog.findChild<QSpinBox*>("AlignAtSpin")->setValue(500);
  EXPECT_EQ(AlignmentName(dialog.Choice()->alignment), "equal at 500 Hz");
  align->setCurrentIndex(2);
  EXPECT_EQ(dialog.Choice()->alignment.kind, TargetAlignment::Kind::None);

  // A malformed house curve: its line in the box, and the dialog stays open.
  dialog.findChild<QLineEdit*>("FileEdit")->setText(WriteFile("bad.txt", "20 6\n10 0\n"));
  // The dialog has to be on screen first, or its being visible after accept would prove nothing.
  // The kind is still the house-curve file from the last pass of the loop.
  dialog.show();
  dialog.accept();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].contains("line 2")) << boxes[0].toStdString();
  EXPECT_TRUE(dialog.isVisible());
  // The bad file name is still in its field, but None does not read it: the dialog closes, with no
  // target accepted.
  kind->setCurrentIndex(0);  // None
  EXPECT_FALSE(dialog.Choice());
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.Accepted());

  // The menu item goes through the same seam and a cancel changes nothing.
  window->ChooseTarget = [](QWidget*, const std::optional<TargetChoice>&) {
    return std::optional<std::optional<TargetChoice>>(Tilt(-2));
  };
  window->findChild<QAction*>("MI_Target")->trigger();
  ASSERT_TRUE(window->CurrentTarget());
  window->ChooseTarget = [](QWidget*, const std::optional<TargetChoice>&) {
    // The empty outer optional is a cancel, and the tilt chosen just before must still be set.
    return std::optional<std::optional<TargetChoice>>();
  };
  window->findChild<QAction*>("MI_Target")->trigger();
  EXPECT_TRUE(window->CurrentTarget());
}

TEST_F(ViewChoicesTest, TheTargetDialogShowsTheFieldsOfEachChoiceAndOkTakesWhatIsShown) {
  const QString curve = WriteFile("house.txt", "20 6\n1000 0\n20000 -4\n");
  // Every field that belongs to some kinds and not to others; what is visible among them is
  // compared with the list of each case.
  const QStringList fields = {"TiltSlopeSpin", "TiltPivotSpin", "LfStartSpin", "LfEndSpin", "LfSlopeSpin",
                              "HfStartSpin",   "HfSlopeSpin",   "FileEdit",    "BrowseButton", "InterpolationCombo"};
  struct Case {
    int kind;
    QStringList visible;
    std::function<void(TargetDialog&)> edit;  // through the fields shown
    std::string name;                         // what OK then takes, as --target names it
  };
  const Case cases[] = {
      {0, {}, nullptr, ""},
      {1, {}, nullptr, "flat"},
      {2, {"TiltSlopeSpin", "TiltPivotSpin"},
       [](TargetDialog& d) {
         d.findChild<QDoubleSpinBox*>("TiltSlopeSpin")->setValue(-0.5);
         d.findChild<QSpinBox*>("TiltPivotSpin")->setValue(500);
       },
       "tilt:-0.5@500"},
      {3, {"LfStartSpin", "LfEndSpin", "LfSlopeSpin", "HfStartSpin", "HfSlopeSpin"},
       [](TargetDialog& d) {
         d.findChild<QSpinBox*>("LfStartSpin")->setValue(150);
         d.findChild<QDoubleSpinBox*>("HfSlopeSpin")->setValue(0.8);
       },
       "room:150-20@1,1000@0.8"},
      {4, {"FileEdit", "BrowseButton", "InterpolationCombo"},
       [&](TargetDialog& d) { d.findChild<QLineEdit*>("FileEdit")->setText(curve); }, curve.toStdString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A new dialog for each case, so that values edited for one kind cannot reach the next.
    TargetDialog dialog;
    std::vector<QString> boxes;
    dialog.ErrorBox = [&](QWidget*, const QString& text) { boxes.push_back(text); };
    // Shown before the fields are looked at, because isVisible() is false for any child of a
    // hidden dialog.
    dialog.show();
    dialog.findChild<QComboBox*>("KindCombo")->setCurrentIndex(c.kind);
    QStringList visible;
    for (const QString& name : fields)
      if (dialog.findChild<QWidget*>(name)->isVisible()) visible << name;
    EXPECT_EQ(visible.join(" ").toStdString(), c.visible.join(" ").toStdString());
    // The alignment fields are not hidden like the others but disabled, and only for None, where
    // there is nothing to align.
    for (const char* name : {"AlignCombo", "AlignLowSpin", "AlignHighSpin"})
      EXPECT_EQ(dialog.findChild<QWidget*>(name)->isEnabled(), c.kind != 0) << name;
    if (c.edit) c.edit(dialog);
    dialog.accept();
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(dialog.Accepted().has_value(), c.kind != 0);
    // With None nothing was accepted, and the optional must not be read below.
    if (c.kind == 0) continue;
    EXPECT_EQ(dialog.Accepted()->target.name, c.name);
    const Target expected = LoadTarget(c.name, Interpolation::LogFrequency);
    // For the room curve edited above, the three frequencies fall below its 150 Hz corner, between
    // the corners, and above the one at 1000 Hz, so each part of the curve is checked.
    for (double f : {30.0, 300.0, 3000.0}) EXPECT_EQ(TargetLevel(dialog.Accepted()->target, f), TargetLevel(expected, f));
  }

  // Started from a tilt of -0.5 dB/octave, the dialog shows that tilt and OK keeps it.
  TargetDialog dialog;
  dialog.SetChoice(Tilt(-0.5));
  dialog.show();
  EXPECT_TRUE(dialog.findChild<QDoubleSpinBox*>("TiltSlopeSpin")->isVisible());
  // An exact comparison is enough: -0.5 has no rounding in binary and passes unchanged through the
  // six decimals of Tilt.
  EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("TiltSlopeSpin")->value(), -0.5);
  dialog.accept();
  ASSERT_TRUE(dialog.Accepted());
  EXPECT_EQ(dialog.Accepted()->target.slopeDbPerOctave, -0.5);
}

// What OK refuses is said in the program's error box, with its full stop:
// a house-curve file that cannot be read once lacked it.
TEST_F(ViewChoicesTest, TheTargetDialogSaysWhyItRefusesAsEveryErrorBoxDoes) {
  // The file written here does exist; the name with the ending added to it does not, and that is
  // the one the dialog is given.
  const QString missing = WriteFile("gone.txt", "") + ".missing";
  // An empty text in shown leaves the wording open: for the file with a single point, only the
  // refusal and its full stop are checked.
  const struct {
    QString file;
    std::function<void(TargetDialog&)> edit;
    std::string shown;
  } cases[] = {
      {"", nullptr, "Choose a house-curve file, or another target."},
      {missing, nullptr, "Cannot open file \"" + missing.toStdString() + "\". No such file or directory."},
      {WriteFile("one.txt", "100 0\n"), nullptr, ""},
      {WriteFile("house.txt", "20 6\n1000 0\n20000 -4\n"),
       [](TargetDialog& d) {
         // Each value is allowed by itself; only the pair, 5000 for the low end and 1000 for the
         // high one, is refused, so this shows up at OK and not while typing.
         d.findChild<QSpinBox*>("AlignLowSpin")->setValue(5000);
         d.findChild<QSpinBox*>("AlignHighSpin")->setValue(1000);
       },
       "The alignment band's low frequency is above its high one."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    TargetDialog dialog;
    std::vector<QString> boxes;
    dialog.ErrorBox = [&](QWidget*, const QString& text) { boxes.push_back(text); };
    dialog.show();
    dialog.findChild<QComboBox*>("KindCombo")->setCurrentIndex(4);
    dialog.findChild<QLineEdit*>("FileEdit")->setText(c.file);
    if (c.edit) c.edit(dialog);
    dialog.accept();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string shown = boxes.front().toStdString();
    if (!c.shown.empty()) {
      EXPECT_EQ(shown, c.shown);
    }
    EXPECT_EQ(shown.back(), '.') << shown;
    // Together with the check above: one full stop, neither left out nor doubled when the message
    // already ended in one.
    EXPECT_NE(shown.substr(shown.size() - 2), "..") << shown;
    EXPECT_TRUE(dialog.isVisible()) << "a refusal keeps the dialog open";
  }
}

TEST_F(ViewChoicesTest, TheComparisonFollowsTheWindowAndOpensItsAverageThere) {
  // Target and smoothing are set before the comparison exists, so it has to start with them; the
  // changes further down check that it also follows.
  window->SetTarget(Tilt(-1));
  window->SetDisplaySmoothing(ParseSmoothing("1/6"));
  const QStringList paths = {WriteFile("p1.txt", MeasurementText(LogFreqs(200))),
                             WriteFile("p2.txt", MeasurementText(LogFreqs(200)))};
  CompareWindow* compare = window->OpenInComparison(paths);
  // The comparison reads its files while the event loop runs, and qWait keeps that loop going. The
  // wait ends as soon as it is done, or after about 10 seconds.
  for (int i = 0; i < 1000 && compare->Busy(); ++i) QTest::qWait(10);
  ASSERT_FALSE(compare->Busy());
  EXPECT_EQ(compare->Table()->model()->columnCount(),
            CompareTableModel::ColumnCount() + CompareTableModel::TargetColumnCount());
  // The largest error below the target is signed as the text block writes it.
  const QAbstractItemModel* table = compare->Table()->model();
  int below = -1;
  for (int c = 0; c < table->columnCount(); ++c)
    if (table->headerData(c, Qt::Horizontal).toString() == "Target max below (dB)") below = c;
  // The column is looked up by its heading; if none matches, below is still -1 and the test stops
  // before using it as an index.
  ASSERT_GE(below, 0);
  EXPECT_TRUE(table->index(0, below).data().toString().startsWith("-")) << table->index(0, below).data().toString().toStdString();
  EXPECT_EQ(compare->Plot().Note, "Smoothing: 1/6 octave, power average");
  // Its figures are the window's for the same file, smoothing included.
  Open(paths[0]);
  const QString rms = Shown().filter("RMS Error = ").value(0).trimmed();
  // The window's figure is compared as text with the table's cell for the first file, so the
  // rounding has to agree as well as the value.
  EXPECT_EQ(rms, "RMS Error = " + table->index(0, CompareTableModel::FirstTargetColumn).data().toString() + " dB");
  window->SetDisplaySmoothing(ParseSmoothing("1/3"));  // and follows a new smoothing
  EXPECT_EQ(Shown().filter("RMS Error = ").value(0).trimmed(),
            "RMS Error = " + table->index(0, CompareTableModel::FirstTargetColumn).data().toString() + " dB");
  // The figure must really have moved, or the match above could be between two values that were
  // both left over from 1/6 octave.
  EXPECT_NE(Shown().filter("RMS Error = ").value(0).trimmed(), rms);
  window->SetTarget(std::nullopt);  // and keeps following it
  // Without a target, its columns leave the table.
  EXPECT_EQ(compare->Table()->model()->columnCount(), CompareTableModel::ColumnCount());

  compare->Table()->selectAll();
  // Both dialogs are answered by code: the average with its default settings, then the name of the
  // file to write. They have to be in place before the click.
  compare->AverageDialog = [](QWidget*, int, int) { return std::optional<AverageRequest>(AverageRequest{}); };
  const QString average = dir.filePath("average.txt");
  compare->FileDialog = [&](QWidget*, const FileDialogRequest&) { return std::optional<QString>(average); };
  compare->findChild<QPushButton*>("AverageButton")->click();
  EXPECT_EQ(State().MeasurementFileName, average.toStdString());
  EXPECT_EQ(State().Status, StatusOk);
  // Both files have the same 200 frequencies, so their average has 200 points too, and the window
  // now shows it as its measurement.
  EXPECT_EQ(State().PointCount, 200);
}

}  // namespace
}  // namespace kelvaran::testing
