/*
 * Drives the commands that hand something out of the main window (Copy, Save and View Manual) and
 * checks the About box. A window test queues the file name to be chosen in answers, calls the menu
 * handler directly, then reads what came back: errors, notices, requests, opened, the clipboard or
 * the bytes on disk. The name has to be queued before the handler runs. Save's tests compare whole
 * files, building the expected bytes from the session's own report lines. The About box tests need
 * no window.
 */
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <cmath>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/About.h"
#include "samplegen/ProgramPicture.h"
#include "AppFixture.h"
#include "measure/read/TextLines.h"

namespace kelvaran::testing {
namespace {

// Twelve points to the octave from 20 Hz up: k = 12 gives 40 Hz, and 100 points end at 20 *
// 2^(99/12), about 6089 Hz.
std::vector<double> LogFreqs(int count) {
  std::vector<double> f;
  for (int k = 0; k < count; ++k) f.push_back(20.0 * std::pow(2.0, k / 12.0));
  return f;
}

// Counts matches that do not overlap, as each search resumes past the last match. The text sought
// must not be empty, or the search would stay at one place for ever.
int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) ++n;
  return n;
}

TEST_F(WindowTest, CopyPutsEveryReportLineWithCrLf) {
  Open(WriteFile("m.txt", MeasurementText(LogFreqs(100))));
  ASSERT_EQ(State().Status, StatusOk);
  window->MI_CopyClick();
  const std::string text = QApplication::clipboard()->text().toStdString();
  // Each CR LF also holds an LF, so equal counts mean that no line ends in a bare LF. The report
  // has 20 lines, and the last one is terminated too.
  EXPECT_EQ(CountOf(text, "\r\n"), 20);
  EXPECT_EQ(CountOf(text, "\n"), 20);
  EXPECT_TRUE(text.ends_with("dB\r\n"));
  EXPECT_TRUE(text.starts_with("REW Exported Measurement Filename = m.txt\r\n"));
}

TEST_F(WindowTest, SaveWritesTheReportAboveTheLinesAsRead) {
  const std::string original = MeasurementText(LogFreqs(100), "\n");  // LF only
  const QString path = WriteFile("m.txt", original);
  Open(path);
  ASSERT_EQ(State().Status, StatusOk);
  // Copies taken before saving, to show afterwards that Save left the session alone and that the
  // saved file reads back to the same points.
  const auto report = State().StatsLines;
  const int pointCount = State().PointCount;
  const auto freqs = State().Freq;

  answers.push_back(path);  // confirm the default: the measurement file itself
  window->MI_SaveClick();
  ASSERT_TRUE(errors.empty()) << errors[0].toStdString();
  // Opening made the first request, so the save's own is at index 1.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Title, "Save Stat results prepended to current REW measurement text");
  EXPECT_EQ(requests[1].FileName, path);
  EXPECT_TRUE(requests[1].Save);

  // The expected file: each report line behind "* ", a bare "* " line, then the measurement's
  // lines. Those came in with LF alone and must go out with CR LF.
  std::string expected;
  for (const auto& line : report) expected += "* " + line + "\r\n";
  expected += "* \r\n";
  for (const auto& line : SplitTextLines(original)) expected += line + "\r\n";
  EXPECT_EQ(ReadBytes(path), expected);
  EXPECT_EQ(State().MeasurementFileName, path.toStdString());  // Save changes no state
  EXPECT_EQ(State().StatsLines, report);

  answers.push_back(path);  // a second save: still one report block
  window->MI_SaveClick();
  EXPECT_EQ(ReadBytes(path), expected);

  Open(path);  // the saved file re-opens to the same points
  ASSERT_EQ(State().Status, StatusOk);
  EXPECT_EQ(State().PointCount, pointCount);
  EXPECT_EQ(State().Freq, freqs);
  // The saved block moves the data down by 21 lines, 20 of report and the bare one; the 2 is where
  // the data began before.
  EXPECT_EQ(State().FirstDataLine, 20 + 1 + 2);

  // The file was reopened since the last save, so the first report block now counts among the
  // lines as read, and the next save adds a second one above it.
  window->Session().SetLimits(100, 1000);  // tell the two blocks apart
  std::string newer;
  for (const auto& line : State().StatsLines) newer += "* " + line + "\r\n";
  // If the limits left the report as it was, the checks below could not tell which block stands on
  // top.
  ASSERT_NE(State().StatsLines, report);
  answers.push_back(path);
  window->MI_SaveClick();
  const std::string twice = ReadBytes(path);
  EXPECT_EQ(CountOf(twice, "* REW Exported Measurement Filename"), 2);
  EXPECT_TRUE(twice.starts_with(newer));
  EXPECT_TRUE(twice.ends_with(expected));
}

TEST_F(WindowTest, AFailedSaveLeavesTheTargetAsItWas) {
  const std::string original = MeasurementText(LogFreqs(100), "\r\n");
  const QString path = WriteFile("m.txt", original);
  Open(path);
  ASSERT_EQ(State().Status, StatusOk);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
  // Two ways to fail: the name belongs to a folder, or the folder it should go into does not
  // exist.
  for (const QString& target : {dir.filePath("folder.txt"), dir.filePath("no/such/dir/m.txt")}) {
    SCOPED_TRACE(target.toStdString());
    // Emptied on each pass, so that the one error counted below belongs to this target.
    errors.clear();
    answers.push_back(target);
    window->MI_SaveClick();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(target))) << errors[0].toStdString();
  }
  EXPECT_EQ(ReadBytes(path), original);
  // QDir::Files leaves out folder.txt, which is a directory, so the measurement must be the only
  // entry.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"m.txt"});  // no temporary left behind
  EXPECT_EQ(State().Status, StatusOk);
}

// The manual is looked for beside the executable; here in a folder of the
// test's own, so that both answers are checked wherever the tests run.
TEST_F(WindowTest, ViewManualOpensTheManualOrReportsItMissingWithItsPath) {
  EXPECT_TRUE(TF_MAD::ManualPath().endsWith("/Morvinel_Manual/Tarnovelle_Manual.html"));
  EXPECT_EQ(window->Manual, TF_MAD::ManualPath());

  const QString path = QDir::toNativeSeparators(dir.filePath("Morvinel_Manual/Tarnovelle_Manual.html"));
  window->Manual = path;
  window->MI_ViewManualClick();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Morvinel manual not found. The manual should be located at-- " + path);
  EXPECT_TRUE(opened.empty());

  ASSERT_TRUE(QDir(dir.path()).mkdir("Morvinel_Manual"));
  WriteFile("Morvinel_Manual/Tarnovelle_Manual.html", "<html></html>");
  window->MI_ViewManualClick();
  EXPECT_EQ(opened, std::vector<QString>{path});
  // Still the one notice from before: opening the manual adds none.
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_TRUE(errors.empty());
}

TEST(AboutBox, SettingsAndTexts) {
  TAboutBox box;
  EXPECT_EQ(box.objectName(), "AboutBox");
  EXPECT_EQ(box.windowTitle(), "About");
  EXPECT_EQ(box.size(), QSize(416, 216));
  struct Part {
    const char* name;
    QRect bounds;
  };
  // The bounds are x, y, width and height, and geometry() counts them from the part's parent
  // widget, not from the screen.
  for (const auto& part : {Part{"Panel1", {8, 8, 401, 169}}, Part{"ProgramIcon", {8, 8, 65, 57}},
                           Part{"ProductName", {84, 13, 305, 20}}, Part{"ProductVersion", {95, 33, 53, 13}},
                           Part{"Comments", {8, 74, 381, 78}}, Part{"OKButton", {334, 183, 75, 25}}}) {
    auto* w = box.findChild<QWidget*>(part.name);
    ASSERT_NE(w, nullptr) << part.name;
    EXPECT_EQ(w->geometry(), part.bounds) << part.name;
  }
  EXPECT_EQ(box.findChild<QLabel*>("ProductName")->text(), "Kelvaran");
  EXPECT_TRUE(box.findChild<QLabel*>("ProductName")->font().bold());
  EXPECT_EQ(box.findChild<QLabel*>("ProductVersion")->text(), "Version 0.2");
  EXPECT_TRUE(box.findChild<QLabel*>("Comments")->wordWrap());
  EXPECT_TRUE(box.findChild<QLabel*>("Comments")->text().startsWith("This program calculates basic"));
  EXPECT_TRUE(box.findChild<QPushButton*>("OKButton")->isDefault());

  // Enter closes it, with the OK result.
  QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
  // exec() blocks in an event loop of its own, so the key press had to be queued beforehand; the
  // timer fires inside that loop.
  EXPECT_EQ(box.exec(), QDialog::Accepted);
}

// The picture's bands, marks and colours are ProgramPictureTest's; here the
// box shows that picture, pixel for pixel.
TEST(AboutBox, ShowsTheProgramPicture) {
  const QImage image = ProgramPictureImage();
  ASSERT_EQ(image.size(), QSize(ProgramPictureSize, ProgramPictureSize));
  const auto pixels = ProgramPicturePixels();
  for (int y = 0; y < ProgramPictureSize; ++y) {
    for (int x = 0; x < ProgramPictureSize; ++x) {
      // Three bytes to a pixel, row after row: the pixel at x = 2, y = 1 starts at byte
      // (ProgramPictureSize + 2) * 3.
      const auto* px = &pixels[static_cast<std::size_t>((y * ProgramPictureSize + x) * 3)];
      ASSERT_EQ(image.pixel(x, y), qRgb(px[0], px[1], px[2])) << x << "," << y;
    }
  }
  TAboutBox box;
  const auto* icon = box.findChild<QLabel*>("ProgramIcon");
  ASSERT_NE(icon, nullptr);
  // The label stretches the picture only while painting; pixmap() still returns it at full size,
  // which lets the comparison below work pixel by pixel.
  EXPECT_TRUE(icon->hasScaledContents());
  // A pixmap may give its image back in another format, so both sides are brought to RGB32 first.
  EXPECT_EQ(icon->pixmap().toImage().convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace kelvaran::testing
