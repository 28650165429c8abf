// kelvaran-plot-qt.so: the report tool's plots through Qt, the same painter
// path as the window's export. Loaded by kelvaran-report at its first plot
// only, so that a run without plots never pays for starting Qt.

#include <QGuiApplication>
#include <clocale>
#include <cstdio>
#include <string>

#include "platform/Errors.h"
#include "plot/qt/PlotExport.h"

namespace {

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

// The picture's PNG (png != 0) or SVG bytes into *out; false with the
// message in *error when it cannot be drawn. The painting is the caller's
// code: this module lends it the canvas.
extern "C" __attribute__((visibility("default"))) bool kelvaran_render_painting(const kelvaran::Painting* painting,
                                                                                 int png, int width, int height,
                                                                                 std::string* out,
                                                                                 std::string* error) {
  try {
    StartQt();
    const QFont font = kelvaran::PlotFont();
    *out = png ? kelvaran::PlotPng(*painting, font, width, height) : kelvaran::PlotSvg(*painting, font, width, height);
    return true;
  } catch (...) {
    // Nothing may cross the module's edge but the message.
    *error = kelvaran::CurrentFault().Message;
  }
  return false;
}
