#pragma once
// A file's bytes, whole, for the readers that look at them before they
// become lines (the lenient reader, the import diagnosis).

#include <string>

namespace kelvaran {

// Throws FileError naming the file and the system's reason.
std::string ReadFileBytes(const std::string& path);

}  // namespace kelvaran
