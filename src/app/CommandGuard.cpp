/*
 * Turns an exception that leaves an event handler into an error box, so the event loop carries on.
 * notify() wraps the delivery of each event and calls ShowCommandFailure() inside its catch, where
 * the exception can still be read.
 */
#include "app/CommandGuard.h"

#include <QMessageBox>
#include <cstdio>

#include "app/Desktop.h"
#include "measure/render/ErrorText.h"
#include "platform/Errors.h"

namespace kelvaran {

std::function<void(QWidget* owner, const QString& text)> CommandFailureBox = [](QWidget* owner, const QString& text) {
  MakeErrorBox(owner, text)->exec();
};

void ShowCommandFailure() {
  const std::string message = ErrorBoxText(CurrentExceptionMessage());
  // The box runs its own event loop, so another handler can throw before it closes. That nested
  // call finds the flag set.
  static bool showing = false;
  if (showing || !CommandFailureBox) {
    std::fprintf(stderr, "kelvaran: %s\n", message.c_str());
    return;
  }
  showing = true;
  // The cursor a command set for its work would stay over the box.
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  try {
    CommandFailureBox(owner, QString::fromLocal8Bit(message));
  } catch (...) {
    // Swallowed here so that showing is reset below.
    std::fprintf(stderr, "kelvaran: %s\n", message.c_str());
  }
  showing = false;
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCommandFailure();
  }
  return false;
}

}  // namespace kelvaran
