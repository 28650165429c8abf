#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QStringList>

namespace kelvaran {

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args) {
  QCommandLineParser parser;
  // "-platform offscreen" as Qt writes its own options: one dash, whole words.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{"h", "help"}), version("version"), compare("compare");
  const QCommandLineOption directivity("directivity", {}, "folder");
  parser.addOptions({help, version, compare, directivity});
  const QCommandLineOption target("target", {}, "target"), align("align", {}, "alignment"),
      interpolation("target-interpolation", {}, "mode"), smooth("smooth", {}, "smoothing"),
      smoothDomain("smooth-domain", {}, "domain");
  parser.addOptions({target, align, interpolation, smooth, smoothDomain});
  // Qt's own options are Qt's business: known here only so they are not refused.
  for (const char* name : {"platform", "style", "display", "geometry", "qwindowgeometry"})
    parser.addOption(QCommandLineOption(name, {}, "value"));
  parser.addOption(QCommandLineOption("reverse"));
  QStringList arguments{"kelvaran"};
  for (const std::string& a : args) arguments << QString::fromLocal8Bit(a.c_str());
  WindowCommandLine line;
  if (!parser.parse(arguments)) {
    line.Error = parser.errorText().toStdString();
    return line;
  }
  line.Help = parser.isSet(help);
  line.Version = parser.isSet(version);
  line.Compare = parser.isSet(compare);
  for (const QString& folder : parser.values(directivity)) line.DirectivitySets.push_back(folder.toLocal8Bit().toStdString());
  line.Target = parser.value(target).toLocal8Bit().toStdString();
  line.Align = parser.value(align).toStdString();
  line.TargetInterpolation = parser.value(interpolation).toStdString();
  line.Smooth = parser.value(smooth).toStdString();
  line.SmoothDomain = parser.value(smoothDomain).toStdString();
  for (const QString& file : parser.positionalArguments()) line.Files.push_back(file.toLocal8Bit().toStdString());
  return line;
}

std::string WindowUsage() {
  return "Usage: kelvaran [FILE]\n"
         "       kelvaran --compare FILE...\n"
         "       kelvaran --directivity FOLDER\n"
         "\n"
         "Opens the Kelvaran window: the flatness and smoothness of a loudspeaker or room\n"
         "frequency response exported as text by REW.\n"
         "\n"
         "  FILE              open this measurement at start-up (several files open in\n"
         "                    the comparison window)\n"
         "  --compare FILE... open these measurements side by side\n"
         "  --directivity FOLDER\n"
         "                    open the directivity set in FOLDER (a loudspeaker measured\n"
         "                    every 10 degrees; repeat for several)\n"
         "  --target T        start with this target (View > Target...): flat,\n"
         "                    tilt:S[@F], room:LS-LE@LR,HS@HR or a house-curve file\n"
         "  --align A         the target's alignment: mean[:LO-HI] (default\n"
         "                    mean:100-10000), at:F or none\n"
         "  --target-interpolation log|linear\n"
         "                    between a house curve's points (default log)\n"
         "  --smooth S        start with this plot smoothing (View > Smoothing):\n"
         "                    1/1 ... 1/48, var, psy or erb\n"
         "  --smooth-domain D power (default), amplitude or db; psy takes cubic,\n"
         "                    its own default\n"
         "  --help            show this text\n"
         "  --version         show the version\n"
         "\n"
         "The same analysis on the command line: kelvaran-report --help\n";
}

}  // namespace kelvaran
