/*
 * Turns argv into a ParsedCommandLine that holds a run to carry out, text for standard output or a
 * usage error. ParseCommandLine registers the option table with CLI11, which fills maps keyed by
 * option name; their values are then converted into a CommandLine and checked. The Check functions
 * return the first problem as text, or nothing, and store converted values in the line as they go.
 * Their order counts, because later checks read what earlier ones have stored.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "Version.h"
#include "batch/BandText.h"
#include "batch/OptionTable.h"
#include "measure/read/AngleFileName.h"
#include "platform/PathText.h"

namespace kelvaran {

namespace {

constexpr const char* Synopsis = "Usage: kelvaran-report [OPTIONS] PATH...\n";

constexpr const char* HelpHead =
    "Usage: kelvaran-report [OPTIONS] PATH...\n"
    "\n"
    "Reads REW measurements exported as text and prints the 20-line flatness and\n"
    "smoothness report (or the error log) that Kelvaran shows, or a table of the\n"
    "figures for scripts. PATH is a file, a folder (its *.txt files, sorted by\n"
    "name) or - for standard input.\n"
    "\n";

// After the options.
constexpr const char* HelpTail =
    "\n"
    "A band is exactly the points inside it in every format; --low and --high\n"
    "pick the window the way the window's limit commands do. A band or window\n"
    "with fewer than 10 points is an error of that band alone (text: the error\n"
    "log, the count of points on stderr, exit status 1).\n"
    "\n"
    "CSV columns: path, status, error, hint, point_count, first_hz, last_hz,\n"
    "band_low_hz, band_high_hz, band_points, band_first_hz, band_last_hz,\n"
    "mean_spl_db, max_deviation_db, min_deviation_db, mean_abs_deviation_db,\n"
    "median_abs_deviation_db, p90_abs_deviation_db, p99_abs_deviation_db,\n"
    "smooth_mean_abs_deviation_db, smooth_median_abs_deviation_db,\n"
    "smooth_p90_abs_deviation_db, smooth_p99_abs_deviation_db, nbd_db, sm_r2,\n"
    "slope_db_per_octave, reference_level_db, reference_band_db, f3_hz, f6_hz,\n"
    "name, dated, rew_version, smoothing, frequency_step, warnings, error_kind.\n"
    "\n"
    "Examples:\n"
    "  kelvaran-report left.txt                              the report\n"
    "  kelvaran-report --metrics --band 200-2000 left.txt    one band, field metrics\n"
    "  kelvaran-report --format csv -r measurements/ > all.csv\n"
    "  kelvaran-report --format json --band 100-1000 --band 1000-10000 \\\n"
    "                  --band-table 3 left.txt right.txt > both.json\n"
    "  kelvaran-report --format markdown *.txt               a table for a forum post\n"
    "  kelvaran-report --plot left.png --plot-size 1920x1080 left.txt\n"
    "  kelvaran-report --spin --format json speakers/left/ > left-spin.json\n"
    "  kelvaran-report --average rms --align-band 200-2000 -o avg.txt pos*.txt\n"
    "  kelvaran-report --smooth 1/6 --export-curve left-smooth.txt left.txt\n"
    "  kelvaran-report -q --plot-dir plots --plot-format svg measurements/ > /dev/null\n"
    "  cat left.txt | kelvaran-report -\n"
    "\n"
    "Exit status: 0 every report printed; 1 some file or band gave the error log\n"
    "(no lines, or too few points); 2 usage error; 3 some file could not be\n"
    "imported (message on stderr); 4 the output or a plot could not be written,\n"
    "or would have replaced an input or a read-only file (a closed pipe ends the\n"
    "run quietly).\n";

// Exactly one byte, so a character that takes several bytes in UTF-8 is refused. The listed
// characters are refused because they can stand in a number or beside one: with "-" as the
// separator, a minus sign could not be told from a decimal point.
bool UsableSeparator(const std::string& text) {
  return text.size() == 1 && std::strchr("0123456789+-Ee \t*", text[0]) == nullptr;
}

// "WIDTHxHEIGHT", each side 1..16384.
bool ParsePlotSize(const std::string& text, std::pair<int, int>& out) {
  // The first x in either case splits the text, so "1920x1080" reads as 1920 and 1080. The result
  // is written to `out` only once both sides have passed, so a refused text leaves it alone.
  const auto x = text.find_first_of("xX");
  std::int32_t w = 0, h = 0;
  if (x == std::string::npos || !ReadWholeHz(text.substr(0, x), w) || !ReadWholeHz(text.substr(x + 1), h)) return false;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  out = {w, h};
  return true;
}

// Only the path's suffix is folded to lower case, so `ext` has to be given in lower case already.
bool HasPlotExtension(const std::string& path, const char* ext) {
  if (platform::ExtensionDot(path) == std::string::npos) return false;
  std::string suffix = platform::ExtensionOf(path);
  // The inner cast matters where char is signed: a byte above 127 would reach tolower as a
  // negative number, for which its behaviour is undefined.
  for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return suffix == ext;
}

// Leaves `run` empty, which tells the caller that there is nothing to carry out. The message is
// passed without program name or line end, as both are added here.
ParsedCommandLine UsageError(const std::string& message) {
  ParsedCommandLine parsed;
  parsed.err = "kelvaran-report: " + message + "\n" + Synopsis + "Try 'kelvaran-report --help' for more.\n";
  return parsed;
}

// The plot options against each other and the paths; the problem, if any.
std::optional<std::string> CheckPlotOptions(CommandLine& line, const std::optional<std::string>& size,
                                            const std::optional<std::string>& format) {
  PlotOptions& plot = line.plot;
  if (!plot.file.empty() && !plot.dir.empty()) return "give --plot or --plot-dir, not both";
  // Plot details without a plot are an error instead of being dropped silently. The return below
  // also means that the checks further down, such as the one against standard input, apply to
  // plotting runs alone.
  if (!plot.Wanted()) {
    if (size || format || plot.title) return "--plot-size, --plot-format and --plot-title go with --plot or --plot-dir";
    return std::nullopt;
  }
  if (size) {
    std::pair<int, int> wh;
    if (!ParsePlotSize(*size, wh))
      return "--plot-size needs WIDTHxHEIGHT in pixels, each 1 to 16384, such as 1920x1080, not \"" + *size + "\"";
    plot.size = wh;
  }
  if (format) {
    if (plot.dir.empty()) return "--plot-format goes with --plot-dir; --plot takes it from the file name";
    if (!Allows(*FindOption("--plot-format"), *format)) return ChoiceProblem(*FindOption("--plot-format"), *format);
    plot.format = *format;
  }
  if (!plot.file.empty() && !HasPlotExtension(plot.file, "png") && !HasPlotExtension(plot.file, "svg"))
    return "--plot needs a file name ending in .png or .svg, not \"" + plot.file + "\"";
  if (std::count(line.paths.begin(), line.paths.end(), "-") > 0) return "a plot cannot be drawn from standard input (-)";
  // This counts arguments, not files: a folder is one path here, however many files it holds. A
  // spin run may name several paths, since each set then gets a file name of its own.
  if (!plot.file.empty() && line.paths.size() > 1 && !line.spin.wanted)
    return "--plot draws one file; give --plot-dir DIR for several";
  return std::nullopt;
}

// --spin and its options against the rest.
std::optional<std::string> CheckSpinOptions(CommandLine& line, const std::optional<std::string>& convention) {
  SpinOptions& spin = line.spin;
  if (!spin.wanted) {
    if (convention || spin.anglePattern || !spin.outputDir.empty())
      return "--early-reflections, --angle-pattern and --output-dir go with --spin";
    return std::nullopt;
  }
  const ReportOptions& a = line.analysis;
  const WindowRequest& w = a.windows.front();
  // Judged by value, not by whether an option was typed: one window with the Limits rule and the
  // default ends counts as none given.
  const bool windowGiven = a.windows.size() != 1 || w.Rule != WindowRule::Limits || w.Low != DefaultWindow.Low || w.High != DefaultWindow.High;
  if (windowGiven || a.bandTable || line.print.metrics || line.recursive)
    return "--spin takes no --band, --low, --high, --band-table, --metrics or -r";
  if (!line.plot.dir.empty())
    return "--spin draws its chart with --plot OUT.png|OUT.svg (OUT-NAME.png for each of several sets), not --plot-dir";
  if (std::count(line.paths.begin(), line.paths.end(), "-") > 0) return "--spin reads folders, not standard input (-)";
  if (convention) {
    // The convention is stored only if the name is known; without the option, spin.convention
    // keeps the value it already had.
    const auto named = ConventionNamed(*convention);
    if (!named) return ChoiceProblem(*FindOption("--early-reflections"), *convention);
    spin.convention = *named;
  }
  if (spin.anglePattern) {
    if (const auto problem = AngleNamePattern::Problem(*spin.anglePattern)) return *problem;
  }
  return std::nullopt;
}

// The curve modes' options as given, checked after parsing.
struct CurveTexts {
  // An empty optional means that the option was not given, which differs from an option given an
  // empty text. The checks need both cases: a missing -o and an -o with an empty name get
  // different messages.
  std::optional<std::string> average, output, exportCurve, alignBand, alignAt;
  ViewOptionTexts view;  // --smooth and the target's options, as the window takes them
};

// A frequency in Hz above 0, decimals allowed.
std::optional<double> ParseHz(const std::string& text) {
  // strtod sets errno on a range error but never clears it, so a value left by an earlier call
  // would make a good number look faulty.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be one number: "200Hz" stops at the H and is refused, and an empty text
  // leaves `end` at the start. Writing !(value > 0) instead of value <= 0 refuses NaN as well, and
  // isfinite refuses "inf", which strtod accepts.
  if (errno != 0 || end == text.c_str() || *end != '\0' || !(value > 0) || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::string> CheckAlignment(CurveOptions& c, const CurveTexts& t) {
  if (t.alignBand && t.alignAt) return "give --align-band or --align-at, not both";
  if (t.alignBand) {
    const auto dash = t.alignBand->find('-');
    const auto lo = ParseHz(t.alignBand->substr(0, dash));
    // The test for a missing dash is needed because npos + 1 wraps round to 0: "200" would then be
    // read whole a second time and pass as the band 200-200. With "200-2000" the dash is at 3,
    // giving 200 and 2000. Equal ends, when written out, are accepted.
    const auto hi = dash == std::string::npos ? std::nullopt : ParseHz(t.alignBand->substr(dash + 1));
    if (!lo || !hi || *lo > *hi)
      return "--align-band needs LO-HI in Hz, LO up to HI, such as 200-2000, not \"" + *t.alignBand + "\"";
    c.alignment = {LevelAlignment::Kind::Band, *lo, *hi, 0};
  }
  if (t.alignAt) {
    const auto at = ParseHz(*t.alignAt);
    if (!at) return "--align-at needs a frequency in Hz above 0, not \"" + *t.alignAt + "\"";
    c.alignment = {LevelAlignment::Kind::At, 0, 0, *at};
  }
  return std::nullopt;
}

// --target, --align and --target-interpolation by the rules the window
// shares; a house-curve file is read here, once for the run.
std::optional<std::string> CheckTargetOptions(CommandLine& line, const CurveTexts& t) {
  if (t.view.target && line.curves.Wanted())
    return "--target compares the report's window; it does not go with --average or --export-curve";
  ViewOptions view;
  if (const auto error = CheckViewTarget(t.view, view)) return error;
  if (!view.target) return std::nullopt;
  // CheckCurveOptions must have run before this, since it is what fills curves.smoothing from
  // --smooth. Run the other way round, the target would be compared without the smoothing asked
  // for. The view made here holds no smoothing of its own.
  view.target->smoothing = line.curves.smoothing;
  line.analysis.target = std::move(view.target);
  return std::nullopt;
}

// The curve modes against each other and the report's options.
std::optional<std::string> CheckCurveOptions(const CLI::App& app, CommandLine& line, const CurveTexts& t) {
  CurveOptions& c = line.curves;
  if (t.average && t.exportCurve) return "give --average or --export-curve, not both";
  // The assignment inside the test is intended: it stores the parsed method, and an empty result
  // means an unknown name. Setting c.average here is also what makes c.Wanted() and
  // c.Destination() give the right answer further down.
  if (t.average && !(c.average = ParseAverageMethod(*t.average)))
    return ChoiceProblem(*FindOption("--average"), *t.average);
  if (t.average && !t.output) return "--average needs -o OUT.txt, the file the averaged curve goes to";
  if (t.output && !t.average) return "-o goes with --average";
  if ((t.alignBand || t.alignAt) && !t.average) return "--align-band and --align-at go with --average";
  if (t.exportCurve) c.exportCurve = *t.exportCurve;
  if (t.output) c.output = *t.output;
  // This has to follow the lines that store the average and the export name, because Wanted() is
  // worked out from those two fields.
  if (t.view.smooth && !c.Wanted() && !t.view.target)
    return "--smooth goes with --average, --export-curve or --target; the report keeps its own smoothing";
  if (const auto error = CheckAlignment(c, t)) return error;
  ViewOptions view;
  if (const auto error = CheckViewSmoothing(t.view, view)) return error;
  c.smoothing = view.smoothing;
  // An -o with an empty text gets this far: t.output is set, so the test for a missing -o above
  // has let it through.
  if (c.Wanted() && c.Destination().empty()) return "the curve needs a file name to go to";
  if (c.Wanted()) {
    // app.count tells whether an option was typed, whatever its value, so even --format text is
    // refused although it only repeats the default. Each name listed must be registered with the
    // app, since CLI11 throws on a name it does not know.
    for (const char* report : {"--format", "--band", "--low", "--high", "--band-table", "--metrics", "--plot",
                               "--plot-dir", "--plot-format", "--plot-size", "--plot-title"}) {
      if (app.count(report) > 0)
        return std::string(report) + " belongs to the report, and --average and --export-curve write a curve instead";
    }
    if (std::count(line.paths.begin(), line.paths.end(), "-") > 0) return "a curve is made from files, not standard input (-)";
  }
  return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
  CLI::App app{"kelvaran-report"};
  // Called without arguments, this removes CLI11's built-in help flag, so --help can be registered
  // from the option table like the other flags and answered with this program's own text.
  app.set_help_flag();
  // "/name" is a path on every system, never an option.
  app.allow_windows_style_options(false);
  // Every option of the table, bound by its kind: flags to a bool, the two
  // numbers to an int (CLI11 checks them), lists to every value given, the
  // rest to the last value given.
  std::map<std::string_view, bool> flags;
  // CLI11 keeps references to the elements of these maps until parse has filled them. That works
  // because std::map leaves its elements in place as others are inserted; a container that moves
  // them would leave those references dangling. Looking up a name that was never registered adds
  // an empty entry, which reads as not given.
  std::map<std::string_view, std::optional<std::string>> texts;
  std::map<std::string_view, std::vector<std::string>> lists;
  int bandTable = 0;
  // hardware_concurrency may return 0 when the count is unknown, so the default is held to at
  // least one job.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  CommandLine line;
  for (const OptionSpec& option : OptionTable()) {
    // An option that is not marked for this program stays unregistered, so typing it is an error
    // from CLI11.
    if ((option.programs & ForReport) == 0) continue;
    std::string names(option.name);
    // CLI11 takes the aliases of an option as one comma-separated string, such as
    // "-r,--recursive". The values are still stored under the long name alone.
    if (!option.shortName.empty()) names = std::string(option.shortName) + "," + names;
    if (option.value == OptionValue::None) {
      app.add_flag(names, flags[option.name]);
    } else if (option.name == "--band-table") {
      std::vector<int> allowed;
      // stoi throws when the text does not start with a number, and this loop stands outside the
      // try block, so the table's choices for this option must be whole numbers.
      for (const OptionChoice& choice : option.choices) allowed.push_back(std::stoi(std::string(choice.value)));
      app.add_option(names, bandTable)->check(CLI::IsMember(allowed));
    } else if (option.name == "--jobs") {
      app.add_option(names, jobs)->check(CLI::Range(1, 256));
    } else if (option.repeat) {
      // Without allow_extra_args(false), an option bound to a vector goes on taking the words
      // after it: in "--band 200-2000 left.txt" the file name would be read as a second band.
      // take_all keeps the value of each repeated --band.
      app.add_option(names, lists[option.name])->allow_extra_args(false)->take_all();
    } else {
      app.add_option(names, texts[option.name])->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
  }
  app.add_option("PATH", line.paths);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }
  ParsedCommandLine parsed;
  // Help, version and completions are answered before the checks below, so they need no path and
  // ignore conflicts between other options. Whatever CLI11 itself refuses has already ended the
  // run above.
  if (flags["--help"]) {
    parsed.out = std::string(HelpHead) + OptionHelpLines(ForReport, 27, 2) + HelpTail;
    return parsed;
  }
  if (flags["--version"]) {
    parsed.out = std::string("kelvaran-report ") + Version + "\n";
    return parsed;
  }
  if (const auto& shell = texts["--completions"]) {
    const auto script = CompletionScript(*shell);
    if (!script) return UsageError(ChoiceProblem(*FindOption("--completions"), *shell));
    parsed.out = *script;
    return parsed;
  }
  const std::optional<std::string>&lowText = texts["--low"], &highText = texts["--high"],
                             &separatorText = texts["--decimal-separator"];
  const std::string format = texts["--format"].value_or("text");
  const std::vector<std::string>& bandTexts = lists["--band"];
  line.recursive = flags["--recursive"];
  line.quiet = flags["--quiet"];
  line.force = flags["--force"];
  line.print.metrics = flags["--metrics"];
  line.analysis.lenient = flags["--lenient"];
  line.plot.file = texts["--plot"].value_or("");
  line.plot.dir = texts["--plot-dir"].value_or("");
  line.plot.title = flags["--plot-title"];
  const std::optional<std::string>&plotSize = texts["--plot-size"], &plotFormat = texts["--plot-format"],
                             &convention = texts["--early-reflections"];
  line.spin.wanted = flags["--spin"];
  line.spin.anglePattern = texts["--angle-pattern"];
  line.spin.outputDir = texts["--output-dir"].value_or("");
  // Filled by position, so the order must follow the fields of CurveTexts. Its five own fields
  // share one type, and swapping two of them here would still compile.
  const CurveTexts curveTexts{texts["--average"], texts["--output"], texts["--export-curve"], texts["--align-band"],
                              texts["--align-at"],
                              {texts["--target"], texts["--align"], texts["--target-interpolation"], texts["--smooth"],
                               texts["--smooth-domain"]}};
  ReportOptions& a = line.analysis;
  a.setAdvice = "kelvaran-report --spin FOLDER";
  const auto format_ = OutputFormatNamed(format);
  if (!format_) return UsageError(ChoiceProblem(*FindOption("--format"), format));
  line.print.format = *format_;
  // The text report prints the field metrics only with --metrics; the other formats always carry them.
  a.fieldMetrics = line.print.metrics || line.print.format != OutputFormat::Text;
  WindowRequest limits;  // the window's own 40-10000 Hz unless --low/--high say otherwise
  // Each round pairs an option's text with the limit it sets, and the address of that limit later
  // tells which option to name in the message. A limit not given keeps its default, so --low 100
  // alone means 100 to 10000 Hz.
  for (const auto& [text, target] : {std::pair{&lowText, &limits.Low}, std::pair{&highText, &limits.High}}) {
    if (!*text) continue;
    if (!ReadWholeHz(**text, *target)) {
      return UsageError(std::string(target == &limits.Low ? "--low" : "--high") + " needs a whole number of Hz, not \"" +
                        **text + "\"");
    }
  }
  if (!bandTexts.empty() && (lowText || highText)) return UsageError("give --band or --low/--high, not both");
  // This also catches a single limit that clashes with the default of the other: --low 12000 alone
  // meets the high limit of 10000 and is refused. Equal limits count as empty too.
  if (limits.Low >= limits.High) {
    return UsageError("--low " + std::to_string(limits.Low) + " --high " + std::to_string(limits.High) +
                      " is empty: the low limit must lie below the high limit");
  }
  // Either the one window from the limits or one window for each --band, in the order typed. The
  // list never ends up empty, and CheckSpinOptions depends on that when it takes the first
  // element.
  a.windows = {limits};
  if (!bandTexts.empty()) a.windows.clear();
  for (const auto& text : bandTexts) {
    const BandText read = ReadBandText(text);
    if (read.fault == BandTextFault::NotLowHigh)
      return UsageError("--band needs LO-HI in whole Hz, such as 200-2000, not \"" + text + "\"");
    if (read.fault == BandTextFault::Empty)
      return UsageError("--band " + text + " is empty: its low end lies above its high end");
    a.windows.push_back(read.band);
  }
  if (separatorText) {
    if (!UsableSeparator(*separatorText)) return UsageError("--decimal-separator needs one character, such as . or ,");
    a.decimalSeparator = (*separatorText)[0];
  }
  // Zero stands for no band table, the value the variable keeps when the option is not typed.
  if (bandTable != 0 && line.print.format != OutputFormat::Json) return UsageError("--band-table goes with --format json");
  a.bandTable = bandTable;
  // Tested here and not by marking PATH as required, because CLI11 would then refuse a plain
  // --help or --version during parse.
  if (line.paths.empty()) return UsageError("give the FILE, folder or - to read");
  if (const auto error = CheckPlotOptions(line, plotSize, plotFormat)) return UsageError(*error);
  a.keepAnalysis = line.plot.Wanted();
  if (const auto error = CheckSpinOptions(line, convention)) return UsageError(*error);
  if (std::count(line.paths.begin(), line.paths.end(), "-") > 1)
    return UsageError("standard input (-) can be read once only");
  if (const auto error = CheckCurveOptions(app, line, curveTexts)) return UsageError(*error);
  if (const auto error = CheckTargetOptions(line, curveTexts)) return UsageError(*error);
  // A curve sent to "-" goes to standard output and replaces no file, so on its own it gives
  // --force nothing to act on.
  const bool writesFiles = line.plot.Wanted() || !line.spin.outputDir.empty() ||
                          (line.curves.Wanted() && line.curves.Destination() != "-");
  if (line.force && !writesFiles)
    return UsageError("--force goes with --plot, --plot-dir, --output-dir, -o or --export-curve: the files it may replace");
  line.jobs = jobs;
  // Moving has to come last: `a` refers into `line`, and the checks above read and change it.
  // Setting `run` is what marks the parse as successful.
  parsed.run = std::move(line);
  return parsed;
}

}  // namespace kelvaran
