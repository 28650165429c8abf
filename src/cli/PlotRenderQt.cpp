// The plots through Qt: the same painter path as the window's export.

#include <QGuiApplication>
#include <clocale>
#include <cstdio>

#include "cli/PlotRender.h"
#include "plot/qt/PlotExport.h"

namespace kelvaran {

namespace {

// Qt is started on the first plot only: a run without plots never pays for it.
void StartQt() {
  static QGuiApplication* app = nullptr;  // kept to the end: Qt must outlive every font
  if (app) return;
  // Images need no screen: without a display, draw off-screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own notes (no runtime folder and the like) mean nothing to a user here.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "kelvaran-report: %s\n", qPrintable(text));
  });
  static int argc = 1;
  static char name[] = "kelvaran-report";
  static char* argv[] = {name, nullptr};
  app = new QGuiApplication(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // numbers are the program's own business
}

}  // namespace

std::string RenderPlotSvg(const PlotInput& input, int width, int height) {
  StartQt();
  return PlotSvg(input, PlotFont(), width, height);
}

std::string RenderPlotPng(const PlotInput& input, int width, int height) {
  StartQt();
  return PlotPng(input, PlotFont(), width, height);
}


}  // namespace kelvaran
