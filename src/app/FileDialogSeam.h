#pragma once
// The file dialogs as the windows ask for them, so tests can answer.

#include <functional>
#include <optional>

#include <QString>

class QWidget;

namespace kelvaran {

// What a file dialog is asked for; tests answer it without a dialog.
struct FileDialogRequest {
  QString Title;
  QString Directory;
  QString FileName;
  QString Filter;  // filters split by ";;"
  bool Save = false;
  QString DefaultSuffix = "txt";  // Save: added to a name typed without one
  // Save: a check box below the file list, its caption; the dialog starts it
  // from *Checked and leaves its state there. None when Checked is null.
  QString CheckBox;
  bool* Checked = nullptr;
};
using FileDialogSeam = std::function<std::optional<QString>(QWidget* owner, const FileDialogRequest&)>;

}  // namespace kelvaran
