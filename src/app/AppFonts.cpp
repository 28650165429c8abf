// Debian's Windows-metric fonts live outside fontconfig's path; the window
// asks for Tahoma and MS Sans Serif by name, so register them when present.

#include <QFontDatabase>
#include <QStringList>

#include "app/MadForm.h"

namespace kelvaran {

void RegisterBundledFonts() {
  const QString dir = "/usr/share/wine/fonts/";
  for (const char* file : {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"}) {
    QFontDatabase::addApplicationFont(dir + file);  // absent: the family falls back
  }
}

}  // namespace kelvaran
