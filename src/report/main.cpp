// kelvaran-report: the window's Open (and optionally its two limit commands)
// without the window, for scripts and batch use.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ErrorText.h"
#include "Session.h"

namespace {

constexpr const char* Usage =
    "Usage: kelvaran-report [--low HZ] [--high HZ] [--decimal-separator C] FILE\n"
    "\n"
    "Reads FILE, a REW measurement exported as text, and prints the 20-line\n"
    "flatness and smoothness report (or the error log) that Kelvaran shows.\n"
    "\n"
    "  --low HZ                 low end of the statistics window, whole Hz (default 40)\n"
    "  --high HZ                high end of the statistics window, whole Hz (default 10000)\n"
    "  --decimal-separator C    read and write numbers with C instead of the\n"
    "                           separator of the user's regional settings\n"
    "  --help                   show this text\n"
    "\n"
    "Exit status: 0 report printed; 1 error log printed (no lines, or too few\n"
    "points); 2 usage error; 3 the file could not be imported (message on stderr).\n";

// Returns the exit status, so that main can report and leave in a single return statement.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "kelvaran-report: %s\n\n%s", message.c_str(), Usage);
  return 2;
}

// The whole text must be a number: "40" passes, while "40.5", "40Hz" and an empty string fail. The
// explicit range test matters where long is wider than 32 bits. `out` is written only on success.
bool ParseWholeHz(const char* text, std::int32_t& out) {
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

// Exactly one byte, so a character that takes several bytes in UTF-8 is refused, as are digits,
// signs, the exponent letter and blanks, which would make numbers ambiguous.
bool UsableSeparator(const char* text) {
  if (std::strlen(text) != 1) return false;
  return std::strchr("0123456789+-Ee \t*", text[0]) == nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Separate flags, because 0 is a value the user may give and cannot stand for "not given".
  bool haveLow = false, haveHigh = false;
  std::int32_t low = 0, high = 0;
  char separator = 0;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves `i` on, so the loop does not see the value as an argument of its own. It takes
    // whatever comes next: in "--low --high" the second word is read as the number and rejected.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (arg == "--low" || arg == "--high") {
      const char* v = value();
      std::int32_t hz = 0;
      if (!v || !ParseWholeHz(v, hz)) return UsageError(arg + " needs a whole number of Hz");
      (arg == "--low" ? haveLow : haveHigh) = true;
      (arg == "--low" ? low : high) = hz;
    } else if (arg == "--decimal-separator") {
      const char* v = value();
      if (!v || !UsableSeparator(v)) return UsageError("--decimal-separator needs one character, such as . or ,");
      // A lone "-" is let through as a file name, and "--" is handled below.
      separator = v[0];
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
      return UsageError("unknown option " + arg);
    } else {
      // The argument after "--" is taken as the file even if it starts with a dash; a "--" at the
      // very end is ignored.
      if (arg == "--") {
        if (i + 1 >= argc) break;
        ++i;
      }
      if (file) return UsageError("give one FILE");
      file = argv[i];
    }
  }
  if (!file) return UsageError("give the FILE to read");

  kelvaran::MeasurementSession session;
  // Set before Open, so that it is in force when the file's numbers are read.
  if (separator) session.OverrideDecimalSeparator(separator);
  kelvaran::CommandResult result = session.Open(file);
  // Limits are applied only to a file that opened. One not given keeps the session's value: with
  // just "--low 100", the high limit is passed back as it was.
  if (!result.Error && (haveLow || haveHigh)) {
    const kelvaran::Measurement& m = session.Record();
    result = session.SetLimits(haveLow ? low : m.LowFreqLimit, haveHigh ? high : m.HighFreqLimit);
  }
  // `result` is now from SetLimits if that ran, otherwise from Open, so one test covers both.
  if (result.Error) {
    std::fprintf(stderr, "%s\n", kelvaran::ErrorBoxText(*result.Error).c_str());
    return 3;
  }
  std::string out;
  for (const auto& line : session.StatsLines()) {
    out += line;
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // The lines are printed either way; the status tells a script whether they are a report or the
  // error log.
  return session.HasResults() ? 0 : 1;
}
