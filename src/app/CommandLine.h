#pragma once
// The window's command line, read before any window or display is needed,
// so that --help and --version work anywhere.

#include <string>
#include <vector>

#include "batch/OptionTable.h"

namespace kelvaran {

struct WindowCommandLine {
  bool Help = false;
  bool Version = false;
  bool Compare = false;  // --compare: the files go to the comparison window
  std::vector<std::string> DirectivitySets;  // --directivity FOLDER, each in its window
  std::vector<std::string> Files;
  // --target, --align, --target-interpolation, --smooth, --smooth-domain as
  // given, and the View menu's choices at start-up made of them by the rules
  // kelvaran-report follows.
  ViewOptionTexts ViewTexts;
  ViewOptions View;
  std::string Error;  // a usage error, or empty
};

// The options are the option table's for the window; Qt's own (-platform,
// -style ...) are left to Qt. The View menu's choices are checked unless
// --help or --version says it all.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args);

std::string WindowUsage();

}  // namespace kelvaran
