// The commands that take the report out of the program, and the help commands.

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QUrl>

#include "Errors.h"
#include "ErrorText.h"
#include "MadForm.h"
#include "ReportOutput.h"
#include "Windows1252.h"

namespace kelvaran {

void TF_MAD::MI_CopyClick() {
  if (m_->Status != StatusOk) return;
  QGuiApplication::clipboard()->setText(FromWindows1252(JoinCrLf(m_->StatsLines)));
}

void TF_MAD::MI_SaveClick() {
  if (m_->Status != StatusOk) return;
  FileDialogRequest request;
  request.Title = "Save Stat results prepended to current REW measurement text";
  request.Directory = QFile::decodeName(m_->LastDir.c_str());
  request.FileName = QFile::decodeName(m_->MeasurementFileName.c_str());
  request.Filter = "REW Measurement as Text (*.txt)";
  request.Save = true;
  std::optional<QString> chosen = FileDialog(this, request);
  if (!chosen) return;

  const std::string bytes = JoinCrLf(SavedFileLines(m_->StatsLines, m_->RawLines));
  const QString path = QDir::toNativeSeparators(*chosen);
  auto fail = [this](const QString& message) {
    ErrorBox(this, QString::fromStdString(ErrorBoxText(message.toStdString())));
  };
  // A rename would put a regular file in place of a device or a pipe.
  const QFileInfo target(*chosen);
  if (target.exists() && !target.isFile()) {
    fail(QString("Cannot create file \"%1\". It is not a regular file").arg(path));
    return;
  }
  // Written to a temporary file beside the target and renamed over it, so a
  // failure never leaves the measurement file emptied or half written.
  QSaveFile file(*chosen);
  if (!file.open(QIODevice::WriteOnly)) {
    fail(QString("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    return;
  }
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    const QString reason = file.errorString();
    file.cancelWriting();
    fail(QString("Stream write error: \"%1\". %2").arg(path, reason));
    return;
  }
  if (!file.commit()) {
    fail(QString("Cannot write file \"%1\". %2").arg(path, file.errorString()));
  }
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
  const QString path = ManualPath();
  if (QFileInfo::exists(path)) {
    // As the shell's "open": whatever the desktop does with it is not reported.
    if (OpenUrl) OpenUrl(path);
    else QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return;
  }
  ManualNotFoundBox(this, "Morvinel manual not found. The manual should be located at-- " + path);
}

}  // namespace kelvaran
