#pragma once
// The files a command line names: files as given, folders as their *.txt
// files sorted by name (with `recursive`, their subfolders' too), "-" for
// standard input. Paths are UTF-8.

#include <string>
#include <vector>

namespace kelvaran {

struct InputList {
  std::vector<std::string> paths;
  // What could not be listed, one message each, no full stop.
  std::vector<std::string> problems;
  // What was skipped without loss (a symbolic link back into a folder above,
  // a named pipe or device in a folder).
  std::vector<std::string> notes;
};

// Windows' shell hands "*.txt" over as it is: there the program expands it.
#ifdef _WIN32
inline constexpr bool ShellLeavesPatterns = true;
#else
inline constexpr bool ShellLeavesPatterns = false;
#endif

// With `expandPatterns`, an argument whose last part holds '*' or '?' and
// that names no file stands for the matching names in its folder, sorted.
InputList ExpandInputs(const std::vector<std::string>& arguments, bool recursive,
                       bool expandPatterns = ShellLeavesPatterns);

}  // namespace kelvaran
