#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Version.h"
#include "batch/BandText.h"
#include "measure/read/AngleFileName.h"

namespace kelvaran {

namespace {

constexpr const char* Synopsis = "Usage: kelvaran-report [OPTIONS] PATH...\n";

constexpr const char* Help =
    "Usage: kelvaran-report [OPTIONS] PATH...\n"
    "\n"
    "Reads REW measurements exported as text and prints the 20-line flatness and\n"
    "smoothness report (or the error log) that Kelvaran shows, or a table of the\n"
    "figures for scripts. PATH is a file, a folder (its *.txt files, sorted by\n"
    "name) or - for standard input.\n"
    "\n"
    "  --format F               text (default), csv, json or markdown\n"
    "  --band LO-HI             statistics of the points with LO <= f <= HI, whole Hz;\n"
    "                           repeat for several bands (default: one 40-10000 Hz window)\n"
    "  --low HZ                 low end of the statistics window, whole Hz (default 40)\n"
    "  --high HZ                high end of the statistics window, whole Hz (default 10000)\n"
    "  --band-table N           json: each band's 1/N-octave table (N = 1, 3 or 6)\n"
    "  --metrics                text: the field metrics (NBD, SM, slope, F3, F6...)\n"
    "                           after the report; the other formats always carry them\n"
    "  --lenient                also read commas, semicolons, two columns and the\n"
    "                           other decimal separator\n"
    "  --decimal-separator C    read and write numbers with C instead of the\n"
    "                           separator of the user's regional settings\n"
    "  --plot OUT.png|OUT.svg   also draw the window's plot of the FILE (its limits\n"
    "                           or first band) as a PNG image or SVG drawing\n"
    "  --plot-dir DIR           also draw each file's plot into DIR as NAME.png\n"
    "  --plot-format F          --plot-dir: png (default) or svg\n"
    "  --plot-size WxH          the plot's size in pixels (default 844x244, as in\n"
    "                           the window at its starting size; at most 16384)\n"
    "  --plot-title             a title line with the file name and the limits\n"
    "  --spin                   each PATH is a directivity set (a folder of per-angle\n"
    "                           exports, or of a scanner's SPL Horizontal.txt and SPL\n"
    "                           Vertical.txt): its curves and preference score;\n"
    "                           with --plot OUT.png|OUT.svg its directivity chart\n"
    "                           (900x560 by default; OUT-NAME.png for each set\n"
    "                           when there are several)\n"
    "  --early-reflections C    --spin: standard (default), pooled or corrected\n"
    "  --angle-pattern P        --spin: file names such as \"* {plane}{angle}deg.txt\"\n"
    "  --output-dir DIR         --spin: each set into DIR/NAME.csv (.json, .md, .txt)\n"
    "  --average M              average the FILEs into one curve, M = rms (power),\n"
    "                           db (levels) or vector (magnitude and phase)\n"
    "  -o, --output OUT.txt     --average: where the averaged curve goes (- for\n"
    "                           standard output), as a REW text export\n"
    "  --align-band LO-HI       --average: first shift each FILE to the first's\n"
    "                           mean level over LO-HI Hz\n"
    "  --align-at F             --average: ... to the first's level at F Hz\n"
    "  --export-curve OUT.txt   write the FILE's curve (smoothed with --smooth)\n"
    "                           as a REW text export\n"
    "  --target T               also compare each window with a target: flat,\n"
    "                           tilt:S[@F] (S dB/octave, 0 dB at F Hz, default 1000),\n"
    "                           room:LS-LE@LR,HS@HR (LF rise from LS down to LE Hz at\n"
    "                           LR dB/octave, HF fall from HS Hz at HR dB/octave) or\n"
    "                           a REW house-curve FILE\n"
    "  --align A                the target's level: mean[:LO-HI] (mean error 0 over\n"
    "                           LO-HI Hz, default 100-10000), at:F (equal at F Hz)\n"
    "                           or none (the target in absolute dB)\n"
    "  --target-interpolation I\n"
    "                           a house curve between its points: log (default,\n"
    "                           straight in log frequency) or linear\n"
    "  --smooth S               with --average (each input, before averaging),\n"
    "                           --export-curve or --target (the measurement, first):\n"
    "                           1/1, 1/2, 1/3, 1/6, 1/12, 1/24, 1/48 octave, var\n"
    "                           (Variable), psy (Psychoacoustic, a cubic mean) or\n"
    "                           erb; never the 20-line report\n"
    "  --smooth-domain D        what --smooth averages: power (default), amplitude\n"
    "                           or db; psy takes cubic, its own default\n"
    "  --force                  replace an output file that is read-only (or that\n"
    "                           you may not write: with a new file of your own)\n"
    "  -r, --recursive          folders: their subfolders' *.txt files too\n"
    "  -j, --jobs N             files analysed at once (default: the number of cores)\n"
    "  -q, --quiet              no progress line\n"
    "  --version                show the version\n"
    "  -h, --help               show this text\n"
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

bool UsableSeparator(const std::string& text) {
  return text.size() == 1 && std::strchr("0123456789+-Ee \t*", text[0]) == nullptr;
}

// "WIDTHxHEIGHT", each side 1..16384.
bool ParsePlotSize(const std::string& text, std::pair<int, int>& out) {
  const auto x = text.find_first_of("xX");
  std::int32_t w = 0, h = 0;
  if (x == std::string::npos || !ReadWholeHz(text.substr(0, x), w) || !ReadWholeHz(text.substr(x + 1), h)) return false;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  out = {w, h};
  return true;
}

bool HasPlotExtension(const std::string& path, const char* ext) {
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string suffix = path.substr(dot + 1);
  for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return suffix == ext;
}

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
    if (*format != "png" && *format != "svg") return "--plot-format takes png or svg, not \"" + *format + "\"";
    plot.format = *format;
  }
  if (!plot.file.empty() && !HasPlotExtension(plot.file, "png") && !HasPlotExtension(plot.file, "svg"))
    return "--plot needs a file name ending in .png or .svg, not \"" + plot.file + "\"";
  if (std::count(line.paths.begin(), line.paths.end(), "-") > 0) return "a plot cannot be drawn from standard input (-)";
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
  const bool windowGiven = a.windows.size() != 1 || w.Rule != WindowRule::Limits || w.Low != 40 || w.High != 10000;
  if (windowGiven || a.bandTable || a.metrics || line.recursive)
    return "--spin takes no --band, --low, --high, --band-table, --metrics or -r";
  if (!line.plot.dir.empty())
    return "--spin draws its chart with --plot OUT.png|OUT.svg (OUT-NAME.png for each of several sets), not --plot-dir";
  if (std::count(line.paths.begin(), line.paths.end(), "-") > 0) return "--spin reads folders, not standard input (-)";
  if (convention) {
    const auto named = ConventionNamed(*convention);
    if (!named) return "--early-reflections takes standard, pooled or corrected, not \"" + *convention + "\"";
    spin.convention = *named;
  }
  if (spin.anglePattern) {
    if (const auto problem = AngleNamePattern::Problem(*spin.anglePattern)) return *problem;
  }
  return std::nullopt;
}

// The curve modes' options as given, checked after parsing.
struct CurveTexts {
  std::optional<std::string> average, output, exportCurve, alignBand, alignAt, smooth, smoothDomain;
  std::optional<std::string> target, align, targetInterpolation;
};

void AddCurveOptions(CLI::App& app, CurveTexts& t) {
  const std::pair<const char*, std::optional<std::string>*> options[] = {
      {"--average", &t.average},   {"-o,--output", &t.output},     {"--export-curve", &t.exportCurve},
      {"--align-band", &t.alignBand}, {"--align-at", &t.alignAt},   {"--smooth", &t.smooth},
      {"--smooth-domain", &t.smoothDomain}, {"--target", &t.target}, {"--align", &t.align},
      {"--target-interpolation", &t.targetInterpolation},
  };
  for (const auto& [name, text] : options)
    app.add_option(name, *text)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// A frequency in Hz above 0, decimals allowed.
std::optional<double> ParseHz(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end == text.c_str() || *end != '\0' || !(value > 0) || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::string> CheckAlignment(CurveOptions& c, const CurveTexts& t) {
  if (t.alignBand && t.alignAt) return "give --align-band or --align-at, not both";
  if (t.alignBand) {
    const auto dash = t.alignBand->find('-');
    const auto lo = ParseHz(t.alignBand->substr(0, dash));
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

std::optional<std::string> CheckSmoothing(CurveOptions& c, const CurveTexts& t) {
  if (t.smoothDomain && !t.smooth) return "--smooth-domain goes with --smooth";
  if (!t.smooth) return std::nullopt;
  c.smoothing = ParseSmoothing(*t.smooth);
  if (!c.smoothing)
    return "--smooth takes 1/1, 1/2, 1/3, 1/6, 1/12, 1/24, 1/48, var, psy or erb, not \"" + *t.smooth + "\"";
  if (t.smoothDomain) return ChooseSmoothingDomain(*c.smoothing, *t.smooth, *t.smoothDomain);
  return std::nullopt;
}

// --target, --align and --target-interpolation; a house-curve file is read
// here, once for the run.
std::optional<std::string> CheckTargetOptions(CommandLine& line, const CurveTexts& t) {
  if (!t.target) {
    if (t.align || t.targetInterpolation) return "--align and --target-interpolation go with --target";
    return std::nullopt;
  }
  if (line.curves.Wanted()) return "--target compares the report's window; it does not go with --average or --export-curve";
  TargetChoice choice;
  if (t.align) {
    const auto alignment = ParseTargetAlignment(*t.align);
    if (!alignment) return "--align takes mean, mean:LO-HI, at:F or none, not \"" + *t.align + "\"";
    choice.alignment = *alignment;
  }
  Interpolation interpolation = Interpolation::LogFrequency;
  if (t.targetInterpolation) {
    if (*t.targetInterpolation != "log" && *t.targetInterpolation != "linear")
      return "--target-interpolation takes log or linear, not \"" + *t.targetInterpolation + "\"";
    interpolation = *t.targetInterpolation == "log" ? Interpolation::LogFrequency : Interpolation::LinearFrequency;
  }
  try {
    choice.target = LoadTarget(*t.target, interpolation);
  } catch (const Error&) {
    return "--target " + *t.target + ": " + CurrentFault().Message;
  }
  if (t.targetInterpolation && choice.target.kind != Target::Kind::Table)
    return "--target-interpolation applies to a house-curve file, not to " + *t.target;
  choice.smoothing = line.curves.smoothing;
  line.analysis.target = std::move(choice);
  return std::nullopt;
}

// The curve modes against each other and the report's options.
std::optional<std::string> CheckCurveOptions(const CLI::App& app, CommandLine& line, const CurveTexts& t) {
  CurveOptions& c = line.curves;
  if (t.average && t.exportCurve) return "give --average or --export-curve, not both";
  if (t.average && !(c.average = ParseAverageMethod(*t.average)))
    return "--average takes rms, db or vector, not \"" + *t.average + "\"";
  if (t.average && !t.output) return "--average needs -o OUT.txt, the file the averaged curve goes to";
  if (t.output && !t.average) return "-o goes with --average";
  if ((t.alignBand || t.alignAt) && !t.average) return "--align-band and --align-at go with --average";
  if (t.exportCurve) c.exportCurve = *t.exportCurve;
  if (t.output) c.output = *t.output;
  if (t.smooth && !c.Wanted() && !t.target)
    return "--smooth goes with --average, --export-curve or --target; the report keeps its own smoothing";
  if (const auto error = CheckAlignment(c, t)) return error;
  if (const auto error = CheckSmoothing(c, t)) return error;
  if (c.Wanted() && c.Destination().empty()) return "the curve needs a file name to go to";
  if (c.Wanted()) {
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
  app.set_help_flag();
  // "/name" is a path on every system, never an option.
  app.allow_windows_style_options(false);
  bool help = false, version = false;
  std::optional<std::string> lowText, highText, separatorText;
  std::vector<std::string> bandTexts;
  std::string format = "text";
  int bandTable = 0;
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  CommandLine line;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  app.add_option("--low", lowText)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--high", highText)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--decimal-separator", separatorText)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--band", bandTexts)->allow_extra_args(false)->take_all();
  app.add_option("--format", format)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--band-table", bandTable)->check(CLI::IsMember({1, 3, 6}));
  app.add_option("-j,--jobs", jobs)->check(CLI::Range(1, 256));
  app.add_flag("-r,--recursive", line.recursive);
  app.add_flag("-q,--quiet", line.quiet);
  app.add_flag("--force", line.force);
  app.add_flag("--metrics", line.analysis.metrics);
  app.add_flag("--lenient", line.analysis.lenient);
  std::optional<std::string> plotSize, plotFormat;
  app.add_option("--plot", line.plot.file)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--plot-dir", line.plot.dir)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--plot-format", plotFormat)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--plot-size", plotSize)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_flag("--plot-title", line.plot.title);
  std::optional<std::string> convention;
  app.add_flag("--spin", line.spin.wanted);
  app.add_option("--early-reflections", convention)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--angle-pattern", line.spin.anglePattern)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--output-dir", line.spin.outputDir)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CurveTexts curveTexts;
  AddCurveOptions(app, curveTexts);
  app.add_option("PATH", line.paths);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }
  ParsedCommandLine parsed;
  if (help) {
    parsed.out = Help;
    return parsed;
  }
  if (version) {
    parsed.out = std::string("kelvaran-report ") + Version + "\n";
    return parsed;
  }
  ReportOptions& a = line.analysis;
  a.setAdvice = "kelvaran-report --spin FOLDER";
  const auto format_ = OutputFormatNamed(format);
  if (!format_) return UsageError("--format takes text, csv, json or markdown, not \"" + format + "\"");
  a.format = *format_;
  WindowRequest limits;  // the window's own 40-10000 Hz unless --low/--high say otherwise
  for (const auto& [text, target] : {std::pair{&lowText, &limits.Low}, std::pair{&highText, &limits.High}}) {
    if (!*text) continue;
    if (!ReadWholeHz(**text, *target)) {
      return UsageError(std::string(target == &limits.Low ? "--low" : "--high") + " needs a whole number of Hz, not \"" +
                        **text + "\"");
    }
  }
  if (!bandTexts.empty() && (lowText || highText)) return UsageError("give --band or --low/--high, not both");
  if (limits.Low >= limits.High) {
    return UsageError("--low " + std::to_string(limits.Low) + " --high " + std::to_string(limits.High) +
                      " is empty: the low limit must lie below the high limit");
  }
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
  if (bandTable != 0 && a.format != OutputFormat::Json) return UsageError("--band-table goes with --format json");
  a.bandTable = bandTable;
  if (line.paths.empty()) return UsageError("give the FILE, folder or - to read");
  if (const auto error = CheckPlotOptions(line, plotSize, plotFormat)) return UsageError(*error);
  a.keepAnalysis = line.plot.Wanted();
  if (const auto error = CheckSpinOptions(line, convention)) return UsageError(*error);
  if (std::count(line.paths.begin(), line.paths.end(), "-") > 1)
    return UsageError("standard input (-) can be read once only");
  if (const auto error = CheckCurveOptions(app, line, curveTexts)) return UsageError(*error);
  if (const auto error = CheckTargetOptions(line, curveTexts)) return UsageError(*error);
  const bool writesFiles = line.plot.Wanted() || !line.spin.outputDir.empty() ||
                          (line.curves.Wanted() && line.curves.Destination() != "-");
  if (line.force && !writesFiles)
    return UsageError("--force goes with --plot, --plot-dir, --output-dir, -o or --export-curve: the files it may replace");
  line.jobs = jobs;
  parsed.run = std::move(line);
  return parsed;
}

}  // namespace kelvaran
