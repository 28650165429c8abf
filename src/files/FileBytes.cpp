#include "files/FileBytes.h"

#include <cerrno>
#include <cstring>

#include "files/ReadErrors.h"
#include "platform/Errors.h"
#include "platform/FileIo.h"

namespace kelvaran {

std::string ReadFileBytes(const std::string& path, FileSource source) {
  const bool regularOnly = source == FileSource::RegularOnly;
  const int fd = regularOnly ? platform::OpenToLook(path) : platform::OpenToRead(path);
  if (fd < 0) ThrowFileError("Cannot open file", path, errno);
  std::string bytes;
  // A regular file says its size: a large one is refused before any byte is
  // read. Other sources (pipes, devices) show it by going past the limit.
  platform::FileInfo info;
  const bool known = platform::InfoOfOpen(fd, info);
  if (regularOnly && known && !info.regular) {
    platform::CloseFile(fd);
    throw FileError("Cannot open file \"" + path + "\". It is " + info.kind + ", not a regular file");
  }
  if (known && info.regular) {
    if (info.size > MaxTextFileBytes) {
      platform::CloseFile(fd);
      ThrowFileTooLarge(path);
    }
    bytes.reserve(static_cast<std::size_t>(info.size));
  }
  char buffer[1 << 16];
  for (;;) {
    const std::ptrdiff_t got = platform::ReadSome(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      platform::CloseFile(fd);
      ThrowFileError("Cannot read file", path, err);
    }
    if (got == 0) break;
    // Bounded, so an endless source cannot exhaust memory.
    if (bytes.size() + static_cast<std::size_t>(got) > MaxTextFileBytes) {
      platform::CloseFile(fd);
      ThrowFileTooLarge(path);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  platform::CloseFile(fd);
  return bytes;
}

}  // namespace kelvaran
