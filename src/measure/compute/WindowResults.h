#pragma once
// The statistics of one frequency window as plain values, at full precision:
// what the report prints (to five digits), what the batch formats carry, and
// what a comparison puts side by side.

#include <cstdint>
#include <span>

namespace kelvaran {

// First and last point index of a window, both inclusive; Count = Last - First + 1.
struct PointWindow {
  std::int32_t First = -1;
  std::int32_t Last = -1;
  std::int32_t Count = 0;
};

struct FlatnessFigures {
  double MeanSpl = 0.0;
  double MaxSpl = -1000000.0;
  double MinSpl = 1000000.0;
  double MeanAbsDev = 0.0;
  double MedianAbsDev = 0.0;
  double Pct90AbsDev = 0.0;
  double Pct99AbsDev = 0.0;
  // The report's "+x / -y": differences of the stored values, as they come out.
  double MaxDeviation() const { return MaxSpl - MeanSpl; }
  double MinDeviation() const { return MeanSpl - MinSpl; }
};

struct SmoothnessFigures {
  double MeanAbsDev = 0.0;
  double MedianAbsDev = 0.0;
  double Pct90AbsDev = 0.0;
  double Pct99AbsDev = 0.0;
};

// The statistics window the program starts with, and the one a request that
// names none takes: 40 to 10000 Hz, whole Hz.
struct WindowLimits {
  std::int32_t Low, High;
};
inline constexpr WindowLimits DefaultWindow{40, 10000};

struct WindowResults {
  std::int32_t LowLimit = DefaultWindow.Low;  // whole Hz, as asked
  std::int32_t HighLimit = DefaultWindow.High;
  PointWindow Window;
  double FirstHz = 0.0;  // Freq at Window.First
  double LastHz = 0.0;   // Freq at Window.Last
  std::int32_t PointCount = 0;  // of the whole measurement
  double MeasurementFirstHz = 0.0;
  double MeasurementLastHz = 0.0;
  double AllMaxSpl = -1000000.0;  // over every point: the plot's vertical scale
  double AllMinSpl = 1000000.0;
  FlatnessFigures Flatness;
  SmoothnessFigures Smoothness;
};

// The window of the limit commands: from the first point at or above `low`;
// later points up to the first one above `high`. When the point right after
// the first already lies above `high`, the window runs to the last point.
// No point at or above `low` gives First -1 and Count 0.
PointWindow SelectLimitWindow(std::span<const double> freq, std::int32_t low, std::int32_t high);

// Exactly the points with low <= f <= high, for a band that must hold just
// those (contiguous from the first such point; stops at the first point past
// `high`). None gives Count 0.
PointWindow SelectBand(std::span<const double> freq, double low, double high);

// Every figure over a window of at least one point. absDev and smoothAbsDev,
// when not empty, receive the sorted deviations (at least window.Count
// entries). Throws ArithmeticFault on an overflowing sum.
WindowResults ComputeWindowResults(std::span<const double> freq, std::span<const double> spl,
                                   std::span<const double> smoothSpl, PointWindow window,
                                   std::int32_t lowLimit, std::int32_t highLimit,
                                   std::span<double> absDev = {}, std::span<double> smoothAbsDev = {});

// The same, written into `r` field by field in the order computed, so that
// after a fault `r` holds what was computed before it and its earlier values
// for the rest.
void ComputeWindowResultsInto(WindowResults& r, std::span<const double> freq, std::span<const double> spl,
                              std::span<const double> smoothSpl, PointWindow window,
                              std::int32_t lowLimit, std::int32_t highLimit,
                              std::span<double> absDev = {}, std::span<double> smoothAbsDev = {});

// Index of the given percentile (0.9, 0.99) in a sorted window of n values:
// (n - 1) * fraction rounded half to even, clamped to 0..n-1.
std::int32_t PercentileIndex(std::int32_t n, double fraction);

}  // namespace kelvaran
