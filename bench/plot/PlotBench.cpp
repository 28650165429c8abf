// A full paint of a 2001-point measurement onto a 1920 x 1080 image: the
// work of one repaint of a maximised window (target: under 5 ms); and the
// same plot exported.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "plot/FrequencyPlot.h"
#include "plot/MeasurementPlot.h"
#include "plot/qt/PlotExport.h"
#include "PlotFixtures.h"
#include "plot/qt/QtCanvas.h"
#include "RecordingCanvas.h"

namespace {

const kelvaran::plotfixtures::PlotMeasurement& FullMeasurement() {
  static const auto m = kelvaran::plotfixtures::ImportedRoomResponse(kelvaran::MaxPoints);
  return m;
}

void BM_PaintOnImage(benchmark::State& state) {
  const auto& m = FullMeasurement();
  if (m.Status != kelvaran::StatusOk) state.SkipWithError("fixture did not import");
  QFont font("Arial");
  font.setPixelSize(11);
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    kelvaran::QtCanvas canvas(painter, font);
    kelvaran::PaintFrequencyResponse(canvas, kelvaran::plotfixtures::InputOf(m), image.width(), image.height());
    canvas.Flush();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintOnImage)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The plot's own arithmetic, without a toolkit underneath.
void BM_PaintOnRecorder(benchmark::State& state) {
  const auto& m = FullMeasurement();
  for (auto _ : state) {
    kelvaran::RecordingCanvas canvas;
    kelvaran::PaintFrequencyResponse(canvas, kelvaran::plotfixtures::InputOf(m), 1920, 1080);
    benchmark::DoNotOptimize(canvas.ops.data());
  }
}
BENCHMARK(BM_PaintOnRecorder)->Unit(benchmark::kMillisecond);

// Export Plot at full HD: painting plus PNG encoding (target: under 20 ms),
// and the SVG document (target: under 10 ms), both into memory.
void BM_ExportPng(benchmark::State& state) {
  const kelvaran::PlotInput input = kelvaran::plotfixtures::InputOf(FullMeasurement());
  const QFont font = kelvaran::PlotFont();
  for (auto _ : state) benchmark::DoNotOptimize(kelvaran::PlotPng(input, font, 1920, 1080));
}
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_ExportSvg(benchmark::State& state) {
  const kelvaran::PlotInput input = kelvaran::plotfixtures::InputOf(FullMeasurement());
  const QFont font = kelvaran::PlotFont();
  for (auto _ : state) benchmark::DoNotOptimize(kelvaran::PlotSvg(input, font, 1920, 1080));
}
BENCHMARK(BM_ExportSvg)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
