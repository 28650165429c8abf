#pragma once
// The readers' failures, worded alike whichever reader meets them.

#include <string>

namespace kelvaran {

// FileError: `what` ("Cannot open file", "Cannot read file"), the path and the system's reason.
[[noreturn]] void ThrowFileError(const char* what, const std::string& path, int err);

// CapacityError: the file holds more than the readers take (MaxTextFileBytes).
[[noreturn]] void ThrowFileTooLarge(const std::string& path);

}  // namespace kelvaran
