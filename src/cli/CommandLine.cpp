#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Version.h"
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
    "                           Vertical.txt): its curves and preference score\n"
    "  --early-reflections C    --spin: standard (default), pooled or corrected\n"
    "  --angle-pattern P        --spin: file names such as \"* {plane}{angle}deg.txt\"\n"
    "  --output-dir DIR         --spin: each set into DIR/NAME.csv (.json, .md, .txt)\n"
    "  -r, --recursive          folders: their subfolders' *.txt files too\n"
    "  -j, --jobs N             files analysed at once (default: the number of cores)\n"
    "  -q, --quiet              no progress line\n"
    "  --version                show the version\n"
    "  -h, --help               show this text\n"
    "\n"
    "A band is exactly the points inside it in every format; --low and --high\n"
    "pick the window the way the window's limit commands do. A band or window\n"
    "with fewer than 10 points is an error of that band alone (text: the error\n"
    "log, exit status 1).\n"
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
    "  kelvaran-report -q --plot-dir plots --plot-format svg measurements/ > /dev/null\n"
    "  cat left.txt | kelvaran-report -\n"
    "\n"
    "Exit status: 0 every report printed; 1 some file or band gave the error log\n"
    "(no lines, or too few points); 2 usage error; 3 some file could not be\n"
    "imported (message on stderr); 4 the output or a plot could not be written\n"
    "(a closed pipe ends the run quietly).\n";

bool ParseWholeHz(const std::string& text, std::int32_t& out) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

bool ParseBand(const std::string& text, std::pair<std::int32_t, std::int32_t>& out) {
  // The dash that splits is the first one after the first character, so
  // that "-20-100" still reads; bands below 0 Hz hold nothing anyway.
  const auto dash = text.find('-', 1);
  if (dash == std::string::npos) return false;
  return ParseWholeHz(text.substr(0, dash), out.first) && ParseWholeHz(text.substr(dash + 1), out.second);
}

bool UsableSeparator(const std::string& text) {
  return text.size() == 1 && std::strchr("0123456789+-Ee \t*", text[0]) == nullptr;
}

// "WIDTHxHEIGHT", each side 1..16384.
bool ParsePlotSize(const std::string& text, std::pair<int, int>& out) {
  const auto x = text.find_first_of("xX");
  std::int32_t w = 0, h = 0;
  if (x == std::string::npos || !ParseWholeHz(text.substr(0, x), w) || !ParseWholeHz(text.substr(x + 1), h)) return false;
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
  if (!plot.file.empty() && line.paths.size() > 1) return "--plot draws one file; give --plot-dir DIR for several";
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
  if (windowGiven || a.bandTable || a.metrics || line.plot.Wanted() || line.recursive)
    return "--spin takes no --band, --low, --high, --band-table, --metrics, --plot or -r";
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
  const auto format_ = OutputFormatNamed(format);
  if (!format_) return UsageError("--format takes text, csv, json or markdown, not \"" + format + "\"");
  a.format = *format_;
  WindowRequest limits;  // the window's own 40-10000 Hz unless --low/--high say otherwise
  for (const auto& [text, target] : {std::pair{&lowText, &limits.Low}, std::pair{&highText, &limits.High}}) {
    if (!*text) continue;
    if (!ParseWholeHz(**text, *target)) {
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
    std::pair<std::int32_t, std::int32_t> band;
    if (!ParseBand(text, band)) return UsageError("--band needs LO-HI in whole Hz, such as 200-2000, not \"" + text + "\"");
    if (band.first > band.second)
      return UsageError("--band " + text + " is empty: its low end lies above its high end");
    a.windows.push_back(WindowRequest{WindowRule::Band, band.first, band.second});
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
  line.jobs = jobs;
  parsed.run = std::move(line);
  return parsed;
}

}  // namespace kelvaran
