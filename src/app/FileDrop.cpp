/*
 * Turns a widget into a drop target with an event filter, so the widget's own class needs no drag
 * handlers. One helper extracts the local paths both when a drag enters and when it is dropped, so
 * acceptance and delivery follow the same rule.
 */
#include "app/FileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace kelvaran {

namespace {

QStringList DroppedFiles(const QMimeData* mime) {
  QStringList files;
  if (!mime) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files << QFileInfo(url.toLocalFile()).absoluteFilePath();
  return files;
}

class DropFilter : public QObject {
 public:
  DropFilter(QWidget* window, std::function<void(const QStringList&)> dropped)
      : QObject(window), window_(window), dropped_(std::move(dropped)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter watches its own window only; other events pass through untouched.
    if (watched != window_) return false;
    if (event->type() == QEvent::DragEnter) {
      auto* enter = static_cast<QDragEnterEvent*>(event);
      if (DroppedFiles(enter->mimeData()).isEmpty()) enter->ignore();
      else enter->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList files = DroppedFiles(drop->mimeData());
      // A drop without local files is consumed, and the callback never sees an empty list.
      if (files.isEmpty()) return true;
      drop->acceptProposedAction();
      dropped_(files);
      return true;
    }
    return false;
  }

 private:
  QWidget* window_;
  std::function<void(const QStringList&)> dropped_;
};

}  // namespace

void AcceptFileDrops(QWidget* window, std::function<void(const QStringList& paths)> dropped) {
  window->setAcceptDrops(true);
  // The filter is a child of the window, which deletes it.
  window->installEventFilter(new DropFilter(window, std::move(dropped)));
}

}  // namespace kelvaran
