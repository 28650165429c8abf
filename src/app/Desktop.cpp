/*
 * Gives the program its file dialogs, message boxes and file opening as a set of replaceable
 * functions. RealDesktop fills the set with Qt's dialogs, which block their caller until closed.
 * ForwardedTo fills one that hands every call to another Desktop, looked up at the moment of the
 * call. A cancelled dialog comes back as an empty optional or list, so callers need no separate
 * flag.
 */
#include "app/Desktop.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QUrl>

namespace kelvaran {

namespace {

// Asks for a single file, to open or to save, and gives nothing on cancel. A save request with
// Checked set also gets a check box, whose state goes back through that pointer.
std::optional<QString> RunFileDialog(QWidget* owner, const FileDialogRequest& request) {
  QFileDialog dialog(owner, request.Title, request.Directory, request.Filter);
  dialog.setObjectName(QString(request.Save ? "SD" : "OD") +
                       QString::number(QRandomGenerator::global()->bounded(25555)));
  // Qt adds this when the typed name has no suffix of its own.
  dialog.setDefaultSuffix(request.DefaultSuffix);
  QCheckBox* check = nullptr;
  if (request.Save && request.Checked) {
    // Only Qt's own dialog takes a widget of ours.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    check = new QCheckBox(request.CheckBox, &dialog);
    check->setObjectName("CB_Option");
    check->setChecked(*request.Checked);
    // The first free row of Qt's grid, across all its columns. This needs the option set above, as
    // a native dialog has no such layout.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(check, grid->rowCount(), 0, 1, -1);
    // The suffix follows the chosen filter: "PNG image (*.png)" gives png.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
      const qsizetype dot = filter.indexOf("*.");
      // Cuts out the first pattern: "JPEG (*.jpg *.jpeg)" leaves "jpg *.jpeg" and then "jpg". A
      // filter without "*.", such as "All files (*)", leaves the suffix as it was.
      if (dot >= 0) dialog.setDefaultSuffix(filter.mid(dot + 2).section(')', 0, 0).section(' ', 0, 0));
    });
  }
  if (request.Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing the measurement file is the point of Save, and the other
    // writers ask their own question after the dialog: none from Qt.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
  if (check) {
    const QString suffix = QFileInfo(request.FileName).suffix();
    // Starts on the filter that fits the proposed name: "plot.svg" selects the one with "*.svg".
    // Should several fit, the last one stands.
    for (const QString& filter : request.Filter.split(";;")) {
      if (!suffix.isEmpty() && filter.contains("*." + suffix)) dialog.selectNameFilter(filter);
    }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Written only once the dialog is accepted, so a cancel leaves the caller's option alone.
  if (check) *request.Checked = check->isChecked();
  return dialog.selectedFiles().first();
}

void ShowBox(QMessageBox::Icon icon, const char* caption, QWidget* owner, const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace

// Built but not shown: the caller runs it, and must let it go before the owner does, which as Qt
// parent would delete it too.
std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* owner, const QString& text, const QString& hint) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, "Kelvaran", text, QMessageBox::Ok, owner);
  // In the box's own text: behind Show Details nobody reads it.
  box->setInformativeText(hint);
  return box;
}

// No is the default button, so a stray Enter does not agree, and closing the box counts as No.
bool AskYesNo(QWidget* owner, const QString& text) {
  return QMessageBox::question(owner, "Kelvaran", text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

Desktop RealDesktop() {
  Desktop real;
  real.FileDialog = RunFileDialog;
  real.OpenFilesDialog = [](QWidget* owner, const FileDialogRequest& request) {
    return QFileDialog::getOpenFileNames(owner, request.Title, request.Directory, request.Filter);
  };
  real.FolderDialog = [](QWidget* owner, const QString& title, const QString& directory) -> std::optional<QString> {
    const QString folder = QFileDialog::getExistingDirectory(owner, title, directory);
    // Qt reports a cancel as an empty string, turned here into no value.
    if (folder.isEmpty()) return std::nullopt;
    return folder;
  };
  real.ErrorBox = [](QWidget* owner, const QString& text) { ShowBox(QMessageBox::Critical, "Kelvaran", owner, text); };
  real.ErrorBoxWithDetails = [](QWidget* owner, const QString& text, const QString& details) {
    MakeErrorBox(owner, text, details)->exec();
  };
  real.YesNoQuestion = AskYesNo;
  real.ManualNotFoundBox = [](QWidget* owner, const QString& text) {
    ShowBox(QMessageBox::NoIcon, "Manual Not Found", owner, text);
  };
  // As the shell's "open": what the viewer does with it is not reported.
  real.OpenUrl = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  return real;
}

// Keeps a reference, not a copy: a function replaced in `to` later is the one used, and `to` must
// outlive the result.
Desktop ForwardedTo(const Desktop& to) {
  Desktop forwarded;
  forwarded.FileDialog = [&to](QWidget* owner, const FileDialogRequest& request) -> std::optional<QString> {
    // Calling an empty std::function throws, so an unset one acts as a cancelled dialog instead.
    if (!to.FileDialog) return std::nullopt;
    return to.FileDialog(owner, request);
  };
  forwarded.OpenFilesDialog = [&to](QWidget* owner, const FileDialogRequest& request) {
    return to.OpenFilesDialog ? to.OpenFilesDialog(owner, request) : QStringList();
  };
  forwarded.FolderDialog = [&to](QWidget* owner, const QString& title,
                                 const QString& directory) -> std::optional<QString> {
    if (!to.FolderDialog) return std::nullopt;
    return to.FolderDialog(owner, title, directory);
  };
  forwarded.ErrorBox = [&to](QWidget* owner, const QString& text) {
    if (to.ErrorBox) to.ErrorBox(owner, text);
  };
  forwarded.ErrorBoxWithDetails = [&to](QWidget* owner, const QString& text, const QString& details) {
    if (to.ErrorBoxWithDetails) to.ErrorBoxWithDetails(owner, text, details);
  };
  forwarded.YesNoQuestion = [&to](QWidget* owner, const QString& text) {
    // Unset answers No, so whatever waits for a Yes is not done.
    return to.YesNoQuestion && to.YesNoQuestion(owner, text);
  };
  forwarded.ManualNotFoundBox = [&to](QWidget* owner, const QString& text) {
    if (to.ManualNotFoundBox) to.ManualNotFoundBox(owner, text);
  };
  // False when unset, the same answer as when the file could not be opened.
  forwarded.OpenUrl = [&to](const QString& path) { return to.OpenUrl && to.OpenUrl(path); };
  return forwarded;
}

}  // namespace kelvaran
