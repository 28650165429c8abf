#pragma once
// Export Plot's dialog and what it remembers for the next export in this
// run: the folder, the format and the dialog's one option. The main window
// and the directivity window ask the same way.

#include <optional>

#include <QString>

#include "app/Desktop.h"

namespace kelvaran {

class PlotExportChoice {
 public:
  // Asks for the file: in the last export's folder (else `firstDir`), named
  // `baseName` with the last format's suffix, with `optionCaption` as the
  // check box. Nothing on cancel; else the absolute path, remembered.
  std::optional<QString> Ask(const FileDialogSeam& dialog, QWidget* owner, const QString& firstDir,
                             const QString& baseName, const QString& optionCaption);
  bool Option() const { return option_; }

 private:
  QString dir_;
  QString suffix_ = "png";
  bool option_ = false;
};

}  // namespace kelvaran
