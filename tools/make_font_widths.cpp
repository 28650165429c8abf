// Writes src/plot/ArialWidths.inc: the advance widths Qt gives the plot font
// (Arial, 11 pixels) for Latin-1 codes 32 to 255, for the SVG plots of the
// build without Qt. Run again if the plot font changes:
//   QT_QPA_PLATFORM=offscreen build/tools/kelvaran-make-font-widths > src/plot/ArialWidths.inc

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QFont font("Arial");
  font.setPixelSize(11);
  font.setStyleStrategy(QFont::PreferDefault);
  QImage device(1, 1, QImage::Format_RGB32);
  const QFontMetrics metrics(font, &device);
  std::printf("// Made by tools/make_font_widths.cpp from %s; ascent %d, descent %d.\n",
              qPrintable(QFontInfo(font).family()), metrics.ascent(), metrics.descent());
  for (int code = 32; code < 256; ++code) {
    std::printf("%d,%s", metrics.horizontalAdvance(QChar(code)), code % 16 == 15 ? "\n" : " ");
  }
  return 0;
}
