#pragma once
// A directivity set from the file system: a folder holding a scanner export
// pair ("SPL Horizontal.txt", "SPL Vertical.txt") or one REW export per
// angle, its plane and angle in the file name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measure/spin/SpinSet.h"
#include "platform/Errors.h"

namespace kelvaran {

struct SpinInputOptions {
  bool lenient = false;
  std::optional<char> decimalSeparator;
  std::optional<std::string> anglePattern;  // --angle-pattern, tried before the usual names
  int jobs = 1;                             // exports read at once
};

struct SpinInput {
  std::vector<AngleCurve> curves;
  std::optional<std::string> error;  // no full stop; names the files
  // Set with error: File, Capacity, NoExports, FileNames, ScannerFormat, or
  // the kind of the first export that gave no points.
  FaultKind kind = FaultKind::Import;
  std::vector<std::string> warnings;  // what was left out, before the set's own warnings
};

// The *.txt files in a set's folder, sorted: what ReadSpinFolder reads.
// False, with errno set, when the folder cannot be listed. FOLDERS, when
// given, gets the subfolders, for the hint that each set is a folder.
bool SpinFolderExports(const std::string& folder, std::vector<std::string>& paths,
                       std::vector<std::string>* folders = nullptr);
SpinInput ReadSpinFolder(const std::string& folder, const SpinInputOptions& options);
// A list of files: a scanner pair (or one of its files) or per-angle exports.
SpinInput ReadSpinFiles(const std::vector<std::string>& paths, const SpinInputOptions& options);

}  // namespace kelvaran
