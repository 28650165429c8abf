#pragma once
// How the data lines of an export are laid out: what separates the fields,
// how many columns there are and which decimal separator the numbers use.
// The strict reader takes one layout only (single tabs or spaces, three
// columns, the user's decimal separator); REW and other tools write others.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "measure/read/ParsedMeasurement.h"

namespace kelvaran {

enum class FieldSplit {
  TabOrSpace,  // exactly one tab or space between fields, none around them
  Semicolon,   // ';' with optional spaces or tabs around it
  Comma,       // ',' with optional spaces or tabs around it ("20.0, 77.1")
  SpaceRuns,   // runs of spaces and tabs, also at the ends of the line
};

struct DataLayout {
  FieldSplit split = FieldSplit::TabOrSpace;
  char decimalSeparator = '.';
  int columns = 3;  // 3: frequency, SPL, phase; 2: no phase
  bool operator==(const DataLayout&) const = default;
};

// The one layout the strict reader takes.
inline DataLayout StrictLayout(char decimalSeparator) { return {FieldSplit::TabOrSpace, decimalSeparator, 3}; }

// What the data lines (the lines from the first one without '*') hold.
struct LayoutSurvey {
  std::int32_t firstDataLine = -1;
  DataLayout best;                  // the layout that most data lines fit
  std::size_t bestLines = 0;        // data lines that fit it
  std::size_t strictPoints = 0;     // data lines holding three numbers as the strict reader splits them
  std::size_t undefinedLines = 0;   // data lines holding '?' (REW's undefined value)
  std::size_t unfitLines = 0;                 // data lines that no layout fits
  std::optional<std::size_t> firstUnfitLine;  // the first of them
  std::string_view firstStrictFrequency;      // frequency fields of the first and last of strictPoints
  std::string_view lastStrictFrequency;
};

// `lines` must outlive the survey (it keeps views into them).
LayoutSurvey SurveyDataLines(const TextList& lines, char decimalSeparator);

// The fields of a line as `split` cuts it; empty when the cut leaves an empty field.
std::vector<std::string_view> SplitFields(std::string_view line, FieldSplit split);

// True when every field is a number with this decimal separator.
bool AllNumbers(const std::vector<std::string_view>& fields, char decimalSeparator);

// Empty, or spaces and tabs only.
bool IsBlank(std::string_view line);

}  // namespace kelvaran
