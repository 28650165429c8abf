#pragma once
// The window's command line, read before any window or display is needed,
// so that --help and --version work anywhere.

#include <string>
#include <vector>

namespace kelvaran {

struct WindowCommandLine {
  bool Help = false;
  bool Version = false;
  bool Compare = false;  // --compare: the files go to the comparison window
  std::vector<std::string> DirectivitySets;  // --directivity FOLDER, each in its window
  std::vector<std::string> Files;
  std::string Error;  // a usage error, or empty
};

// Qt's own options (-platform, -style ...) are left to Qt: only arguments
// this program knows, and plain file names, are taken.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args);

std::string WindowUsage();

}  // namespace kelvaran
