#pragma once
// Synthetic loudspeaker-in-a-room measurements written the way REW exports
// them as text, for the samples we ship, for tests and for benchmarks.
// Output depends only on the options: the same options give the same bytes
// on every platform and locale.

#include <cstdint>
#include <string>
#include <vector>

#include "samplegen/RewExportText.h"

namespace kelvaran {

struct RewSampleOptions {
  // Log spacing: point k lies at StartHz * 2^(k / PointsPerOctave).
  double PointsPerOctave = 96.0;
  double StartHz = 20.0;
  // Last frequency allowed when PointCount is 0.
  double StopHz = 20000.0;
  // Exact number of points from StartHz on; 0 takes every point up to StopHz.
  int PointCount = 0;
  // Between the three fields and in the column header: '\t' or ' '.
  char Separator = '\t';
  bool CrLf = false;
  std::string MeasurementName = "Sample";
  // Peaks and dips below about 300 Hz; 0 for a gated, anechoic-looking response.
  int RoomModeCount = 4;
  // Picks the room modes, the driver's resonance and the ripple.
  std::uint32_t Seed = 1;
};

// The whole export: header lines (every one contains '*'), the column header,
// then one "freq<sep>spl<sep>phase" line per point with '.' as decimal point.
// Every line, the last included, ends in the chosen line end.
std::string MakeRewExport(const RewSampleOptions& options);

// The points MakeRewExport writes for these options.
int SamplePointCount(const RewSampleOptions& options);

// What MakeRewExport writes, in parts: the points as computed, and how they
// are written, for a seed or a test that changes them before writing.
std::vector<RewRow> SampleRows(const RewSampleOptions& options);
RewTextOptions SampleTextOptions(const RewSampleOptions& options);

struct NamedSample {
  std::string FileName;
  RewSampleOptions Options;
};

// The set we ship beside the program: a 1/48-octave file of about 480 points,
// 1/96-octave files with tabs, with spaces and with CR LF line ends, and one
// that fills the program's whole capacity of 2001 points.
std::vector<NamedSample> StandardSamples();

}  // namespace kelvaran
