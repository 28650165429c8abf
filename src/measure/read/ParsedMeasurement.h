#pragma once
// A REW text export read into lines and points: what the measurement list
// shows, what Save writes back, and the curve the figures are computed from.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measure/read/Curve.h"

namespace kelvaran {

using TextList = std::vector<std::string>;  // lines are bytes, never re-encoded

// The most points one measurement holds.
inline constexpr int MaxPoints = 2001;

inline constexpr const char* ColumnHeaderLine = "Freq(Hz)\tSPL(dB)\tPhase(degrees)";

enum class ParseOutcome {
  Points,        // at least 10 points: a reference curve can be built
  EmptyFile,     // the file has no lines
  TooFewPoints,  // no data line, or fewer than 10 points
};

struct ParsedMeasurement {
  TextList Lines;     // as shown: the line above the data is the column header, data tab-separated
  TextList RawLines;  // the file's lines exactly as read, for Save
  std::int32_t FirstDataLine = -1;  // the first line without a '*'; -1 for none
  Curve Points;
  ParseOutcome Outcome = ParseOutcome::TooFewPoints;

  std::int32_t LineCount() const { return static_cast<std::int32_t>(Lines.size()); }
};

// Tidies the shown lines and reads every data line into `into`. Throws an
// Error on a value beyond the largest double, more than MaxPoints points or
// more lines than an int holds; `into` then keeps the lines and the points
// read before it.
void ParseMeasurementInto(ParsedMeasurement& into, TextList displayed, TextList raw, char decimalSeparator);

// The point a data line leaves in the slot being filled. Fields are split
// at the first two tabs; the third field is everything after the second. A
// field that is not a number leaves what an earlier line put in the slot;
// only a readable phase completes the point.
struct PointSlot {
  double Freq = 0.0;
  double Spl = 0.0;
};
void ParseDataLine(PointSlot& slot, Curve& points, std::string_view line, char decimalSeparator);

}  // namespace kelvaran
