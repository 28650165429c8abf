// Save over a measurement file that changed on disk since it was opened, and
// Export Plot asking what Save asks before it replaces a file.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>

#include "AppFixture.h"

namespace kelvaran::testing {
namespace {

// Measurement text with count points spaced evenly on a log scale from 20 Hz to 20 kHz; 3 points
// give 20, about 632 and 20000. The count must be at least 2, as it is divided by count - 1.
// Another count gives other bytes, which is how a file is made to change.
std::string Export(int count) {
  std::vector<double> freqs;
  for (int k = 0; k < count; ++k) freqs.push_back(20.0 * std::pow(1000.0, k / (count - 1.0)));
  return MeasurementText(freqs);
}

// Answers the next modal question box with Enter, so whatever button is the
// default answers; records the box's text and its default.
struct EnterOnQuestion {
  QString text;
  bool noIsDefault = false;
  // Call it just before the command: the box blocks the caller, and the timer fires in the box's
  // own event loop. One call looks once; if no box is up by then, the text stays empty. The object
  // must outlive the timer, which uses its fields.
  void Arm() {
    QTimer::singleShot(0, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        // Read before the key press, which closes the box.
        text = box->text();
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
      }
    });
  }
};

TEST_F(WindowTest, AFileChangedSinceOpeningIsReplacedOnlyOnYesAndNoIsTheDefault) {
  const QString path = WriteFile("m.txt", Export(100));
  Open(path);
  ASSERT_EQ(State().Status, StatusOk);
  const std::string reexport = Export(120);
  // Rewritten behind the window's back, with 120 points where it opened 100.
  WriteFile("m.txt", reexport);

  EnterOnQuestion enter;  // the real box
  enter.Arm();
  answers.push_back(path);
  window->MI_SaveClick();
  EXPECT_TRUE(enter.noIsDefault);
  EXPECT_TRUE(enter.text.contains("has changed since it was opened")) << enter.text.toStdString();
  EXPECT_TRUE(errors.empty());
  // Enter took No, so the newer export is still there.
  EXPECT_EQ(ReadBytes(path), reexport);

  std::vector<QString> questions;
  // No comes first: it leaves the changed file in place, so the second save has to ask again,
  // which makes two questions.
  for (const bool yes : {false, true}) {
    window->YesNoQuestion = [&](QWidget*, const QString& q) {
      questions.push_back(q);
      return yes;
    };
    answers.push_back(path);
    window->MI_SaveClick();
    EXPECT_TRUE(errors.empty());
  }
  EXPECT_EQ(questions.size(), 2u);
  // After Yes the file holds what the session made from the measurement it had opened, not from
  // the newer export.
  EXPECT_EQ(ReadBytes(path), *window->Session().SavedFileBytes());
}

class ExportQuestionTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Open(WriteFile("m.txt", Export(100)));
    ASSERT_EQ(State().Status, StatusOk);
  }
  // Export Plot onto `path`; the questions asked, each answered `yes`.
  std::vector<QString> ExportOnto(const QString& path, bool yes) {
    std::vector<QString> asked;
    // The handler writes to this call's own list, so it serves only until the return; the next
    // call puts in a new one.
    window->YesNoQuestion = [&](QWidget*, const QString& q) {
      asked.push_back(q);
      return yes;
    };
    answers.push_back(path);
    window->MI_ExportPlotClick();
    return asked;
  }
};

// Each was replaced with no question, whatever it was.
TEST_F(ExportQuestionTest, ExportPlotAsksBeforeReplacingAFileAndSaysWhatItIs) {
  const QString plain = WriteFile("plain.png", "old"), readOnly = WriteFile("ro.png", "old");
  const QString linked = WriteFile("linked.png", "old"), link = dir.filePath("link.png");
  ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
  std::filesystem::create_symlink(QFile::encodeName(linked).toStdString(), QFile::encodeName(link).toStdString());
  // The file chosen and the file whose bytes change differ only for the link, where writing goes
  // through to its target.
  const struct {
    QString chosen, written, question;
  } cases[] = {
      {plain, plain, "\"" + plain + "\" already exists. Exporting replaces it with the plot. Replace it?"},
      {readOnly, readOnly,
       "\"" + readOnly + "\" is read-only. Exporting replaces it with the plot, and it stays read-only. "
       "Replace it anyway?"},
      {link, linked,
       "\"" + link + "\" is a link to \"" + linked + "\". Exporting replaces \"" + linked +
           "\" with the plot; the link stays. Replace it?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    // No is tried before Yes, while the file still holds "old" to compare with.
    EXPECT_EQ(ExportOnto(c.chosen, false), std::vector<QString>{c.question});
    EXPECT_EQ(ReadBytes(c.written), "old");
    EXPECT_EQ(ExportOnto(c.chosen, true), std::vector<QString>{c.question});
    EXPECT_TRUE(ReadBytes(c.written).starts_with("\x89PNG")) << "replaced on Yes";
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
  }
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(readOnly).constData(), &st), 0);
  // The mask drops the file-type bits and keeps the permissions, which must survive the replacing.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_TRUE(std::filesystem::is_symlink(QFile::encodeName(link).toStdString()));
  // The answer waiting is No, yet the file gets written: nothing was asked.
  EXPECT_TRUE(ExportOnto(dir.filePath("new.png"), false).empty()) << "a new file needs no question";
  EXPECT_TRUE(QFile::exists(dir.filePath("new.png")));
}

TEST_F(ExportQuestionTest, TheRealBoxShowsTheQuestionAndNoIsTheDefault) {
  const QString readOnly = WriteFile("ro.png", "old");
  ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
  // AskYesNo puts up a real message box, which EnterOnQuestion can then find among the top-level
  // widgets.
  window->YesNoQuestion = AskYesNo;
  EnterOnQuestion enter;
  enter.Arm();
  answers.push_back(readOnly);
  window->MI_ExportPlotClick();
  EXPECT_EQ(enter.text, "\"" + readOnly + "\" is read-only. Exporting replaces it with the plot, and it stays "
                        "read-only. Replace it anyway?");
  EXPECT_TRUE(enter.noIsDefault);
  EXPECT_EQ(ReadBytes(readOnly), "old");
}

}  // namespace
}  // namespace kelvaran::testing
