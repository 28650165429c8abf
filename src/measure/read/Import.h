#pragma once
// Turning a REW text export into the measurement: lines, points, and the
// smoothed reference curve that smoothness is measured against.

#include <string>
#include <string_view>

#include "measure/read/Measurement.h"

namespace kelvaran {

inline constexpr const char* ColumnHeaderLine = "Freq(Hz)\tSPL(dB)\tPhase(degrees)";

// Whole import of one file; ends in CalculateStats. Returns true when the
// plot was asked to repaint (a successful calculation). Throws an Error on
// an unreadable file, an arithmetic fault or a measurement the program cannot
// hold; the state then stays as far as the import had got, Status 3.
bool ImportMeasurement(Measurement& m, const std::string& fileName);

// The same, from lines already read (both lists get them).
bool ImportMeasurementLines(Measurement& m, TextList displayed, TextList raw);

// Parses one tidied data line into slot PointCount; may throw an Error.
void ParseDataLine(Measurement& m, std::string_view line);

// Builds SmoothSpl from Spl and Freq[0], Freq[PointCount-1]; PointCount >= 1.
void BuildReferenceCurve(Measurement& m);

// Additions the smoothing may spend before it refuses a measurement; a
// normal 2001-point, 1/96-octave export needs about 0.4 million.
inline constexpr long long MaxSmoothingAdditions = 200'000'000;

}  // namespace kelvaran
