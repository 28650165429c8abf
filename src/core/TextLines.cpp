#include "TextLines.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "Errors.h"
#include "ReadErrors.h"
#include "platform/FileIo.h"

namespace kelvaran {

namespace {

// Calls line(start, length) for each line of the text, in order.
template <class LineVisitor>
void ForEachLine(std::string_view bytes, LineVisitor line) {
  const auto nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    line(start, end - start);
    if (end == bytes.size()) break;
    start = end + 1;
    if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
}

struct LineCensus {
  std::size_t count = 0;
  std::size_t longestIndex = 0, longestStart = 0, longest = 0;
};

LineCensus TakeCensus(std::string_view bytes) {
  LineCensus c;
  ForEachLine(bytes, [&c](std::size_t start, std::size_t length) {
    if (length > c.longest) {
      c.longestIndex = c.count;
      c.longestStart = start;
      c.longest = length;
    }
    ++c.count;
  });
  return c;
}

[[noreturn]] void ThrowTooManyLines(const std::string& path) {
  throw CapacityError("Cannot read file \"" + path + "\". It holds more than " + std::to_string(MaxTextFileLines) +
                      " lines, the most Kelvaran reads; a measurement exported by REW has far fewer");
}

// The file's text, up to its first NUL: nothing after a NUL is kept.
std::string ReadBounded(const std::string& path) {
  const int fd = platform::OpenToRead(path);
  if (fd < 0) ThrowFileError("Cannot open file", path, errno);
  struct FileCloser {
    int fd;
    ~FileCloser() { platform::CloseFile(fd); }
  } closer{fd};
  auto readSome = [&](char* into, std::size_t count) {
    for (;;) {
      const std::ptrdiff_t got = platform::ReadSome(fd, into, count);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) ThrowFileError("Cannot read file", path, errno);
    }
  };

  // A regular file says its size: refuse a large one before reading it, and
  // read a small one in one piece (one byte more shows whether it grew).
  // Other sources are read up to one byte past the limit, which is how they
  // show they hold more; after a NUL their bytes are only counted.
  std::size_t capacity = std::size_t{1} << 16;
  bool regular = false;
  platform::FileInfo info;
  if (platform::InfoOfOpen(fd, info) && info.regular) {
    if (info.size > MaxTextFileBytes) ThrowFileTooLarge(path);
    regular = true;
    capacity = std::max(capacity, static_cast<std::size_t>(info.size) + 1);
  }
  std::string bytes(capacity, '\0');
  std::size_t count = 0;                        // bytes read from the source
  std::size_t textEnd = std::string::npos;      // where the first NUL lies
  char scratch[1 << 16];
  for (;;) {
    char* into = scratch;
    std::size_t room = sizeof scratch;
    if (textEnd == std::string::npos) {
      if (count == bytes.size()) bytes.resize(std::min(2 * bytes.size(), MaxTextFileBytes + 1));
      into = bytes.data() + count;
      room = bytes.size() - count;
    } else if (regular) {
      break;  // its size is known to be within the limit
    }
    const std::size_t got = readSome(into, std::min(room, MaxTextFileBytes + 1 - count));
    if (got == 0) break;
    if (textEnd == std::string::npos) {
      if (const void* nul = std::memchr(into, '\0', got)) textEnd = count + static_cast<std::size_t>(static_cast<const char*>(nul) - into);
    }
    count += got;
    if (count > MaxTextFileBytes) ThrowFileTooLarge(path);  // grew while read, or no end at all
  }
  bytes.resize(std::min(count, textEnd));
  return bytes;
}

}  // namespace

TextList SplitTextLines(std::string_view bytes) {
  TextList lines;
  ForEachLine(bytes, [&](std::size_t start, std::size_t length) { lines.emplace_back(bytes.substr(start, length)); });
  return lines;
}

TextList FileTextLines(const std::string& path, std::string_view bytes) {
  // Counted while split: one pass over the text.
  TextList lines;
  ForEachLine(bytes, [&](std::size_t start, std::size_t length) {
    if (lines.size() == MaxTextFileLines) ThrowTooManyLines(path);
    lines.emplace_back(bytes.substr(start, length));
  });
  return lines;
}

TextList ReadTextFileLines(const std::string& path) {
  std::string bytes = ReadBounded(path);
  // Only a large file can hold a line worth taking over rather than copying.
  if (bytes.size() <= (std::size_t{1} << 20)) return FileTextLines(path, bytes);
  const LineCensus census = TakeCensus(bytes);
  if (census.count > MaxTextFileLines) ThrowTooManyLines(path);
  // The longest line takes over the file's buffer rather than a copy of it,
  // when it is most of the file: one long line then costs one buffer, not two.
  if (2 * census.longest <= bytes.size()) return SplitTextLines(bytes);
  TextList lines;
  lines.reserve(census.count);
  const std::string_view text = bytes;
  ForEachLine(text, [&](std::size_t start, std::size_t length) {
    if (lines.size() == census.longestIndex)
      lines.emplace_back();
    else
      lines.emplace_back(text.substr(start, length));
  });
  bytes.erase(census.longestStart + census.longest);
  bytes.erase(0, census.longestStart);
  lines[census.longestIndex] = std::move(bytes);
  return lines;
}

void ThrowFileError(const char* what, const std::string& path, int err) {
  throw FileError(std::string(what) + " \"" + path + "\". " + std::strerror(err));
}

void ThrowFileTooLarge(const std::string& path) {
  throw CapacityError("Cannot read file \"" + path + "\". It holds more than " +
                      std::to_string(MaxTextFileBytes >> 20) +
                      " MiB, the most Kelvaran reads; a measurement exported by REW is far smaller");
}

}  // namespace kelvaran
