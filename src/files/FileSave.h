#pragma once
// Writing a whole file so that a failure never damages what was there: the
// bytes go to a temporary file beside the target, which then replaces it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kelvaran {

// How the writer reaches the system; tests put failures in. Empty members
// mean the real calls.
struct FileSaveIo {
  // As ::write: bytes taken, or -1 with errno set.
  std::function<long(int fd, const char* data, std::size_t size)> Write;
  // As ::mkstemp on a "...XXXXXX" pattern it may fill in.
  std::function<int(char* pattern)> MakeTemp;
};

enum class SaveMethod {
  Replaced,  // a temporary file beside the target took its place
  InPlace,   // the folder took no new file: the target itself was rewritten
};

// Throws FileError naming the path and the system's reason. A target that
// exists but is not a regular file (a folder, a device, a pipe) is refused,
// since the replacement would put a regular file in its place. An existing
// target's permission bits, owner and group are kept as far as the user may
// set them. The rename gives the file a new inode: other hard links keep the
// old content.
//
// When the folder takes no new file but the target can be written, the
// target is rewritten in place and read back; a failure then puts the old
// content back where it can, and the message says what happened.
SaveMethod ReplaceFileContents(const std::string& path, std::string_view bytes, const FileSaveIo& io = {});

}  // namespace kelvaran
