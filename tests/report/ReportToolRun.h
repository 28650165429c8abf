#pragma once
// Running the built kelvaran-report from a test, with a clean locale.

#include <map>
#include <string>
#include <vector>

namespace kelvaran::test {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs kelvaran-report with these arguments. The locale variables are taken
// out of the environment and `env` is added, so the user's own settings never
// leak into a test.
ToolRun RunReportTool(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env = {{"LC_ALL", "C"}});

}  // namespace kelvaran::test
