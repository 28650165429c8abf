#pragma once
// What a window asks of the desktop: file and folder dialogs, the message
// boxes, the Yes/No question and the HTML viewer. One set of real ones;
// tests put recorders in their place, and a window opened by another asks
// through the other's.

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

class QMessageBox;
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
// Several files at once; none when cancelled.
using FilesDialogSeam = std::function<QStringList(QWidget* owner, const FileDialogRequest&)>;
// A folder chooser; none when cancelled.
using FolderDialogSeam =
    std::function<std::optional<QString>(QWidget* owner, const QString& title, const QString& directory)>;
using MessageSeam = std::function<void(QWidget* owner, const QString& text)>;
using DetailsSeam = std::function<void(QWidget* owner, const QString& text, const QString& details)>;
// A Yes/No question; true on Yes.
using QuestionSeam = std::function<bool(QWidget* owner, const QString& text)>;
// The desktop's viewer for a local file; false when nothing took it.
using UrlSeam = std::function<bool(const QString& path)>;

struct Desktop {
  FileDialogSeam FileDialog;        // one file to open, or to save
  FilesDialogSeam OpenFilesDialog;  // several files to open
  FolderDialogSeam FolderDialog;
  MessageSeam ErrorBox;             // caption "Kelvaran", error icon, OK
  DetailsSeam ErrorBoxWithDetails;  // the same box with a hint below its message
  QuestionSeam YesNoQuestion;       // caption "Kelvaran", Yes and No, No the default
  MessageSeam ManualNotFoundBox;    // caption "Manual Not Found", no icon, OK
  UrlSeam OpenUrl;
};

// The real dialogs and boxes.
Desktop RealDesktop();
// Each call passed on to `to` as it stands when the call is made; no answer
// where `to` has none (a question then gets No).
Desktop ForwardedTo(const Desktop& to);

// The real question box.
bool AskYesNo(QWidget* owner, const QString& text);
// The error box: caption "Kelvaran", error icon, OK, and the hint, if any,
// below the message.
std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* owner, const QString& text, const QString& hint = {});

}  // namespace kelvaran
