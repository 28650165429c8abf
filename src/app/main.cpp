#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <clocale>
#include <cstdio>

#include "app/About.h"
#include "app/CommandGuard.h"
#include "app/CommandLine.h"
#include "app/CompareWindow.h"
#include "app/MadForm.h"
#include "Version.h"
#include "measure/render/ErrorText.h"
#include "platform/Errors.h"

namespace {

int RunWindow(int argc, char** argv) {
  const kelvaran::WindowCommandLine command =
      kelvaran::ParseWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!command.Error.empty()) {
    std::fprintf(stderr, "kelvaran: %s\n\n%s", command.Error.c_str(), kelvaran::WindowUsage().c_str());
    return 2;
  }
  if (command.Help) {
    std::fputs(kelvaran::WindowUsage().c_str(), stdout);
    return 0;
  }
  if (command.Version) {
    std::printf("kelvaran %s\n", kelvaran::Version);
    return 0;
  }

  // The View menu's choices, checked before any window shows.
  std::optional<kelvaran::TargetChoice> target;
  std::optional<kelvaran::SmoothingChoice> smoothing;
  auto usageError = [](const std::string& message) {
    std::fprintf(stderr, "kelvaran: %s\n\n%s", message.c_str(), kelvaran::WindowUsage().c_str());
    return 2;
  };
  if (command.Target.empty() && (!command.Align.empty() || !command.TargetInterpolation.empty()))
    return usageError("--align and --target-interpolation need --target");
  if (command.Smooth.empty() && !command.SmoothDomain.empty()) return usageError("--smooth-domain needs --smooth");
  if (!command.Target.empty()) {
    kelvaran::Interpolation interpolation = kelvaran::Interpolation::LogFrequency;
    if (command.TargetInterpolation == "linear") interpolation = kelvaran::Interpolation::LinearFrequency;
    else if (!command.TargetInterpolation.empty() && command.TargetInterpolation != "log")
      return usageError("--target-interpolation takes log or linear");
    target.emplace();
    try {
      target->target = kelvaran::LoadTarget(command.Target, interpolation);
    } catch (const kelvaran::Error&) {
      return usageError("--target: " + kelvaran::CurrentFault().Message);
    }
    if (!command.Align.empty()) {
      const auto alignment = kelvaran::ParseTargetAlignment(command.Align);
      if (!alignment) return usageError("--align takes mean[:LO-HI], at:F or none");
      target->alignment = *alignment;
    }
  }
  if (!command.Smooth.empty()) {
    smoothing = kelvaran::ParseSmoothing(command.Smooth);
    if (!smoothing) return usageError("--smooth takes 1/1, 1/2, 1/3, 1/6, 1/12, 1/24, 1/48, var, psy or erb");
    if (!command.SmoothDomain.empty()) {
      if (const auto problem = kelvaran::ChooseSmoothingDomain(*smoothing, command.Smooth, command.SmoothDomain))
        return usageError(*problem);
    }
  }

  // The main window's layout is in device pixels; only the About box follows
  // the screen's resolution (it scales itself).
  if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING") && !qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // Every event goes through the guard: a command's fault ends in the error box.
  kelvaran::GuardedApplication app(argc, argv);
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
  F_MAD.SetTarget(target);
  F_MAD.SetDisplaySmoothing(smoothing);
  F_MAD.show();
  if (command.Compare || command.Files.size() > 1) {
    QStringList files;
    for (const std::string& file : command.Files)
      files << QFileInfo(QFile::decodeName(file.c_str())).absoluteFilePath();
    QTimer::singleShot(0, &F_MAD, [&F_MAD, files] { F_MAD.OpenInComparison(files); });
  } else if (!command.Files.empty()) {
    const QString first = QFileInfo(QFile::decodeName(command.Files.front().c_str())).absoluteFilePath();
    QTimer::singleShot(0, &F_MAD, [&F_MAD, first] { F_MAD.ImportMeasurement(first); });
  }
  for (const std::string& folder : command.DirectivitySets) {
    const QString path = QFileInfo(QFile::decodeName(folder.c_str())).absoluteFilePath();
    QTimer::singleShot(0, &F_MAD, [&F_MAD, path] { F_MAD.OpenDirectivitySet(path); });
  }
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // What fails before the window runs has no window to show it in.
  try {
    return RunWindow(argc, argv);
  } catch (...) {
    std::fprintf(stderr, "kelvaran: %s\n", kelvaran::ErrorBoxText(kelvaran::CurrentExceptionMessage()).c_str());
  }
  return 1;
}
