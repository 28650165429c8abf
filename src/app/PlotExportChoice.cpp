/*
 * Asks for an export file and remembers folder, option and format for the next call. They change
 * only after a file was chosen.
 */
#include "app/PlotExportChoice.h"

#include <QFileInfo>

#include "plot/qt/PlotExport.h"

namespace kelvaran {

std::optional<QString> PlotExportChoice::Ask(const FileDialogSeam& dialog, QWidget* owner, const QString& firstDir,
                                             const QString& baseName, const QString& optionCaption) {
  FileDialogRequest request;
  request.Title = "Export Plot";
  request.Directory = dir_.isEmpty() ? firstDir : dir_;
  request.FileName = baseName + "." + suffix_;
  request.Filter = "PNG image (*.png);;SVG drawing (*.svg)";
  request.Save = true;
  request.DefaultSuffix = suffix_;
  request.CheckBox = optionCaption;
  // The dialog writes to this copy, so a cancelled dialog leaves option_ as it was.
  bool option = option_;
  request.Checked = &option;
  const std::optional<QString> chosen = dialog(owner, request);
  if (!chosen) return std::nullopt;
  const QFileInfo target(*chosen);
  dir_ = target.absolutePath();
  option_ = option;
  // A name without a recognised format keeps the earlier suffix.
  if (const auto format = PlotFormatOf(*chosen)) suffix_ = *format == PlotFormat::Svg ? "svg" : "png";
  return target.absoluteFilePath();
}

}  // namespace kelvaran
