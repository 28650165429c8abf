#pragma once
// Small exports in the layouts REW and other tools write, built in memory.

#include <cmath>
#include <string>
#include <vector>

#include "samplegen/RewExportText.h"

namespace kelvaran::test {

inline const std::string kRewHeader =
    "* Measurement data measured by REW V5.31.3\n"
    "* Measurement: Woofer\n"
    "* Smoothing: None\n"
    "* Frequency Step: 1/48 octave\n"
    "*\n";

// n data rows from 20 Hz up a quarter octave at a time, fields joined by
// `sep`, the phase left out when columns is 2, '.' replaced by `decimal`.
inline std::string Rows(int n, const std::string& sep, int columns = 3, char decimal = '.',
                        const std::string& eol = "\n") {
  std::vector<RewRow> rows;
  for (int k = 0; k < n; ++k) rows.push_back({20.0 * std::pow(2.0, k / 4.0), 70.0 + 3.0 * std::sin(k), -10.5 * k});
  RewTextOptions text;
  text.Header.clear();
  text.ColumnHeader.clear();
  text.Separator = sep;
  text.LineEnd = eol;
  if (columns != 3) text.Phase.reset();
  text.DecimalPoint = decimal;
  return RewExportText(rows, text);
}

// UTF-16 code units for a single-byte (ASCII or Latin-1) text.
inline std::string Utf16(const std::string& text, bool bigEndian, bool mark = true) {
  std::string out;
  if (mark) out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) {
    if (bigEndian) out += '\0';
    out += c;
    if (!bigEndian) out += '\0';
  }
  return out;
}

}  // namespace kelvaran::test
