// Opening a measurement end to end: bytes to lines and points, reference
// curve, the window's figures and the 20 report lines. The window does all of
// it inside one command, so it has to stay well under a frame; the report
// tool does it once a file. Splitting the same bytes into lines is the
// yardstick: what no reader can avoid.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "measure/Analysis.h"
#include "measure/compute/ReferenceCurve.h"
#include "measure/numbers/NumberText.h"
#include "measure/read/TextLines.h"
#include "measure/render/ReportText.h"
#include "samplegen/RewSampleGenerator.h"
#include "session/Session.h"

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

std::string SampleBytes(int points) { return kelvaran::MakeRewExport(SampleOptions(points)); }

bool Reported(benchmark::State& state, const kelvaran::MeasurementSession& s, int points) {
  if (!s.HasResults() || s.Current().Points().Size() != points || s.StatsLines().size() != 20) {
    state.SkipWithError("the generated measurement did not open");
    return false;
  }
  return true;
}

// The yardstick: the bytes split into lines, nothing read from them.
void BM_Yardstick_SplitLines(benchmark::State& state) {
  const std::string bytes = SampleBytes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    kelvaran::TextList lines = kelvaran::SplitTextLines(bytes);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_Yardstick_SplitLines)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

// What the report tool does with a file's bytes: the analysis and its report.
void BM_AnalyseBytes(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const std::string bytes = SampleBytes(points);
  for (auto _ : state) {
    const kelvaran::Analysis a = kelvaran::Analyse("bench.txt", bytes, kelvaran::AnalysisOptions{});
    if (!a.Ready() || !a.Windows.front().Results || a.Points().Size() != points) {
      state.SkipWithError("the generated measurement did not analyse");
      break;
    }
    kelvaran::TextList report = kelvaran::ReportLines("bench.txt", *a.Windows.front().Results, '.');
    benchmark::DoNotOptimize(report.data());
  }
}
BENCHMARK(BM_AnalyseBytes)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

// The bytes already read: what the window's session does with them.
void BM_SessionOpenBytes(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const std::string bytes = SampleBytes(points);
  kelvaran::MeasurementSession session;
  session.OverrideDecimalSeparator('.');
  for (auto _ : state) {
    session.OpenBytes("bench.txt", bytes);
    benchmark::DoNotOptimize(session.StatsLines().data());
  }
  Reported(state, session, points);
}
BENCHMARK(BM_SessionOpenBytes)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

// From the file on disk (page cache warm), read once as Open does.
void BM_SessionOpenFile(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const auto path = std::filesystem::temp_directory_path() /
                    ("kelvaran-bench-" + std::to_string(::getpid()) + "-" + std::to_string(points) + ".txt");
  {
    const std::string text = SampleBytes(points);
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  kelvaran::MeasurementSession session;
  session.OverrideDecimalSeparator('.');
  for (auto _ : state) {
    session.Open(path.string());
    benchmark::DoNotOptimize(session.StatsLines().data());
  }
  Reported(state, session, points);
  std::filesystem::remove(path);
}
BENCHMARK(BM_SessionOpenFile)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

// The import's numbers alone, every field of the export read and rounded to
// double: in the build's Extended (the x87's long double unless built with
// KELVARAN_SOFT_EXTENDED) and in the software type, side by side in one run.
std::vector<std::string> NumberFields(const std::string& bytes) {
  std::vector<std::string> fields;
  std::string field;
  for (const char c : bytes + "\n") {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      field += c;
      continue;
    }
    if (!field.empty() && kelvaran::TextToNumber(field, '.')) fields.push_back(field);
    field.clear();
  }
  return fields;
}

template <typename Read>
void ReadFields(benchmark::State& state, Read read) {
  const auto fields = NumberFields(SampleBytes(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    double sum = 0;
    for (const auto& f : fields) sum += static_cast<double>(*read(f, '.'));
    benchmark::DoNotOptimize(sum);
  }
  state.counters["fields"] = static_cast<double>(fields.size());
}

void BM_ReadFields_AsBuilt(benchmark::State& state) { ReadFields(state, kelvaran::TextToNumber); }
BENCHMARK(BM_ReadFields_AsBuilt)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

void BM_ReadFields_Software(benchmark::State& state) { ReadFields(state, kelvaran::TextToSoftNumber); }
BENCHMARK(BM_ReadFields_Software)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

// A limit change alone: the window's figures and report over the whole measurement.
void BM_SetLimits(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  kelvaran::MeasurementSession session;
  session.OverrideDecimalSeparator('.');
  session.OpenBytes("bench.txt", SampleBytes(points));
  for (auto _ : state) {
    session.SetLimits(20, 20480);
    benchmark::DoNotOptimize(session.Figures().Smoothness.Pct99AbsDev);
  }
  Reported(state, session, points);
}
BENCHMARK(BM_SetLimits)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

// The reference curve alone: eight moving averages about a quarter octave
// wide, the bulk of an open for finely spaced measurements.
void BM_ReferenceCurve(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const kelvaran::Analysis a = kelvaran::Analyse("bench.txt", SampleBytes(points), kelvaran::AnalysisOptions{});
  if (!a.Ready()) {
    state.SkipWithError("the generated measurement did not analyse");
    return;
  }
  const kelvaran::Curve& c = a.Points();
  for (auto _ : state) {
    std::vector<double> smooth = kelvaran::BuildReferenceCurve(c.Freq, c.Spl, '.');
    benchmark::DoNotOptimize(smooth.data());
  }
}
BENCHMARK(BM_ReferenceCurve)->Arg(479)->Arg(2001)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
