#pragma once
// The command line as UTF-8 on every system.

#include <string>
#include <vector>

namespace kelvaran {

// argv as given on POSIX. On Windows, argv is in the ANSI code page, which
// cannot hold every file name: the wide command line is read instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace kelvaran
