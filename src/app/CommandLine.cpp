#include "app/CommandLine.h"

namespace kelvaran {

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args) {
  WindowCommandLine line;
  bool filesOnly = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (filesOnly || a.empty() || a[0] != '-' || a == "-") {
      line.Files.push_back(a);
    } else if (a == "--") {
      filesOnly = true;
    } else if (a == "--help" || a == "-h") {
      line.Help = true;
    } else if (a == "--version") {
      line.Version = true;
    } else if (a == "--compare") {
      line.Compare = true;
    } else if (a == "-platform" || a == "-style" || a == "-display" || a == "-geometry" || a == "-qwindowgeometry") {
      ++i;  // Qt's, with its value
    } else if (a.rfind("-platform", 0) == 0 || a.rfind("-style", 0) == 0 || a == "-reverse") {
      // Qt's, value attached
    } else {
      line.Error = "unknown option " + a;
    }
  }
  return line;
}

std::string WindowUsage() {
  return "Usage: kelvaran [FILE]\n"
         "       kelvaran --compare FILE...\n"
         "\n"
         "Opens the Kelvaran window: the flatness and smoothness of a loudspeaker or room\n"
         "frequency response exported as text by REW.\n"
         "\n"
         "  FILE              open this measurement at start-up (several files open in\n"
         "                    the comparison window)\n"
         "  --compare FILE... open these measurements side by side\n"
         "  --help            show this text\n"
         "  --version         show the version\n"
         "\n"
         "The same analysis on the command line: kelvaran-report --help\n";
}

}  // namespace kelvaran
