#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

#include "MadForm.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // as the program does
  QApplication::setApplicationName("Kelvaran");
  kelvaran::RegisterBundledFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
