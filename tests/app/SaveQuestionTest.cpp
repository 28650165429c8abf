// Save over a measurement file that changed on disk since it was opened.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "AppFixture.h"

namespace kelvaran::testing {
namespace {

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
  void Arm() {
    QTimer::singleShot(0, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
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
  WriteFile("m.txt", reexport);

  EnterOnQuestion enter;  // the real box
  enter.Arm();
  answers.push_back(path);
  window->MI_SaveClick();
  EXPECT_TRUE(enter.noIsDefault);
  EXPECT_TRUE(enter.text.contains("has changed since it was opened")) << enter.text.toStdString();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ReadBytes(path), reexport);

  std::vector<QString> questions;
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
  EXPECT_EQ(ReadBytes(path), *window->Session().SavedFileBytes());
}

}  // namespace
}  // namespace kelvaran::testing
