#pragma once
// A measured frequency response as a plain value: one entry per point, in
// file order, for frequency (Hz), level (dB SPL) and phase (degrees).

#include <cstdint>
#include <span>
#include <vector>

namespace kelvaran {

struct Curve {
  std::vector<double> Freq;
  std::vector<double> Spl;
  std::vector<double> Phase;

  std::int32_t Size() const { return static_cast<std::int32_t>(Freq.size()); }
  std::span<const double> Frequencies() const { return Freq; }
  std::span<const double> Levels() const { return Spl; }
};

}  // namespace kelvaran
