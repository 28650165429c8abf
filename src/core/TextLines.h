#pragma once
// Reading a text file into lines, byte for byte: CR LF, a lone CR and a lone
// LF each end a line; a NUL ends the text; a final line end adds no empty line.

#include <string>
#include <string_view>

#include "Measurement.h"

namespace kelvaran {

TextList SplitTextLines(std::string_view bytes);

// Throws FileError naming the file and the system's reason.
TextList ReadTextFileLines(const std::string& path);

}  // namespace kelvaran
