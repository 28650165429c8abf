// A fault of ours inside a command, as the user meets it: the command ends
// in the error box, and the window goes on. Each command's own seam throws,
// as a fault inside it would; the commands run from the event loop, as a
// click runs them.

#include <QAction>
#include <QMessageBox>
#include <QTimer>
#include <cmath>
#include <stdexcept>

#include "AppFixture.h"
#include "app/CommandGuard.h"

namespace kelvaran::testing {
namespace {

class CommandGuardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    shown_ = CommandFailureBox;
    CommandFailureBox = [this](QWidget*, const QString& text) { failures.push_back(text); };
  }
  void TearDown() override { CommandFailureBox = shown_; }

  // The menu item clicked: its command runs from the event loop.
  void Click(const char* item) {
    QAction* action = window->findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item;
    QTimer::singleShot(0, action, &QAction::trigger);
    QApplication::processEvents();
  }

  std::vector<QString> failures;

 private:
  std::function<void(QWidget*, const QString&)> shown_;
};

std::vector<double> LogFreqs(int count) {
  std::vector<double> f;
  for (int k = 0; k < count; ++k) f.push_back(20.0 * std::pow(2.0, k / 12.0));
  return f;
}

[[noreturn]] void Fault() { throw std::out_of_range("vector::_M_range_check"); }

TEST_F(CommandGuardTest, AFaultInACommandEndsInTheErrorBoxAndTheWindowGoesOn) {
  window->FileDialog = [](QWidget*, const FileDialogRequest&) -> std::optional<QString> { Fault(); };
  window->FolderDialog = [](QWidget*, const QString&, const QString&) -> std::optional<QString> { Fault(); };
  window->ChooseTarget = [](QWidget*, const std::optional<TargetChoice>&) -> std::optional<std::optional<TargetChoice>> {
    Fault();
  };
  for (const char* item : {"MI_Open", "MI_OpenDirectivitySet", "MI_Target"}) {
    SCOPED_TRACE(item);
    failures.clear();
    Click(item);
    EXPECT_EQ(failures, std::vector<QString>{"Internal error: vector::_M_range_check."});
  }
  EXPECT_TRUE(window->isVisible());
  window->FileDialog = [this](QWidget*, const FileDialogRequest&) -> std::optional<QString> {
    return WriteFile("m.txt", MeasurementText(LogFreqs(100)));
  };
  failures.clear();
  Click("MI_Open");
  EXPECT_TRUE(failures.empty());
  EXPECT_TRUE(window->Session().HasResults());
}

// The box the user sees: the program's error box, over the window.
TEST_F(CommandGuardTest, TheBoxIsTheProgramsErrorBox) {
  CommandFailureBox = [](QWidget* owner, const QString& text) { MakeErrorBox(owner, text)->exec(); };
  window->FileDialog = [](QWidget*, const FileDialogRequest&) -> std::optional<QString> { Fault(); };
  QString caption, text;
  bool critical = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    caption = box->windowTitle();
    text = box->text();
    critical = box->icon() == QMessageBox::Critical;
    box->accept();
  });
  poll.start(10);
  Click("MI_Open");
  poll.stop();
  EXPECT_EQ(caption, "Kelvaran");
  EXPECT_EQ(text, "Internal error: vector::_M_range_check.");
  EXPECT_TRUE(critical);
}

}  // namespace
}  // namespace kelvaran::testing
