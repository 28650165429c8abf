// kelvaran-plot: draws the window's plot of measurements into PNG or SVG
// files. kelvaran-report runs it for --plot and --plot-dir, so that the
// report tool itself needs no Qt; it lives beside kelvaran-report.
//
//   kelvaran-plot [--size WxH] [--title] [--low HZ] [--high HZ] [--lenient]
//                 [--decimal-separator C] FILE OUT [FILE OUT]...
//
// Exit status: 0 every plot written; 1 some file gave no report, so no plot;
// 2 usage error; 3 some file could not be imported; 4 some plot could not be
// written. Messages name the file and go to standard error.

#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "measure/render/ErrorText.h"
#include "platform/Errors.h"
#include "plot/MeasurementPlot.h"
#include "plot/qt/PlotExport.h"
#include "session/Session.h"

namespace {

using namespace kelvaran;

struct Job {
  int width = DefaultPlotWidth;
  int height = DefaultPlotHeight;
  bool title = false;
  std::optional<std::int32_t> low, high;
  bool lenient = false;
  std::optional<char> separator;
  std::vector<std::pair<std::string, std::string>> plots;  // file, output
};

void Say(const std::string& text) { std::fputs(("kelvaran-report: " + text + "\n").c_str(), stderr); }

std::optional<int> WholeNumber(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < -2000000000L || v > 2000000000L) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<Job> Parse(int argc, char** argv) {
  Job job;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--") {
      rest.insert(rest.end(), argv + i + 1, argv + argc);
      break;
    } else if (a == "--title") {
      job.title = true;
    } else if (a == "--lenient") {
      job.lenient = true;
    } else if (a == "--size" && hasValue) {
      const std::string v = argv[++i];
      const auto x = v.find_first_of("xX");
      const auto w = x == std::string::npos ? std::nullopt : WholeNumber(v.substr(0, x));
      const auto h = x == std::string::npos ? std::nullopt : WholeNumber(v.substr(x + 1));
      if (!w || !h) return std::nullopt;
      job.width = *w;
      job.height = *h;
    } else if ((a == "--low" || a == "--high") && hasValue) {
      const auto hz = WholeNumber(argv[++i]);
      if (!hz) return std::nullopt;
      (a == "--low" ? job.low : job.high) = *hz;
    } else if (a == "--decimal-separator" && hasValue) {
      const std::string v = argv[++i];
      if (v.size() != 1) return std::nullopt;
      job.separator = v[0];
    } else if (a.starts_with("--")) {
      return std::nullopt;
    } else {
      rest.push_back(a);
    }
  }
  if (rest.empty() || rest.size() % 2 != 0) return std::nullopt;
  for (std::size_t i = 0; i < rest.size(); i += 2) job.plots.emplace_back(rest[i], rest[i + 1]);
  return job;
}

// One file's plot; the exit status it earns.
int Plot(const Job& job, const std::string& file, const std::string& out) {
  MeasurementSession session;
  session.Start(".");
  session.SetLenient(job.lenient);
  session.OverrideDecimalSeparator(job.separator);
  CommandResult result = session.Open(file);
  if (!result.Error && session.HasResults() && (job.low || job.high)) {
    const Measurement& m = session.Record();
    result = session.SetLimits(job.low.value_or(m.LowFreqLimit), job.high.value_or(m.HighFreqLimit));
  }
  if (result.Error) {
    Say(file + ": " + ErrorBoxText(*result.Error));
    return 3;
  }
  if (!session.HasResults()) {
    Say(file + ": no plot, since the file gave no report.");
    return 1;
  }
  try {
    ExportPlot(QFile::decodeName(out.c_str()), ExportInputFor(session.Record(), job.title), PlotFont(), job.width,
               job.height);
  } catch (const Error& e) {
    Say(ErrorBoxText(e.what()));
    return 4;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Job> job = Parse(argc, argv);
  if (!job) {
    std::fputs(
        "Usage: kelvaran-plot [--size WxH] [--title] [--low HZ] [--high HZ] [--lenient]\n"
        "                     [--decimal-separator C] FILE OUT [FILE OUT]...\n"
        "kelvaran-report runs this for --plot; see kelvaran-report --help.\n",
        stderr);
    return 2;
  }
  // Images need no screen: without a display, draw off-screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own notes (no runtime folder and the like) mean nothing to a user here.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "kelvaran-plot: %s\n", qPrintable(text));
  });
  QGuiApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // numbers are the program's own business, as in the window

  int code = 0;
  for (const auto& [file, out] : job->plots) code = std::max(code, Plot(*job, file, out));
  return code;
}
