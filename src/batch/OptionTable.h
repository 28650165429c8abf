#pragma once
// Every option of kelvaran-report and of the window, once: its name, what
// value it takes, the values it allows and its help. The report tool's parser
// and --help, the window's command line and usage, the shell completions, the
// web page's controls and the man pages' test all read this table, and the
// options both programs take are checked by the one validator below.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/TargetChoice.h"
#include "measure/compute/Smoothing.h"

namespace kelvaran {

enum class OptionValue {
  None,    // a flag
  Word,    // one of `choices`, or text checked by its own rule
  Number,  // a whole number
  File,    // a file name: completed as files
  Folder,  // a folder name: completed as folders
};

enum OptionProgram : unsigned { ForReport = 1, ForWindow = 2, ForBoth = 3 };

struct OptionChoice {
  std::string_view value;
  std::string_view note;  // shown beside the value where a shell or the page can
  std::string_view label;  // the page's name for it where that is not the value ("Report (.txt)")
};

struct OptionSpec {
  std::string_view name;       // "--smooth"
  std::string_view shortName;  // "-o", or empty
  OptionValue value = OptionValue::None;
  std::string_view valueName;  // "S" in "--smooth S"
  std::span<const OptionChoice> choices;  // the allowed values, when they are a list
  bool open = false;    // `choices` are suggestions, other values may pass their own rule
  bool repeat = false;  // each one counts (--band, --directivity); otherwise the last wins
  unsigned programs = ForReport;
  std::string_view help;  // kelvaran-report --help's text, lines as printed
  // The window's usage when it says it otherwise (empty: `help`).
  std::string_view windowValueName;
  std::string_view windowHelp;
  // The name of the web page's control for it ("Decimal separator"); empty
  // where the page has none.
  std::string_view label;
  // What the program does without the option, as a value of it, where that
  // is one value ("text"); empty where it depends (the regional separator).
  std::string_view defaultValue;
};

std::span<const OptionSpec> OptionTable();
const OptionSpec* FindOption(std::string_view name);  // by long or short name

bool Allows(const OptionSpec& option, std::string_view value);
// "a, b or c", as the messages name the choices.
std::string ChoiceList(const OptionSpec& option);
// "--format takes text, csv, json or markdown, not "x"".
std::string ChoiceProblem(const OptionSpec& option, std::string_view value);

// The options' lines of a program's usage: "  --name V" padded to `column`;
// one that leaves less than `gap` spaces before its help stands on a line of
// its own.
std::string OptionHelpLines(OptionProgram program, std::size_t column, std::size_t gap);

// --target, --align, --target-interpolation, --smooth and --smooth-domain as
// given (empty: not given), which both programs take alike.
struct ViewOptionTexts {
  std::optional<std::string> target, align, targetInterpolation, smooth, smoothDomain;
};

struct ViewOptions {
  std::optional<TargetChoice> target;  // without its smoothing: the caller adds it
  std::optional<SmoothingChoice> smoothing;
};

// The rules of those five options, for both programs: the smoothing first,
// then the target (whose house-curve file is read here). The first problem
// is the one told.
std::optional<std::string> CheckViewSmoothing(const ViewOptionTexts& texts, ViewOptions& out);
std::optional<std::string> CheckViewTarget(const ViewOptionTexts& texts, ViewOptions& out);

// kelvaran-report's completion script for bash, zsh or fish (OptionCompletions.cpp);
// nullopt for another shell.
std::optional<std::string> CompletionScript(std::string_view shell);

}  // namespace kelvaran
