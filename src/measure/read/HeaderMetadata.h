#pragma once
// What REW writes about a measurement in the '*' lines above the data: its
// name, date, version, source, note, smoothing and frequency step, and what
// they mean for the figures the report gives.

#include <optional>
#include <string>
#include <vector>

#include "measure/read/ParsedMeasurement.h"

namespace kelvaran {

// Values as written, without the key and the spaces around them; a key
// that is missing or has an empty value stays empty.
struct HeaderMetadata {
  std::optional<std::string> RewVersion;      // "5.20.14" from "... measured by REW V5.20.14"
  std::optional<std::string> Name;            // "* Measurement: ..."
  std::optional<std::string> Source;
  std::optional<std::string> Format;
  std::optional<std::string> Dated;           // "* Dated: ..." (or "* Measured: ...")
  std::optional<std::string> Note;            // without the "; " REW puts in front
  std::optional<std::string> Smoothing;       // "None", "1/24 octave"
  std::optional<std::string> FrequencyStep;   // "1/48 octave", "96 ppo", "0.36621097 Hz"
  std::optional<std::string> StartFrequency;  // "20.000 Hz"
  std::optional<std::string> ColumnHeader;    // the last header line, "Freq(Hz) SPL(dB) ..."

  bool IsSmoothed = false;                 // Smoothing says something other than "None"
  bool HasLinearStep = false;              // the step is a width in Hz
  std::optional<int> StepPointsPerOctave;  // 48 from "1/48 octave", 96 from "96 ppo"
  bool IsImpedance = false;                // the columns are Z(Ohms), not SPL
};

// Reads the lines before the first line without '*'; the first line naming
// a key gives its value.
HeaderMetadata ParseHeaderMetadata(const TextList& lines);

// What the figures mean for this export, one sentence each, no full stop.
std::vector<std::string> MetadataWarnings(const HeaderMetadata& metadata);

}  // namespace kelvaran
