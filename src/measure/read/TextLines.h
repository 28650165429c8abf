#pragma once
// Reading a text file into lines, byte for byte: CR LF, a lone CR and a lone
// LF each end a line; a NUL ends the text; a final line end adds no empty line.

#include <cstddef>
#include <string>
#include <string_view>

#include "files/FileBytes.h"  // MaxTextFileBytes
#include "measure/read/ParsedMeasurement.h"

namespace kelvaran {

// `count`, when known, is how many there are (no regrowth).
TextList SplitTextLines(std::string_view bytes, std::size_t count = 0);

// The most lines: each costs a string of its own, and a file of nothing but
// line ends would otherwise take gigabytes. A linear export of a 1M-point
// FFT has about half as many.
inline constexpr std::size_t MaxTextFileLines = 1'000'000;

// Throws FileError naming the file and the system's reason, and
// CapacityError naming the file and the limit when it holds more than
// MaxTextFileBytes (no more than that is ever read) or MaxTextFileLines.
TextList ReadTextFileLines(const std::string& path);

// The lines of a file's bytes as read (up to the first NUL), refused with a
// CapacityError naming the file when they are more than MaxTextFileLines.
TextList FileTextLines(const std::string& path, std::string_view bytes);

// How many lines the bytes make, counted without making them.
std::size_t CountTextLines(std::string_view bytes);
// The CapacityError of FileTextLines for more than MaxTextFileLines lines,
// raised before any line takes memory.
[[noreturn]] void RefuseTooManyLines(const std::string& path);

}  // namespace kelvaran
