/*
 * Keeps the command-line options of the report program and of the window in one table, and answers
 * questions from it: lookup by name, permitted values, error wording and help text. The table is
 * constant, so the spans and pointers handed out stay valid for the whole run. The two CheckView
 * functions then turn option texts into a smoothing and a target. They return a message for the
 * first problem found, or nullopt when the options can be used.
 */
#include "batch/OptionTable.h"

#include <algorithm>

namespace kelvaran {

namespace {

// Error messages and shell completions walk a choice list from first to last, so its order here is
// the order the user sees.
constexpr OptionChoice Formats[] = {
    {"text", "", "Report (.txt)"}, {"csv", "", "CSV"}, {"json", "", "JSON"}, {"markdown", "", "Markdown"}};
// The 0 that ReportOptions::bandTable uses for no table is not a choice; leaving the option out
// stands for it.
constexpr OptionChoice BandTables[] = {{"1", "octave", ""}, {"3", "third octave", ""}, {"6", "sixth octave", ""}};
constexpr OptionChoice Separators[] = {{".", "full stop", ""}, {",", "comma", ""}};
constexpr OptionChoice PlotFormats[] = {{"png", "", ""}, {"svg", "", ""}};
constexpr OptionChoice Conventions[] = {{"standard", "", ""}, {"pooled", "", ""}, {"corrected", "", ""}};
constexpr OptionChoice Averages[] = {{"rms", "power", ""}, {"db", "levels", ""}, {"vector", "magnitude and phase", ""}};
// A value ending in a colon is only the start of what the user types, and the text beside it shows
// the rest. Allows compares whole values and would refuse "tilt:-1", so --target and --align are
// checked by parsing them instead.
constexpr OptionChoice Targets[] = {{"flat", "", ""}, {"tilt:", "S[@F]", ""}, {"room:", "LS-LE@LR,HS@HR", ""}};
constexpr OptionChoice Alignments[] = {{"mean", "", ""}, {"mean:", "LO-HI", ""}, {"at:", "F", ""}, {"none", "", ""}};
constexpr OptionChoice Interpolations[] = {{"log", "", ""}, {"linear", "", ""}};
// CheckViewSmoothing lets ParseSmoothing decide what is valid but quotes this list when it
// refuses, so the two have to be kept in step.
constexpr OptionChoice Smoothings[] = {{"1/1", "", ""},  {"1/2", "", ""},  {"1/3", "", ""},
                                       {"1/6", "", ""},  {"1/12", "", ""}, {"1/24", "", ""},
                                       {"1/48", "", ""}, {"var", "Variable", ""}, {"psy", "Psychoacoustic", ""},
                                       {"erb", "", ""}};
constexpr OptionChoice Domains[] = {{"power", "", ""}, {"amplitude", "", ""}, {"db", "", ""}, {"cubic", "psy only", ""}};
constexpr OptionChoice Shells[] = {{"bash", "", ""}, {"zsh", "", ""}, {"fish", "", ""}};

// In the order of kelvaran-report --help; the window's own options first.
// Help lines are as printed, each ending in a line break.
const OptionSpec Table[] = {
    {"--compare", "", OptionValue::None, "", {}, false, false, ForWindow, "", "FILE...",
     "open these measurements side by side\n", "", ""},
    {"--directivity", "", OptionValue::Folder, "FOLDER", {}, false, true, ForWindow, "", "",
     "open the directivity set in FOLDER (a loudspeaker measured\n" "every 10 degrees; repeat for several)\n", "", ""},
    {"--format", "", OptionValue::Word, "F", Formats, false, false, ForReport,
     "text (default), csv, json or markdown\n", "", "", "", "text"},
    {"--band", "", OptionValue::Word, "LO-HI", {}, false, true, ForReport,
     "statistics of the points with LO <= f <= HI, whole Hz;\n" "repeat for several bands (default: one 40-10000 Hz window)\n", "", "", "Bands", "40-10000"},
    {"--low", "", OptionValue::Word, "HZ", {}, false, false, ForReport,
     "low end of the statistics window, whole Hz (default 40)\n", "", "", "", "40"},
    {"--high", "", OptionValue::Word, "HZ", {}, false, false, ForReport,
     "high end of the statistics window, whole Hz (default 10000)\n", "", "", "", "10000"},
    {"--band-table", "", OptionValue::Number, "N", BandTables, false, false, ForReport,
     "json: each band's 1/N-octave table (N = 1, 3 or 6)\n", "", "", "", ""},
    {"--metrics", "", OptionValue::None, "", {}, false, false, ForReport,
     "text: the field metrics (NBD, SM, slope, F3, F6...)\n" "after the report; the other formats always carry them\n", "", "", "", ""},
    {"--lenient", "", OptionValue::None, "", {}, false, false, ForReport,
     "also read commas, semicolons, two columns and the\n" "other decimal separator\n", "", "", "Read leniently", ""},
    {"--decimal-separator", "", OptionValue::Word, "C", Separators, true, false, ForReport,
     "read and write numbers with C instead of the\n" "separator of the user's regional settings\n", "", "", "Decimal separator", ""},
    {"--plot", "", OptionValue::File, "OUT.png|OUT.svg", {}, false, false, ForReport,
     "also draw the window's plot of the FILE (its limits\n" "or first band) as a PNG image or SVG drawing\n", "", "", "Plot (.svg)", ""},
    {"--plot-dir", "", OptionValue::Folder, "DIR", {}, false, false, ForReport,
     "also draw each file's plot into DIR as NAME.png\n", "", "", "", ""},
    {"--plot-format", "", OptionValue::Word, "F", PlotFormats, false, false, ForReport,
     "--plot-dir: png (default) or svg\n", "", "", "", "png"},
    {"--plot-size", "", OptionValue::Word, "WxH", {}, false, false, ForReport,
     "the plot's size in pixels (default 844x244, as in\n" "the window at its starting size; at most 16384)\n", "", "", "", ""},
    {"--plot-title", "", OptionValue::None, "", {}, false, false, ForReport,
     "a title line with the file name and the limits\n", "", "", "", ""},
    {"--spin", "", OptionValue::None, "", {}, false, false, ForReport,
     "each PATH is a directivity set (a folder of per-angle\n" "exports, or of a scanner's SPL Horizontal.txt and SPL\n" "Vertical.txt): its curves and preference score;\n" "with --plot OUT.png|OUT.svg its directivity chart\n" "(900x560 by default; OUT-NAME.png for each set\n" "when there are several)\n", "", "", "", ""},
    {"--early-reflections", "", OptionValue::Word, "C", Conventions, false, false, ForReport,
     "--spin: standard (default), pooled or corrected\n", "", "", "", "standard"},
    {"--angle-pattern", "", OptionValue::Word, "P", {}, false, false, ForReport,
     "--spin: file names such as \"* {plane}{angle}deg.txt\"\n", "", "", "", ""},
    {"--output-dir", "", OptionValue::Folder, "DIR", {}, false, false, ForReport,
     "--spin: each set into DIR/NAME.csv (.json, .md, .txt)\n", "", "", "", ""},
    {"--average", "", OptionValue::Word, "M", Averages, false, false, ForReport,
     "average the FILEs into one curve, M = rms (power),\n" "db (levels) or vector (magnitude and phase)\n", "", "", "", ""},
    {"--output", "-o", OptionValue::File, "OUT.txt", {}, false, false, ForReport,
     "--average: where the averaged curve goes (- for\n" "standard output), as a REW text export\n", "", "", "", ""},
    {"--align-band", "", OptionValue::Word, "LO-HI", {}, false, false, ForReport,
     "--average: first shift each FILE to the first's\n" "mean level over LO-HI Hz\n", "", "", "", ""},
    {"--align-at", "", OptionValue::Word, "F", {}, false, false, ForReport,
     "--average: ... to the first's level at F Hz\n", "", "", "", ""},
    {"--export-curve", "", OptionValue::File, "OUT.txt", {}, false, false, ForReport,
     "write the FILE's curve (smoothed with --smooth)\n" "as a REW text export\n", "", "", "", ""},
    {"--target", "", OptionValue::File, "T", Targets, true, false, ForBoth,
     "also compare each window with a target: flat,\n" "tilt:S[@F] (S dB/octave, 0 dB at F Hz, default 1000),\n" "room:LS-LE@LR,HS@HR (LF rise from LS down to LE Hz at\n" "LR dB/octave, HF fall from HS Hz at HR dB/octave) or\n" "a REW house-curve FILE\n",
     "", "start with this target (View > Target...): flat,\n" "tilt:S[@F], room:LS-LE@LR,HS@HR or a house-curve file\n", "", ""},
    {"--align", "", OptionValue::Word, "A", Alignments, true, false, ForBoth,
     "the target's level: mean[:LO-HI] (mean error 0 over\n" "LO-HI Hz, default 100-10000), at:F (equal at F Hz)\n" "or none (the target in absolute dB)\n",
     "", "the target's alignment: mean[:LO-HI] (default\n" "mean:100-10000), at:F or none\n", "", ""},
    {"--target-interpolation", "", OptionValue::Word, "I", Interpolations, false, false, ForBoth,
     "a house curve between its points: log (default,\n" "straight in log frequency) or linear\n",
     "log|linear", "between a house curve's points (default log)\n", "", "log"},
    {"--smooth", "", OptionValue::Word, "S", Smoothings, false, false, ForBoth,
     "with --average (each input, before averaging),\n" "--export-curve or --target (the measurement, first):\n" "1/1, 1/2, 1/3, 1/6, 1/12, 1/24, 1/48 octave, var\n" "(Variable), psy (Psychoacoustic, a cubic mean) or\n" "erb; never the 20-line report\n",
     "", "start with this plot smoothing (View > Smoothing):\n" "1/1 ... 1/48, var, psy or erb\n", "", ""},
    {"--smooth-domain", "", OptionValue::Word, "D", Domains, false, false, ForBoth,
     "what --smooth averages: power (default), amplitude\n" "or db; psy takes cubic, its own default\n",
     "", "power (default), amplitude or db; psy takes cubic,\n" "its own default\n", "", ""},
    {"--force", "", OptionValue::None, "", {}, false, false, ForReport,
     "replace an output file that is read-only (or that\n" "you may not write: with a new file of your own)\n", "", "", "", ""},
    {"--recursive", "-r", OptionValue::None, "", {}, false, false, ForReport,
     "folders: their subfolders' *.txt files too\n", "", "", "", ""},
    {"--jobs", "-j", OptionValue::Number, "N", {}, false, false, ForReport,
     "files analysed at once (default: the number of cores)\n", "", "", "", ""},
    {"--quiet", "-q", OptionValue::None, "", {}, false, false, ForReport,
     "no progress line\n", "", "", "", ""},
    {"--completions", "", OptionValue::Word, "SHELL", Shells, false, false, ForReport,
     "print the completion script for bash, zsh or fish\n", "", "", "", ""},
    {"--version", "", OptionValue::None, "", {}, false, false, ForBoth,
     "show the version\n", "", "", "", ""},
    {"--help", "-h", OptionValue::None, "", {}, false, false, ForBoth,
     "show this text\n", "", "", "", ""},
};

}  // namespace

std::span<const OptionSpec> OptionTable() { return Table; }

// Takes a long or a short name with its dashes and returns null when no option has it. The test
// for an empty shortName keeps an empty argument from matching the first option that has no short
// form.
const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& option : Table) {
    if (option.name == name || (!option.shortName.empty() && option.shortName == name)) return &option;
  }
  return nullptr;
}

// The match is exact, including case. For an option without choices the answer is false whatever
// the value, so call this only for options whose choices are the complete list.
bool Allows(const OptionSpec& option, std::string_view value) {
  return std::any_of(option.choices.begin(), option.choices.end(),
                     [&](const OptionChoice& choice) { return choice.value == value; });
}

// Puts commas between the values and "or" before the last: the three band tables read "1, 3 or 6"
// and the two separators ". or ,". A single value stands alone, and no choices give an empty
// string.
std::string ChoiceList(const OptionSpec& option) {
  std::string list;
  for (std::size_t k = 0; k < option.choices.size(); ++k) {
    if (k > 0) list += k + 1 == option.choices.size() ? " or " : ", ";
    list += option.choices[k].value;
  }
  return list;
}

// For --band-table and the value 2 this gives: --band-table takes 1, 3 or 6, not "2".
std::string ChoiceProblem(const OptionSpec& option, std::string_view value) {
  return std::string(option.name) + " takes " + ChoiceList(option) + ", not \"" + std::string(value) + "\"";
}

// Lays the help out in two columns, with the option names on the left and the help text starting
// at `column`. `gap` is the least number of spaces between them. The lines keep the table's order.
std::string OptionHelpLines(OptionProgram program, std::size_t column, std::size_t gap) {
  std::string lines;
  for (const OptionSpec& option : Table) {
    if ((option.programs & program) == 0) continue;
    const bool window = program == ForWindow;
    const std::string_view valueName = window && !option.windowValueName.empty() ? option.windowValueName : option.valueName;
    const std::string_view help = window && !option.windowHelp.empty() ? option.windowHelp : option.help;
    std::string left = "  ";
    if (!option.shortName.empty()) left += std::string(option.shortName) + ", ";
    left += option.name;
    if (!valueName.empty()) left.append(" ").append(valueName);
    // A name too long for its column gets a line of its own, and the help starts below at the same
    // column. "  -o, --output OUT.txt" is 22 characters: with column 24 and gap 2 it just fits and
    // is padded to 24, while gap 3 moves the help down. In the padding branch the text is never
    // longer than the column, so resize cuts nothing off.
    if (left.size() + gap > column) left.append("\n").append(column, ' ');
    else left.resize(column, ' ');
    lines += left;
    // Each further line of the help under the first.
    std::size_t from = 0;
    // Each help text has to end in a line break. Without one, find returns npos, end + 1 wraps
    // round to 0 and the loop starts over from the beginning.
    while (from < help.size()) {
      const std::size_t end = help.find('\n', from);
      if (from > 0) lines += std::string(column, ' ');
      // The + 1 takes the line break along, so no other code has to add one. For "ab\ncd\n" the
      // first pass copies 3 characters and goes on from 3, the second copies 3 more and stops at
      // 6.
      lines += help.substr(from, end - from + 1);
      from = end + 1;
    }
  }
  return lines;
}

// `out` is written before the domain is checked, so its smoothing counts only when nullopt comes
// back.
std::optional<std::string> CheckViewSmoothing(const ViewOptionTexts& t, ViewOptions& out) {
  // This test has to come before the early return below, which would otherwise let a domain
  // without a smoothing pass unnoticed.
  if (t.smoothDomain && !t.smooth) return "--smooth-domain goes with --smooth";
  if (!t.smooth) return std::nullopt;
  out.smoothing = ParseSmoothing(*t.smooth);
  // FindOption's result is used without a null check because the name is in the table; renaming
  // the option there means changing it here as well.
  if (!out.smoothing) return ChoiceProblem(*FindOption("--smooth"), *t.smooth);
  if (t.smoothDomain) return ChooseSmoothingDomain(*out.smoothing, *t.smooth, *t.smoothDomain);
  return std::nullopt;
}

// The alignment and the interpolation are checked before the target is loaded, so a mistyped word
// is reported without reading a house-curve file. The choice is built in a local variable and
// moved to `out` at the very end, which leaves out.target untouched when there is a problem.
std::optional<std::string> CheckViewTarget(const ViewOptionTexts& t, ViewOptions& out) {
  if (!t.target) {
    // Without a target these two options would have no effect, so the user is told instead.
    if (t.align || t.targetInterpolation) return "--align and --target-interpolation go with --target";
    return std::nullopt;
  }
  TargetChoice choice;
  if (t.align) {
    const auto alignment = ParseTargetAlignment(*t.align);
    // The list is written out here because ChoiceList would show bare beginnings such as "mean:"
    // and "at:", without the numbers that have to follow.
    if (!alignment) return "--align takes mean, mean:LO-HI, at:F or none, not \"" + *t.align + "\"";
    choice.alignment = *alignment;
  }
  // The same default as the table states for --target-interpolation; change both together.
  Interpolation interpolation = Interpolation::LogFrequency;
  if (t.targetInterpolation) {
    const OptionSpec& option = *FindOption("--target-interpolation");
    if (!Allows(option, *t.targetInterpolation)) return ChoiceProblem(option, *t.targetInterpolation);
    // Allows has already limited the value to log or linear, so anything but linear can keep the
    // default.
    if (*t.targetInterpolation == "linear") interpolation = Interpolation::LinearFrequency;
  }
  try {
    // An Error from loading becomes a message that names the option and its value; exceptions of
    // other types pass through to the caller. Whether the target is a table of points is known
    // only from the loaded result, so the check of the interpolation against it has to wait until
    // after this call.
    choice.target = LoadTarget(*t.target, interpolation);
  } catch (const Error&) {
    return "--target " + *t.target + ": " + CurrentFault().Message;
  }
  // A built-in target has no points to join: the option would do nothing.
  if (t.targetInterpolation && choice.target.kind != Target::Kind::Table)
    return "--target-interpolation applies to a house-curve file, not to " + *t.target;
  out.target = std::move(choice);
  return std::nullopt;
}

}  // namespace kelvaran
