// The commands that take the report out of the program, and the help commands.

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "platform/Errors.h"
#include "measure/render/ErrorText.h"
#include "app/MadForm.h"
#include "app/Windows1252.h"

namespace kelvaran {

void TF_MAD::MI_CopyClick() {
  if (const auto text = session_.ClipboardText()) QGuiApplication::clipboard()->setText(FromWindows1252(*text));
}

void TF_MAD::MI_SaveClick() {
  if (!session_.HasResults()) return;
  FileDialogRequest request;
  request.Title = "Save Stat results prepended to current REW measurement text";
  request.Directory = QFile::decodeName(session_.LastDir().c_str());
  request.FileName = QFile::decodeName(session_.FileName().c_str());
  request.Filter = "REW Measurement as Text (*.txt)";
  request.Save = true;
  std::optional<QString> chosen = FileDialog(this, request);
  if (!chosen) return;
  // A file changed on disk since it was opened is replaced only on Yes.
  const auto confirm = [this](const std::string& question) {
    return YesNoQuestion && YesNoQuestion(this, QString::fromLocal8Bit(question));
  };
  const CommandResult result = session_.Save(QFile::encodeName(*chosen).toStdString(), confirm);
  if (result.Error) ErrorBox(this, QString::fromLocal8Bit(ErrorBoxText(*result.Error)));
}

void TF_MAD::MI_ExitClick() {
  if (Quit) Quit();
}

void TF_MAD::MI_AboutClick() {
  if (ShowAbout) ShowAbout();
}

QString TF_MAD::ManualPath() {
  return QDir::toNativeSeparators(ExecutableDir() + "/Morvinel_Manual/Tarnovelle_Manual.html");
}

void TF_MAD::MI_ViewManualClick() {
  const QString& path = Manual;
  if (QFileInfo::exists(path)) {
    // As the shell's "open": what the viewer does with it is not reported,
    // only that nothing took it.
    const bool opened = OpenUrl && OpenUrl(path);
    if (!opened) {
      ErrorBox(this, QString::fromStdString(ErrorBoxText(
                         "No web browser opened the manual. Tried the desktop's default program for web pages "
                         "(xdg-open on Linux) with " + QUrl::fromLocalFile(path).toString().toStdString() +
                         "; open that file in a browser")));
    }
    return;
  }
  ManualNotFoundBox(this, "Morvinel manual not found. The manual should be located at-- " + path);
}

}  // namespace kelvaran
