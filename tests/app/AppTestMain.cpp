#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>

#include "app/CommandGuard.h"
#include "app/MadForm.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  kelvaran::GuardedApplication app(argc, argv);  // as the program runs its events
  std::setlocale(LC_NUMERIC, "C");  // as the program does
  QApplication::setApplicationName("Kelvaran");
  kelvaran::RegisterBundledFonts();
  // Settings (the recent files) go to a folder of the run's own, never the user's.
  QStandardPaths::setTestModeEnabled(true);
  const QTemporaryDir settings;
  for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, settings.path());
  // A command's fault fails the test that ran it, instead of a box that waits for a click.
  kelvaran::CommandFailureBox = [](QWidget*, const QString& text) {
    ADD_FAILURE() << "a command failed: " << text.toStdString();
  };
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
