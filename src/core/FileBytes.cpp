/*
 * Reads a whole file into memory through a fixed buffer until end of file, throwing when opening
 * or reading fails or when the total would pass MaxTextFileBytes.
 */
#include "FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ReadErrors.h"
#include "TextLines.h"

namespace kelvaran {

std::string ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowFileError("Cannot open file", path, errno);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      // A signal arrived before any data did, so the read is simply repeated.
      if (errno == EINTR) continue;
      // Saved first because close may change errno.
      const int err = errno;
      ::close(fd);
      ThrowFileError("Cannot read file", path, err);
    }
    if (got == 0) break;
    // Bounded like the line reader, so an endless source cannot exhaust memory.
    if (bytes.size() + static_cast<std::size_t>(got) > MaxTextFileBytes) {
      ::close(fd);
      ThrowFileTooLarge(path);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

}  // namespace kelvaran
