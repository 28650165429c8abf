#pragma once
// Measurements to paint: hand-set ones with known geometry, and a room-like
// response that goes through the real analysis.

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "measure/Analysis.h"
#include "plot/MeasurementPlot.h"
#include "samplegen/RewExportText.h"
#include "session/Session.h"

namespace kelvaran::plotfixtures {

// What the window hands the plot: the points, their reference curve, the
// figures, and whether the session has results at all.
struct PlotMeasurement {
  Curve Points;
  std::vector<double> Reference;
  WindowResults Figures;
  std::int32_t Status = StatusOk;
  std::string Path;
};

// As the window draws it: a white box unless there are results.
inline PlotInput InputOf(const PlotMeasurement& m) {
  if (m.Status != StatusOk) return {};
  return PlotInputFor(m.Points, m.Reference, m.Figures);
}

// n frequencies evenly spaced in log frequency, the two ends exact; the
// levels and reference keep their values where they have them.
inline void FillLogFrequencies(PlotMeasurement& m, int n, double first, double last) {
  const auto size = static_cast<std::size_t>(n);
  m.Points.Freq.resize(size);
  for (int i = 0; i < n; ++i) m.Points.Freq[i] = first * std::pow(last / first, static_cast<double>(i) / (n - 1));
  m.Points.Freq[0] = first;
  m.Points.Freq[size - 1] = last;
  m.Points.Spl.resize(size, 70.0);
  m.Points.Phase.emplace(size, 0.0);
  m.Reference.resize(size, 75.0);
}

// 1000 points, 20 Hz to 20 kHz; AllMaxSpl 95.3, AllMinSpl 60.2, MeanSpl 80.
// On a 999 x 300 plot with 14-pixel text: levels on rows 3, 45, ..., 259,
// mean on row 131, band from column 292 (150 Hz) to 699 (2500 Hz).
inline PlotMeasurement HandSetMeasurement() {
  PlotMeasurement m;
  FillLogFrequencies(m, 1000, 20.0, 20000.0);
  m.Figures.Window = PointWindow{291, 698, 408};
  m.Points.Freq[291] = 150.0;  // still ascending: neighbours 148.6 and 150.6
  m.Points.Freq[698] = 2500.0;
  m.Figures.AllMaxSpl = 95.3;
  m.Figures.AllMinSpl = 60.2;
  m.Figures.Flatness.MeanSpl = 80.0;
  return m;
}

// A room-like response from 20 Hz to 20 kHz (modes, a dip, ripple and a
// treble roll-off), written as a REW export and opened as the window opens it.
inline PlotMeasurement ImportedRoomResponse(int pointCount, const std::string& path = "room.txt") {
  std::vector<RewRow> rows;
  for (int i = 0; i < pointCount; ++i) {
    const double f = 20.0 * std::pow(1000.0, static_cast<double>(i) / (pointCount - 1));
    const double oct = std::log2(f / 20.0);
    double spl = 80.0 + 2.5 * std::sin(2.0 * std::numbers::pi * oct / 1.7);
    spl += 9.0 * std::exp(-std::pow(std::log2(f / 48.0), 2) / 0.02);
    spl -= 8.0 * std::exp(-std::pow(std::log2(f / 115.0), 2) / 0.01);
    spl += 5.0 * std::exp(-std::pow(std::log2(f / 210.0), 2) / 0.015);
    spl += 1.2 * std::sin(f / 37.0) * std::exp(-f / 3000.0);
    if (f > 6000.0) spl -= 4.0 * std::log2(f / 6000.0);
    rows.push_back({f, spl, std::fmod(f * 0.37, 360.0) - 180.0});
  }
  RewTextOptions text;
  text.Phase = RewNumber{std::chars_format::fixed, 2};
  const TextList lines = RewExportLines(rows, text);
  MeasurementSession session;
  session.OverrideDecimalSeparator('.');
  session.OpenLines(path, lines, lines);
  PlotMeasurement m;
  m.Points = session.Current().Points();
  m.Reference = session.Current().Reference;
  m.Figures = session.Figures();
  m.Status = session.Status();
  m.Path = session.FileName();
  return m;
}

}  // namespace kelvaran::plotfixtures
