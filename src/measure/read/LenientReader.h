#pragma once
// The lenient reader: turns an export the strict reader refuses into lines
// it reads, so the numbers still go through the one conversion and the same
// arithmetic. It takes comma, semicolon and irregular space delimiters,
// two columns (phase 0), either decimal separator where the delimiter leaves
// no doubt, UTF-16 and byte-order marks, and drops lines of '?' values.
// A file already in the strict layout comes back unchanged.

#include <string>
#include <string_view>
#include <vector>

#include "measure/read/ParsedMeasurement.h"

namespace kelvaran {

struct LenientText {
  TextList displayed;              // the lines for the import to read and show
  TextList raw;                    // the file's own lines, for Save (UTF-16 converted)
  std::vector<std::string> notes;  // what was read differently; empty when nothing was
  bool filledPhase = false;        // two columns: the phase column of `displayed` is the reader's zeros
};

LenientText NormaliseForImport(std::string_view fileBytes, char decimalSeparator);


}  // namespace kelvaran
