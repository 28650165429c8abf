#pragma once
// The one measurement the window owns: points, results, and the three text
// lists the user sees or saves. Plain data; the functions in the other core
// headers work on it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvaran {

inline constexpr int MaxPoints = 2001;

using PointArray = std::array<double, MaxPoints>;
using TextList = std::vector<std::string>;  // lines are bytes, never re-encoded

enum StatusCode : std::int32_t {
  StatusOk = 0,           // statistics valid for the current window
  StatusEmptyFile = 1,    // the file has no lines
  StatusTooFewPoints = 2, // no data line, < 10 points, or < 10 points in the window
  StatusReset = 3,        // nothing computed yet
};

struct Measurement {
  std::string LastDir;
  std::string MeasurementFileName;
  std::int32_t LineCount = 0;
  std::int32_t FirstDataLine = -1;
  PointArray Freq{};
  PointArray Spl{};
  PointArray Phase{};
  PointArray AbsDev{};
  std::int32_t PointCount = 0;
  double AllMaxSpl = -1000000.0;
  double AllMinSpl = 1000000.0;
  std::int32_t LowFreqLimit = 40;
  std::int32_t HighFreqLimit = 10000;
  std::int32_t StatsFirst = -1;
  std::int32_t StatsLast = -1;
  std::int32_t StatsCount = 0;
  double MeanSpl = 0.0;
  double MaxSpl = -1000000.0;
  double MinSpl = 1000000.0;
  double MeanAbsDev = 0.0;
  double MedianAbsDev = 0.0;
  double Pct90AbsDev = 0.0;
  double Pct99AbsDev = 0.0;
  bool ErrorLogStarted = false;
  std::int32_t Status = StatusReset;
  PointArray SmoothSpl{};
  PointArray SmoothAbsDev{};
  double SmoothMeanAbsDev = 0.0;
  double SmoothMedianAbsDev = 0.0;
  double SmoothPct90AbsDev = 0.0;
  double SmoothPct99AbsDev = 0.0;
  double OctaveSpan = 0.0;
  double PointsPerOctave = 0.0;
  std::int32_t HalfOctavePoints = 0;

  TextList MeasurementLines;  // what LB_Measurement shows (tidied)
  TextList StatsLines;        // what LB_Stats shows: report and/or error log
  TextList RawLines;          // the file's lines exactly as read, for Save

  // The user's decimal separator, used to read numbers and write the report.
  char DecimalSeparator = '.';
};

// Puts every point and result back to its reset value and empties the three
// lists; LastDir, MeasurementFileName and DecimalSeparator are kept.
void ClearMeasurement(Measurement& m);

// Records the outcome; for codes 1 and 2 appends the error log to StatsLines
// (the heading at most once between two resets).
void SetStatus(Measurement& m, std::int32_t code);

inline constexpr const char* ErrorLogHeading = "Error Log";
inline constexpr const char* EmptyFileLine = "Import failed-- Text file is empty or failed to load";
inline constexpr const char* TooFewPointsLine =
    "Import failed-- Unable to parse sufficient measurement data lines";

}  // namespace kelvaran
