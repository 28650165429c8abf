#include <QApplication>
#include <clocale>
#include <QIcon>
#include <QPixmap>

#include "About.h"
#include "MadForm.h"

int main(int argc, char** argv) {
  // The main window's layout is in device pixels; only the About box follows
  // the screen's resolution (it scales itself).
  if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING") && !qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  // Qt adopts the user's locale for the C library; numbers are read and
  // written by the program's own rules with the separator taken from the
  // environment, so keep the C library's numeric formatting neutral.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Kelvaran");
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(kelvaran::ProgramPictureImage())));
  kelvaran::RegisterBundledFonts();

  kelvaran::TF_MAD F_MAD;
  kelvaran::TAboutBox AboutBox(&F_MAD);
  AboutBox.hide();
  F_MAD.ShowAbout = [&AboutBox] { AboutBox.exec(); };
  F_MAD.show();
  return app.exec();
}
