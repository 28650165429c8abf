// Opening a measurement end to end: lines to points, reference curve,
// statistics and the 20 report lines. The window does all of it inside one
// command, so it has to stay well under a frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "measure/read/Import.h"
#include "measure/read/Measurement.h"
#include "samplegen/RewSampleGenerator.h"
#include "measure/compute/Stats.h"
#include "measure/read/TextLines.h"

namespace {

kelvaran::RewSampleOptions SampleOptions(int points) {
  kelvaran::RewSampleOptions o;
  if (points == 2001) {
    o.PointsPerOctave = 200;  // 20 Hz .. 20480 Hz
    o.PointCount = 2001;
  } else {
    o.PointsPerOctave = 48;
    o.PointCount = points;
  }
  o.Seed = 7;
  return o;
}

std::unique_ptr<kelvaran::Measurement> NewMeasurement(const std::string& fileName) {
  auto m = std::make_unique<kelvaran::Measurement>();
  m->MeasurementFileName = fileName;
  return m;
}

bool Reported(benchmark::State& state, const kelvaran::Measurement& m, int points) {
  if (m.Status != kelvaran::StatusOk || m.PointCount != points || m.StatsLines.size() != 20) {
    state.SkipWithError("the generated measurement did not import");
    return false;
  }
  return true;
}

// The lines already in memory: what the window hands over after reading.
void BM_ImportLines(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const kelvaran::TextList lines = kelvaran::SplitTextLines(kelvaran::MakeRewExport(SampleOptions(points)));
  auto m = NewMeasurement("bench.txt");
  for (auto _ : state) {
    kelvaran::ImportMeasurementLines(*m, lines, lines);
    benchmark::DoNotOptimize(m->SmoothPct99AbsDev);
  }
  Reported(state, *m, points);
}
BENCHMARK(BM_ImportLines)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

// From the file on disk (page cache warm), read twice as the import does.
void BM_ImportFile(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const auto path = std::filesystem::temp_directory_path() /
                    ("kelvaran-bench-" + std::to_string(::getpid()) + "-" + std::to_string(points) + ".txt");
  {
    const std::string text = kelvaran::MakeRewExport(SampleOptions(points));
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  auto m = NewMeasurement(path.string());
  for (auto _ : state) {
    kelvaran::ImportMeasurement(*m, path.string());
    benchmark::DoNotOptimize(m->SmoothPct99AbsDev);
  }
  Reported(state, *m, points);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ImportFile)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

// A limit change alone: statistics and report over the whole measurement.
void BM_CalculateStats(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const kelvaran::TextList lines = kelvaran::SplitTextLines(kelvaran::MakeRewExport(SampleOptions(points)));
  auto m = NewMeasurement("bench.txt");
  kelvaran::ImportMeasurementLines(*m, lines, lines);
  m->LowFreqLimit = 20;
  m->HighFreqLimit = 20480;
  for (auto _ : state) {
    kelvaran::CalculateStats(*m);
    benchmark::DoNotOptimize(m->SmoothPct99AbsDev);
  }
  Reported(state, *m, points);
}
BENCHMARK(BM_CalculateStats)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

// The reference curve alone: eight moving averages about a quarter octave
// wide, the bulk of an import for finely spaced measurements.
void BM_ReferenceCurve(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const kelvaran::TextList lines = kelvaran::SplitTextLines(kelvaran::MakeRewExport(SampleOptions(points)));
  auto m = NewMeasurement("bench.txt");
  kelvaran::ImportMeasurementLines(*m, lines, lines);
  for (auto _ : state) {
    kelvaran::BuildReferenceCurve(*m);
    benchmark::DoNotOptimize(m->SmoothSpl.data());
  }
  Reported(state, *m, points);
}
BENCHMARK(BM_ReferenceCurve)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
