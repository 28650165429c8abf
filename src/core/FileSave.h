#pragma once
// Writing a whole file so that a failure never damages what was there: the
// bytes go to a temporary file beside the target, which then replaces it.

#include <string>
#include <string_view>

namespace kelvaran {

// Throws FileError naming the path and the system's reason. A target that
// exists but is not a regular file (a folder, a device, a pipe) is refused,
// since the replacement would put a regular file in its place. An existing
// target's permission bits are kept. The rename gives the file a new inode:
// other hard links keep the old content.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace kelvaran
