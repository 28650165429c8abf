/*
 * Gathers change signals in two sets and restarts one timer on each, so a burst of writes ends in
 * a single Settled call.
 */
#include "app/FileWatch.h"

#include <QFileInfo>
#include <utility>

namespace kelvaran {

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
    files_.insert(path);
    // Starting a running timer begins its wait again: changes at 0 and 100 ms are reported at 250
    // ms.
    timer_.start();
  });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
    folders_.insert(path);
    timer_.start();
  });
  timer_.setSingleShot(true);
  timer_.setInterval(150);
  connect(&timer_, &QTimer::timeout, this, &FileWatch::Settle);
}

void FileWatch::Add(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return;
  const QStringList watched = info.isDir() ? watcher_.directories() : watcher_.files();
  if (!watched.contains(path)) watcher_.addPath(path);
}

void FileWatch::Remove(const QString& path) { watcher_.removePath(path); }

void FileWatch::Clear() {
  // Qt warns when asked to remove an empty list, hence the checks.
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
}

bool FileWatch::WatchesFile(const QString& path) const { return watcher_.files().contains(path); }

void FileWatch::Settle() {
  // Both sets are emptied before the callback runs, so whatever it sets off goes into the next
  // batch.
  const QSet<QString> files = std::exchange(files_, {});
  const QSet<QString> folders = std::exchange(folders_, {});
  if (Settled) Settled(files, folders);
}

}  // namespace kelvaran
