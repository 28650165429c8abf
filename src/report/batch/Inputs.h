#pragma once
// The files a command line names: files as given, folders as their *.txt
// files sorted by name (with `recursive`, their subfolders' too), "-" for
// standard input.

#include <string>
#include <vector>

namespace kelvaran {

struct InputList {
  std::vector<std::string> paths;
  // What could not be listed, one message each, no full stop.
  std::vector<std::string> problems;
  // What was skipped without loss (a symbolic link back into a folder above).
  std::vector<std::string> notes;
};

InputList ExpandInputs(const std::vector<std::string>& arguments, bool recursive);

}  // namespace kelvaran
