#pragma once
// The window's one guard against its own faults. Every command starts from
// an event (a menu item, a key, a button, a timer, a drop), and Qt cannot
// carry an exception out of an event handler: it ends the program. The
// application here catches whatever a handler throws, ends that command
// with the error box, and the window goes on.

#include <QApplication>
#include <QString>
#include <functional>

class QWidget;

namespace kelvaran {

class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

// Inside a catch: the error box for the exception in flight, over the window
// the user is in. Said on standard error instead while such a box is up
// (a handler that throws at every repaint must not stack boxes).
void ShowCommandFailure();

// How the failure is shown: the program's error box (caption "Kelvaran") by
// default; tests record the text.
extern std::function<void(QWidget* owner, const QString& text)> CommandFailureBox;

}  // namespace kelvaran
