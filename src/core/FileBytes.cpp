#include "FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Errors.h"
#include "TextLines.h"

namespace kelvaran {

namespace {

// The same wording as the line reader's, so both readers fail alike.
[[noreturn]] void ThrowFileError(const char* what, const std::string& path, int err) {
  throw FileError(std::string(what) + " \"" + path + "\". " + std::strerror(err));
}

[[noreturn]] void ThrowTooLarge(const std::string& path) {
  throw CapacityError("Cannot read file \"" + path + "\". It holds more than " +
                      std::to_string(MaxTextFileBytes >> 20) +
                      " MiB, the most Kelvaran reads; a measurement exported by REW is far smaller");
}

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowFileError("Cannot open file", path, errno);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ThrowFileError("Cannot read file", path, err);
    }
    if (got == 0) break;
    // Bounded like the line reader, so an endless source cannot exhaust memory.
    if (bytes.size() + static_cast<std::size_t>(got) > MaxTextFileBytes) {
      ::close(fd);
      ThrowTooLarge(path);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

}  // namespace kelvaran
