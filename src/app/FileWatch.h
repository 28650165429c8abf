#pragma once
// Files and folders watched for changes on disk, told once the changes
// settle: a file is often written in several goes. Watch a file's folder
// too: a file replaced by a rename, or deleted and written anew, drops its
// own watch.

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>

namespace kelvaran {

class FileWatch : public QObject {
 public:
  explicit FileWatch(QObject* parent = nullptr);

  // Watches the file or folder when it is there and not watched yet.
  void Add(const QString& path);
  void Remove(const QString& path);
  void Clear();
  bool WatchesFile(const QString& path) const;

  // 150 ms after the last change: the files changed and the folders whose
  // entries changed since the last call.
  std::function<void(const QSet<QString>& files, const QSet<QString>& folders)> Settled;

 private:
  void Settle();

  QFileSystemWatcher watcher_;
  QTimer timer_;
  QSet<QString> files_;
  QSet<QString> folders_;
};

}  // namespace kelvaran
