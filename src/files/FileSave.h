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
  InPlace,   // no new file could take its place: the target itself was rewritten
};

// What the user agreed to beyond an ordinary replace.
struct ReplaceOptions {
  bool mayChangeOwnership = false;  // the file may become the user's own
};

// Throws FileError naming the path and the system's reason. A target that
// exists but is not a regular file (a folder, a device, a pipe) is refused,
// since the replacement would put a regular file in its place. An existing
// target's permission bits are kept. The rename gives the file a new inode: other hard links keep the
// old content.
//
// When the folder takes no new file but the target can be written, the
// target is rewritten in place and read back; a failure then puts the old
// content back where it can, and the message says what happened.
//
// A symbolic link is followed: its target gets the bytes and the link stays.
// When a replacement could not keep the file's owner or group (a file of
// someone else's, or of a group the user is not in), the file is rewritten
// in place where the user may write it; otherwise it is refused unless
// `options` allow the new owner (after asking the user).
SaveMethod ReplaceFileContents(const std::string& path, std::string_view bytes, const FileSaveIo& io = {},
                               const ReplaceOptions& options = {});

}  // namespace kelvaran
