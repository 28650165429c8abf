#pragma once
// Measurements to paint: hand-set ones with known geometry, and a room-like
// response that goes through the real import.

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>

#include "measure/read/Import.h"
#include "measure/read/Measurement.h"

namespace kelvaran::plotfixtures {

// n frequencies evenly spaced in log frequency, the two ends exact.
inline void FillLogFrequencies(Measurement& m, int n, double first, double last) {
  for (int i = 0; i < n; ++i) m.Freq[i] = first * std::pow(last / first, static_cast<double>(i) / (n - 1));
  m.Freq[0] = first;
  m.Freq[n - 1] = last;
  m.PointCount = n;
}

// 1000 points, 20 Hz to 20 kHz; AllMaxSpl 95.3, AllMinSpl 60.2, MeanSpl 80.
// On a 999 x 300 plot with 14-pixel text: levels on rows 3, 45, ..., 259,
// mean on row 131, band from column 292 (150 Hz) to 699 (2500 Hz).
inline std::unique_ptr<Measurement> HandSetMeasurement() {
  auto m = std::make_unique<Measurement>();
  FillLogFrequencies(*m, 1000, 20.0, 20000.0);
  for (int i = 0; i < 1000; ++i) {
    m->Spl[i] = 70.0;
    m->SmoothSpl[i] = 75.0;
  }
  m->StatsFirst = 291;
  m->StatsLast = 698;
  m->Freq[291] = 150.0;  // still ascending: neighbours 148.6 and 150.6
  m->Freq[698] = 2500.0;
  m->AllMaxSpl = 95.3;
  m->AllMinSpl = 60.2;
  m->MeanSpl = 80.0;
  m->Status = StatusOk;
  return m;
}

// A room-like response from 20 Hz to 20 kHz (modes, a dip, ripple and a
// treble roll-off), written as a REW export and imported.
inline std::unique_ptr<Measurement> ImportedRoomResponse(int pointCount) {
  TextList lines{"* Measurement data measured by REW V5.20.13",
                 "* Freq(Hz) SPL(dB) Phase(degrees)"};
  for (int i = 0; i < pointCount; ++i) {
    const double f = 20.0 * std::pow(1000.0, static_cast<double>(i) / (pointCount - 1));
    const double oct = std::log2(f / 20.0);
    double spl = 80.0 + 2.5 * std::sin(2.0 * std::numbers::pi * oct / 1.7);
    spl += 9.0 * std::exp(-std::pow(std::log2(f / 48.0), 2) / 0.02);
    spl -= 8.0 * std::exp(-std::pow(std::log2(f / 115.0), 2) / 0.01);
    spl += 5.0 * std::exp(-std::pow(std::log2(f / 210.0), 2) / 0.015);
    spl += 1.2 * std::sin(f / 37.0) * std::exp(-f / 3000.0);
    if (f > 6000.0) spl -= 4.0 * std::log2(f / 6000.0);
    char line[96];
    std::snprintf(line, sizeof line, "%.6f\t%.3f\t%.2f", f, spl, std::fmod(f * 0.37, 360.0) - 180.0);
    lines.emplace_back(line);
  }
  auto m = std::make_unique<Measurement>();
  ImportMeasurementLines(*m, lines, lines);
  return m;
}

}  // namespace kelvaran::plotfixtures
