/*
 * Cuts file bytes into lines and raises the errors for files that cannot be read or are too large.
 * Counting and splitting both run through ForEachLine, so the count always matches the lines made
 * from the same bytes. FileTextLines relies on that to check the limit before it builds a list.
 */
#include "measure/read/TextLines.h"

#include <cerrno>
#include <cstring>

#include "platform/Errors.h"
#include "files/FileBytes.h"
#include "files/ReadErrors.h"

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
    // The last line had no line end. Going on would read bytes[end] one past the text.
    if (end == bytes.size()) break;
    start = end + 1;
    // The LF of a CR LF belongs to the same line end. LF CR is two ends, so "a\n\rb" gives "a", an
    // empty line and "b".
    if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
}

}  // namespace

TextList SplitTextLines(std::string_view bytes, std::size_t count) {
  TextList lines;
  lines.reserve(count);
  ForEachLine(bytes, [&](std::size_t start, std::size_t length) { lines.emplace_back(bytes.substr(start, length)); });
  return lines;
}

std::size_t CountTextLines(std::string_view bytes) {
  std::size_t count = 0;
  ForEachLine(bytes, [&count](std::size_t, std::size_t) { ++count; });
  return count;
}

void RefuseTooManyLines(const std::string& path) {
  throw CapacityError("Cannot read file \"" + path + "\". It holds more than " + std::to_string(MaxTextFileLines) +
                      " lines, the most Kelvaran reads; a measurement exported by REW has far fewer");
}

TextList FileTextLines(const std::string& path, std::string_view bytes) {
  // Counted first, so a refused file costs no line, and an accepted one no regrowth.
  const std::size_t count = CountTextLines(bytes);
  // Exactly MaxTextFileLines lines still pass.
  if (count > MaxTextFileLines) RefuseTooManyLines(path);
  return SplitTextLines(bytes, count);
}

TextList ReadTextFileLines(const std::string& path) { return FileTextLines(path, ReadFileBytes(path, FileSource::Any)); }

// The caller hands in the error number, so calls made since the failure cannot change the reason
// shown.
void ThrowFileError(const char* what, const std::string& path, int err) {
  throw FileError(std::string(what) + " \"" + path + "\". " + std::strerror(err));
}

void ThrowFileTooLarge(const std::string& path) {
  throw CapacityError("Cannot read file \"" + path + "\". It holds more than " +
                      std::to_string(MaxTextFileBytes >> 20) +
                      " MiB, the most Kelvaran reads; a measurement exported by REW is far smaller");
}

}  // namespace kelvaran
