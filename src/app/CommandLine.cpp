/*
 * Turns the window's arguments into a WindowCommandLine using Qt's parser, fed from the shared
 * option table. Parsing stops at the first problem and leaves its text in Error, so a caller has
 * to look there before using the rest. Values return to the local 8-bit encoding they arrived in,
 * and the view choices are checked last, once their texts have been collected.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QStringList>

#include <map>

namespace kelvaran {

namespace {

QString Bare(std::string_view name) {  // "--smooth" as Qt names it: "smooth"
  while (!name.empty() && name.front() == '-') name.remove_prefix(1);
  return QString::fromUtf8(name.data(), static_cast<int>(name.size()));
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args) {
  QCommandLineParser parser;
  // "-platform offscreen" as Qt writes its own options: one dash, whole words.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Keyed by the table's spelling, dashes included. The lookups below use at(), which throws for a
  // missing key, so each name they ask for must be in the table and marked ForWindow.
  std::map<std::string_view, QCommandLineOption> options;
  for (const OptionSpec& option : OptionTable()) {
    if ((option.programs & ForWindow) == 0) continue;
    QStringList names{Bare(option.name)};
    if (!option.shortName.empty()) names.prepend(Bare(option.shortName));
    // An empty value name makes Qt treat the option as a plain switch. With a name, it takes a
    // value.
    const QString valueName = option.value == OptionValue::None ? QString() : Bare(option.valueName);
    options.emplace(option.name, QCommandLineOption(names, {}, valueName));
    parser.addOption(options.at(option.name));
  }
  // Qt's own options are Qt's business: known here only so they are not refused.
  for (const char* name : {"platform", "style", "display", "geometry", "qwindowgeometry"})
    parser.addOption(QCommandLineOption(name, {}, "value"));
  parser.addOption(QCommandLineOption("reverse"));
  // Qt skips the first argument as the program's name. Without this entry the user's first
  // argument would be lost.
  QStringList arguments{"kelvaran"};
  for (const std::string& a : args) arguments << QString::fromLocal8Bit(a.c_str());
  WindowCommandLine line;
  if (!parser.parse(arguments)) {
    line.Error = parser.errorText().toStdString();
    return line;
  }
  const auto isSet = [&](std::string_view name) { return parser.isSet(options.at(name)); };
  // The last value given wins, as in kelvaran-report.
  const auto text = [&](std::string_view name) -> std::optional<std::string> {
    // Not given stays distinct from given with an empty value.
    if (!isSet(name)) return std::nullopt;
    return parser.values(options.at(name)).constLast().toLocal8Bit().toStdString();
  };
  line.Help = isSet("--help");
  line.Version = isSet("--version");
  line.Compare = isSet("--compare");
  for (const QString& folder : parser.values(options.at("--directivity")))
    line.DirectivitySets.push_back(folder.toLocal8Bit().toStdString());
  // Filled by position, so this order must match the order of the fields in ViewOptionTexts.
  line.ViewTexts = {text("--target"), text("--align"), text("--target-interpolation"), text("--smooth"),
                    text("--smooth-domain")};
  for (const QString& file : parser.positionalArguments()) line.Files.push_back(file.toLocal8Bit().toStdString());
  if (line.Help || line.Version) return line;
  // Smoothing is checked first and the target only if that passed, so one message is reported even
  // when both are wrong.
  if (auto error = CheckViewSmoothing(line.ViewTexts, line.View)) line.Error = std::move(*error);
  else if (auto problem = CheckViewTarget(line.ViewTexts, line.View)) line.Error = std::move(*problem);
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
         "                    the comparison window)\n" +
         OptionHelpLines(ForWindow, 20, 1) +
         "\n"
         "The same analysis on the command line: kelvaran-report --help\n";
}

}  // namespace kelvaran
