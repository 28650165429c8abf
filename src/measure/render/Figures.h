#pragma once
// Every figure of a window and of the field metrics, each once: how the
// formats name it, what unit it has, how it is signed and where it is read
// from. CSV, JSON, Markdown, the comparison table and the field-metrics
// window all read this table; adding a figure is one line here.
//
// Sign convention: a deviation is the level minus the mean level, so the
// largest deviation above the mean is positive and the largest below it is
// negative (the report's "+x / -y" as numbers: x and -y).

#include <array>
#include <optional>
#include <string_view>

#include "measure/compute/FieldMetrics.h"
#include "measure/compute/WindowResults.h"

namespace kelvaran {

enum class FigureGroup { Flatness, Smoothness, FieldMetrics };

struct Figure {
  std::string_view CsvKey;   // the CSV column
  std::string_view JsonKey;  // the key in its JSON group object
  FigureGroup Group;
  std::string_view Header;  // Markdown and comparison column, unit included
  std::string_view Label;   // the field-metrics window's row; empty for window figures
  std::string_view Unit;    // "dB", "Hz", "dB/octave" or empty
  bool Signed;              // shown with its sign, "+" included
  std::optional<double> (*Read)(const WindowResults* window, const FieldMetrics& metrics);
};

namespace figure_read {
inline std::optional<double> Window(const WindowResults* w, double (*get)(const WindowResults&)) {
  return w ? std::optional<double>(get(*w)) : std::nullopt;
}
}  // namespace figure_read

#define KELVARAN_WINDOW_FIGURE(expr) \
  [](const WindowResults* w, const FieldMetrics&) { \
    return figure_read::Window(w, [](const WindowResults& r) { return static_cast<double>(expr); }); \
  }
#define KELVARAN_FIELD_FIGURE(member) [](const WindowResults*, const FieldMetrics& m) { return m.member; }

inline constexpr std::array<Figure, 18> Figures = {{
    {"mean_spl_db", "mean_spl_db", FigureGroup::Flatness, "Mean SPL (dB)", "", "dB", false,
     KELVARAN_WINDOW_FIGURE(r.Flatness.MeanSpl)},
    // The report's x and -y bit for bit, except that a mean a rounding error
    // beyond every point (a curve of one level) gives 0, not the wrong sign;
    // the report's own line keeps its figures.
    {"max_deviation_db", "max_deviation_db", FigureGroup::Flatness, "Max dev (dB)", "", "dB", true,
     KELVARAN_WINDOW_FIGURE(r.Flatness.MaxDeviation() < 0 ? 0.0 : r.Flatness.MaxDeviation())},
    {"min_deviation_db", "min_deviation_db", FigureGroup::Flatness, "Min dev (dB)", "", "dB", true,
     KELVARAN_WINDOW_FIGURE(-r.Flatness.MinDeviation() > 0 ? 0.0 : -r.Flatness.MinDeviation())},
    {"mean_abs_deviation_db", "mean_abs_deviation_db", FigureGroup::Flatness, "Mean abs dev (dB)", "", "dB", false,
     KELVARAN_WINDOW_FIGURE(r.Flatness.MeanAbsDev)},
    {"median_abs_deviation_db", "median_abs_deviation_db", FigureGroup::Flatness, "Median abs dev (dB)", "", "dB",
     false, KELVARAN_WINDOW_FIGURE(r.Flatness.MedianAbsDev)},
    {"p90_abs_deviation_db", "p90_abs_deviation_db", FigureGroup::Flatness, "P90 abs dev (dB)", "", "dB", false,
     KELVARAN_WINDOW_FIGURE(r.Flatness.Pct90AbsDev)},
    {"p99_abs_deviation_db", "p99_abs_deviation_db", FigureGroup::Flatness, "P99 abs dev (dB)", "", "dB", false,
     KELVARAN_WINDOW_FIGURE(r.Flatness.Pct99AbsDev)},
    {"smooth_mean_abs_deviation_db", "mean_abs_deviation_db", FigureGroup::Smoothness,
     "Smoothed mean abs dev (dB)", "", "dB", false, KELVARAN_WINDOW_FIGURE(r.Smoothness.MeanAbsDev)},
    {"smooth_median_abs_deviation_db", "median_abs_deviation_db", FigureGroup::Smoothness,
     "Smoothed median abs dev (dB)", "", "dB", false, KELVARAN_WINDOW_FIGURE(r.Smoothness.MedianAbsDev)},
    {"smooth_p90_abs_deviation_db", "p90_abs_deviation_db", FigureGroup::Smoothness, "Smoothed P90 abs dev (dB)",
     "", "dB", false, KELVARAN_WINDOW_FIGURE(r.Smoothness.Pct90AbsDev)},
    {"smooth_p99_abs_deviation_db", "p99_abs_deviation_db", FigureGroup::Smoothness, "Smoothed P99 abs dev (dB)",
     "", "dB", false, KELVARAN_WINDOW_FIGURE(r.Smoothness.Pct99AbsDev)},
    {"nbd_db", "nbd_db", FigureGroup::FieldMetrics, "NBD (dB)", "NBD, narrow-band deviation (100-12000 Hz)", "dB",
     false, KELVARAN_FIELD_FIGURE(nbd_db)},
    {"sm_r2", "sm_r2", FigureGroup::FieldMetrics, "SM r\u00B2", "SM, straight-line fit r\u00B2 (100-16000 Hz)", "",
     false, KELVARAN_FIELD_FIGURE(sm_r2)},
    {"slope_db_per_octave", "slope_db_per_octave", FigureGroup::FieldMetrics, "Slope (dB/octave)",
     "Slope of that line (100-12000 Hz)", "dB/octave", false, KELVARAN_FIELD_FIGURE(slope_db_per_octave)},
    {"reference_level_db", "reference_level_db", FigureGroup::FieldMetrics, "Reference level (dB)",
     "Reference level (300-5000 Hz)", "dB", false, KELVARAN_FIELD_FIGURE(reference_level_db)},
    {"reference_band_db", "reference_band_db", FigureGroup::FieldMetrics, "Reference band (dB)",
     "Reference band, \u00B1", "dB", false, KELVARAN_FIELD_FIGURE(reference_band_db)},
    {"f3_hz", "f3_hz", FigureGroup::FieldMetrics, "F3 (Hz)", "F3, lowest frequency back within 3 dB", "Hz", false,
     KELVARAN_FIELD_FIGURE(f3_hz)},
    {"f6_hz", "f6_hz", FigureGroup::FieldMetrics, "F6 (Hz)", "F6, lowest frequency back within 6 dB", "Hz", false,
     KELVARAN_FIELD_FIGURE(f6_hz)},
}};

#undef KELVARAN_WINDOW_FIGURE
#undef KELVARAN_FIELD_FIGURE

}  // namespace kelvaran
