// The chosen smoothing and an average on the largest measurement (2001
// points, 1/200 octave): what an exported curve or a redrawn display costs.
// The widest windows (1/1 octave, ERB at the top) are the slow cases.

#include <benchmark/benchmark.h>

#include <cmath>

#include "measure/compute/Average.h"
#include "measure/compute/Smoothing.h"

namespace {

kelvaran::Curve Largest(double shift) {
  kelvaran::Curve c;
  for (int k = 0; k < 2001; ++k) {
    const double f = 20.0 * std::exp2(k / 200.0);
    c.Freq.push_back(f);
    c.Spl.push_back(80.0 + shift + 6.0 * std::sin(k / 9.0));
  }
  c.Phase = std::vector<double>(c.Freq.size(), 30.0 + shift);
  return c;
}

void BM_Smooth(benchmark::State& state, const char* kind) {
  const kelvaran::Curve curve = Largest(0);
  const kelvaran::SmoothingChoice choice = *kelvaran::ParseSmoothing(kind);
  for (auto _ : state) benchmark::DoNotOptimize(kelvaran::Smooth(curve, choice));
}
BENCHMARK_CAPTURE(BM_Smooth, octave_1_1, "1/1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Smooth, octave_1_6, "1/6")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Smooth, variable, "var")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Smooth, psychoacoustic, "psy")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Smooth, erb, "erb")->Unit(benchmark::kMillisecond);

void BM_AverageEight(benchmark::State& state, kelvaran::AverageMethod method) {
  std::vector<kelvaran::Curve> curves;
  for (int k = 0; k < 8; ++k) curves.push_back(Largest(k));
  for (auto _ : state) benchmark::DoNotOptimize(kelvaran::AverageCurves(curves, method));
}
BENCHMARK_CAPTURE(BM_AverageEight, rms, kelvaran::AverageMethod::Rms)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AverageEight, vector, kelvaran::AverageMethod::Vector)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
