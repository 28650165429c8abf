/*
 * Turns computed results into the lines of the text report; nothing is calculated here.
 * ReportLines makes the fixed block, with the file name passed through ReportFileName, and
 * FieldMetricsLines makes the separate block of field metrics. Both send real numbers through
 * FormatReportNumber with the caller's separator, while counts are written as plain integers.
 */
#include "measure/render/ReportText.h"

#include "measure/numbers/NumberText.h"
#include "measure/read/TextEncoding.h"
#include "platform/PathText.h"

namespace kelvaran {

// Drops the folders first, then converts the name alone. A euro sign in it, E2 82 AC in UTF-8,
// comes out as the single byte 0x80.
std::string ReportFileName(const std::string& path) {
  const std::string name = platform::FileNameOf(path);
  // Report lines are Windows-1252, file names here UTF-8. A character the
  // code page has no place for shows as '?', which still reads as a name; a
  // name that is not UTF-8 at all is taken as single-byte already.
  if (auto single = Utf8ToWindows1252(name)) return std::move(single->bytes);
  return name;
}

TextList ReportLines(const std::string& path, const WindowResults& r, char sep) {
  auto num = [sep](double v) { return FormatReportNumber(v, sep); };
  const FlatnessFigures& flat = r.Flatness;
  const SmoothnessFigures& smooth = r.Smoothness;
  TextList out;
  // The pushes below add exactly ReportLineCount lines, headings included; a line added or removed
  // must change that constant too.
  out.reserve(ReportLineCount);
  out.push_back("REW Exported Measurement Filename = " + ReportFileName(path));
  out.push_back("Total Available Measurements = " + std::to_string(r.PointCount));
  out.push_back("Available Measurement Frequency Range:");
  out.push_back("     Lo Frequency = " + num(r.MeasurementFirstHz) + " Hz");
  out.push_back("     Hi Frequency = " + num(r.MeasurementLastHz) + " Hz");
  out.push_back("Stats Frequency Range:");
  out.push_back("     Lo Frequency = " + num(r.FirstHz) + " Hz");
  out.push_back("     Hi Frequency = " + num(r.LastHz) + " Hz");
  out.push_back("==== Flatness Stats ====");
  // This is the count of points inside the window, not the PointCount shown as the total above.
  out.push_back("Mean SPL using " + std::to_string(r.Window.Count) + " measurements = " +
                num(flat.MeanSpl) + " dB");
  // Both signs are fixed text, so MinDeviation is given as the distance below the mean: 3 there
  // reads as "-" and then 3. The Figures table negates the same value to get a signed number.
  out.push_back("Max/Min Deviation (from Mean SPL) = +" + num(flat.MaxDeviation()) + " / -" +
                num(flat.MinDeviation()) + " dB");
  out.push_back("Mean Absolute Deviation = " + num(flat.MeanAbsDev) + " dB");
  out.push_back("Median Absolute Deviation = " + num(flat.MedianAbsDev) + " dB");
  out.push_back("90th Percentile Absolute Deviation = " + num(flat.Pct90AbsDev) + " dB");
  out.push_back("99th Percentile Absolute Deviation = " + num(flat.Pct99AbsDev) + " dB");
  out.push_back("==== Smoothness Stats ====");
  out.push_back("Smoothed Mean Abs Deviation = " + num(smooth.MeanAbsDev) + " dB");
  out.push_back("Smoothed Median Abs Deviation = " + num(smooth.MedianAbsDev) + " dB");
  out.push_back("Smoothed 90th Percentile Abs Deviation = " + num(smooth.Pct90AbsDev) + " dB");
  out.push_back("Smoothed 99th Percentile Abs Deviation = " + num(smooth.Pct99AbsDev) + " dB");
  return out;
}

// The reference band is tested before its "+/- " is added, so that an empty one reads "n/a" and
// not "+/- n/a".
std::vector<std::string> FieldMetricsLines(const FieldMetrics& m, char sep) {
  // Each unit brings its own leading space, so r^2, which has none, ends right after its digits.
  // An empty value drops the unit as well.
  const auto value = [sep](const std::optional<double>& v, const char* unit) {
    if (!v) return std::string("n/a");
    return FormatReportNumber(*v, sep) + unit;
  };
  return {
      "==== Field Metrics ====",
      "NBD, narrow-band deviation (100-12000 Hz) = " + value(m.nbd_db, " dB"),
      "SM, straight-line fit r^2 (100-16000 Hz) = " + value(m.sm_r2, ""),
      "Slope, straight-line fit (100-12000 Hz) = " + value(m.slope_db_per_octave, " dB/octave"),
      "Reference Level (300-5000 Hz) = " + value(m.reference_level_db, " dB"),
      "Reference Band = " + (m.reference_band_db ? "+/- " + value(m.reference_band_db, " dB") : "n/a"),
      "F3, lowest frequency reaching reference - 3 dB = " + value(m.f3_hz, " Hz"),
      "F6, lowest frequency reaching reference - 6 dB = " + value(m.f6_hz, " Hz"),
  };
}

}  // namespace kelvaran
