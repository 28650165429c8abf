// Opening a 1,000,000-line linear export in the window: the import reads it,
// stops at the point capacity with an error, and the list shows every line.
// Also a scroll to the end with a repaint of the list.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/MadForm.h"
#include "app/TextListBox.h"
#include "samplegen/RewExportText.h"

namespace {

// Writes one header line, the column header and lines - 2 rows, so 1,000,000 lines means 999,998
// rows. Row k = 0 is 0.366211 Hz, 80.0 dB, phase 0, and the level repeats every 17 rows. The file
// closes when f goes out of scope, so its buffer is on disk before a caller uses the returned
// path.
QString MakeLongExport(const QTemporaryDir& dir, int lines) {
  const QString path = dir.filePath("linear.txt");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  std::vector<kelvaran::RewRow> rows;
  for (int k = 0; k < lines - 2; ++k) rows.push_back({0.366211 * (k + 1), 80.0 + (k % 17) * 0.1, -0.01 * (k % 9000)});
  kelvaran::RewTextOptions options;
  options.Header = {"* Measurement data measured by REW V5.31.3"};
  options.ColumnHeader = "* Freq(Hz), SPL(dB), Phase(degrees)";
  const std::string text = kelvaran::RewExportText(rows, options);
  f.write(text.data(), static_cast<qint64>(text.size()));
  return path;
}

// Member order matters: path is written into dir, so dir comes first, and window is destroyed
// before the folder is removed.
struct Fixture {
  QTemporaryDir dir;
  QString path = MakeLongExport(dir, 1000000);
  kelvaran::TF_MAD window;
  Fixture() {
    // A modal box would wait for a click in every iteration, and the file dialog below is answered
    // with the path for the same reason.
    window.ErrorBox = [](QWidget*, const QString&) {};
    window.FileDialog = [this](QWidget*, const kelvaran::FileDialogRequest&) { return std::optional<QString>(path); };
    window.show();
    QApplication::processEvents();
  }
};

// Built on the first call, inside a running benchmark, because the window needs the QApplication
// that main creates. Both benchmarks then share one export file.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_OpenMillionLines(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    f.window.MI_OpenClick();
    QApplication::processEvents();
  }
  state.counters["lines"] = f.window.Session().Current().Parsed.LineCount();
}
BENCHMARK(BM_OpenMillionLines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollMillionLines(benchmark::State& state) {
  Fixture& f = Shared();
  // Opens the file itself, so this benchmark also works when a filter runs it alone.
  f.window.MI_OpenClick();
  auto* list = f.window.findChild<kelvaran::TextListBox*>("LB_Measurement");
  QScrollBar* bar = list->verticalScrollBar();
  int step = 0;
  for (auto _ : state) {
    bar->setValue((step++ * 99991) % (bar->maximum() + 1));
    // repaint() paints at once. update() would only queue a paint, and no event loop runs here to
    // deliver it.
    list->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollMillionLines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
