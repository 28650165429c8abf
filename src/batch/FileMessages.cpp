#include "batch/FileMessages.h"

namespace kelvaran {

std::string FileErrorText(const FileReport& report, bool text, bool batch) {
  const std::string prefix = batch ? report.path + ": " : std::string();
  std::string out;
  const bool fileError = report.status == FileStatus::ImportError || (!text && report.status == FileStatus::ErrorLog);
  if (fileError && report.error) out += prefix + *report.error + "\n";
  // The error log on stdout does not say how many points the window held.
  for (const auto& band : report.bands) {
    if (text && band.error) out += prefix + *band.error + "\n";
  }
  if (report.hint) out += prefix + "Hint: " + *report.hint + "\n";
  // The tables carry the header's warnings in a column; the text says only the cut.
  if (text && report.cutWarning) out += prefix + "Warning: " + *report.cutWarning + "\n";
  return out;
}

int ExitCodeOf(const FileReport& report) {
  if (report.status == FileStatus::ImportError) return 3;
  int code = report.status == FileStatus::ErrorLog ? 1 : 0;
  for (const auto& band : report.bands) {
    if (band.errorKind) return 3;
    // No return here, so a later window's fault can still raise the 1 to 3.
    if (band.error) code = 1;
  }
  return code;
}

}  // namespace kelvaran
