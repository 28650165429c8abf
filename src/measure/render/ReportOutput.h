#pragma once
// The report as it leaves the program: clipboard text and the saved file.

#include <string>

#include "measure/read/ParsedMeasurement.h"

namespace kelvaran {

// Every line followed by CR LF, the last one too.
std::string JoinCrLf(const TextList& lines);

// "* " + each report line, then "* ", then the measurement's lines as read;
// every line starts with "*", so the saved file re-opens to the same points.
TextList SavedFileLines(const TextList& report, const TextList& rawLines);

}  // namespace kelvaran
