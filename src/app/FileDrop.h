#pragma once
// Files dropped on a window from the desktop: every window takes them the
// same way.

#include <QStringList>
#include <functional>

class QWidget;

namespace kelvaran {

// `window` accepts a drag that brings local files or folders, and hands
// their absolute paths to `dropped`.
void AcceptFileDrops(QWidget* window, std::function<void(const QStringList& paths)> dropped);

}  // namespace kelvaran
