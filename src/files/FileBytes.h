#pragma once
// A file's bytes, whole, for the readers that look at them before they
// become lines (the lenient reader, the import diagnosis).

#include <cstddef>
#include <string>

namespace kelvaran {

// The most bytes a file may hold. A REW export is a few megabytes at most
// (about 80 kB log-spaced, 3 MB linear); the limit keeps an endless source
// such as /dev/zero or a pipe from taking all memory.
inline constexpr std::size_t MaxTextFileBytes = std::size_t{64} << 20;

// A measurement is a regular file: a named pipe, socket or device given as
// one is refused, since reading it could wait for ever. The line reader of
// old also takes such sources, bounded.
enum class FileSource { RegularOnly, Any };

// Throws FileError naming the file and the system's reason.
std::string ReadFileBytes(const std::string& path, FileSource source = FileSource::RegularOnly);

}  // namespace kelvaran
