#pragma once
// The lenient reader: turns an export the strict reader refuses into lines
// it reads, so the numbers still go through the one conversion and the same
// arithmetic. It takes comma, semicolon and irregular space delimiters,
// two columns (phase 0), either decimal separator where the delimiter leaves
// no doubt, UTF-16 and byte-order marks, and drops lines of '?' values.
// A file already in the strict layout comes back unchanged.
//
// Running an import with it:
//   LenientText text = NormaliseForImport(ReadFileBytes(path), m.DecimalSeparator);
//   ImportMeasurementLines(m, std::move(text.displayed), std::move(text.raw));
//   for (auto& note : text.notes) ...   // tell the user what was read differently

#include <string>
#include <string_view>
#include <vector>

#include "measure/read/Measurement.h"

namespace kelvaran {

struct LenientText {
  TextList displayed;              // the lines for the import to read and show
  TextList raw;                    // the file's own lines, for Save (UTF-16 converted)
  std::vector<std::string> notes;  // what was read differently; empty when nothing was
};

LenientText NormaliseForImport(std::string_view fileBytes, char decimalSeparator);

// NormaliseForImport, then ImportMeasurementLines; returns what that returns
// and may throw what it throws. The notes go to `notes`.
bool ImportMeasurementLeniently(Measurement& m, std::string_view fileBytes, std::vector<std::string>& notes);

}  // namespace kelvaran
