/*
 * Reads a house curve from text into a table target, one frequency and level per line.
 * ParseHouseCurve splits the text into lines and hands those that start with a number to
 * ReadPoint, which takes the number, separator and number off the front of the line and appends
 * the point. The helpers shorten the view they are given only when they succeed, and a malformed
 * data line ends the whole parse with a HouseCurveError naming the line.
 */
#include "measure/compute/HouseCurve.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "measure/numbers/CurveText.h"

namespace kelvaran {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decides whether a line is data, and keeps out words std::from_chars would accept, such as inf
// and nan. A sign and a point may lead, but a digit must follow: -.5 passes, a lone - does not.
bool StartsNumber(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (!s.empty() && s[0] == '.') s.remove_prefix(1);
  return !s.empty() && IsDigit(s[0]);
}

struct Number {
  double value = 0;
  std::string written;  // as the file has it, for messages: 1e308 stays short
};

// Reads a decimal number at the front of s and removes it; nothing when
// there is none or it is out of range.
std::optional<Number> TakeNumber(std::string_view& s) {
  if (!StartsNumber(s)) return std::nullopt;
  // std::from_chars takes a minus sign but no plus, so a plus is stepped over; the lengths below
  // are measured from s and still count it.
  const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
  double value = 0;
  const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value, std::chars_format::general);
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  Number n{value, std::string(s.substr(0, static_cast<std::size_t>(end - s.data())))};
  s.remove_prefix(static_cast<std::size_t>(end - s.data()));
  return n;
}

// Blanks, or a comma then at least one blank; false when neither is there.
bool TakeSeparator(std::string_view& s) {
  std::size_t i = 0;
  if (!s.empty() && s[0] == ',') {
    // Refuses a possible decimal comma: 20,5 is not read as 20 Hz at 5 dB.
    if (s.size() < 2 || !IsBlank(s[1])) return false;
    i = 1;
  } else if (s.empty() || !IsBlank(s[0])) {
    return false;
  }
  while (i < s.size() && IsBlank(s[i])) ++i;
  s.remove_prefix(i);
  return true;
}

// Never returns, so ReadPoint can dereference its optionals right after the checks that call this.
[[noreturn]] void Fail(const std::string& name, std::size_t line, const std::string& what) {
  throw HouseCurveError(name + ", line " + std::to_string(line) + ": " + what);
}

// One data line into the target; `s` starts at its first non-blank character.
// `previous` is the last point's frequency as written.
void ReadPoint(Target& t, std::string_view s, std::size_t line, std::string& previous) {
  const auto f = TakeNumber(s);
  if (!f) Fail(t.name, line, "the frequency is not a number this program can hold");
  if (!TakeSeparator(s))
    Fail(t.name, line, "the frequency must be followed by a space, a tab or a comma and a space, then the level in dB");
  const auto db = TakeNumber(s);
  if (!db) Fail(t.name, line, "the level after the frequency is not a number");
  // Anything after a separator is ignored. In "100 3,5" no blank follows the comma, so
  // TakeSeparator leaves it in place for the message to quote.
  if (!s.empty() && !IsBlank(s[0]) && !(s[0] == ',' && TakeSeparator(s)))
    Fail(t.name, line, "the level is followed by \"" + std::string(s.substr(0, 1)) + "\" instead of a separator");
  if (!(std::fabs(db->value) <= MaxLevelDb))
    Fail(t.name, line, "the level " + db->written + " dB is beyond " + ShortNumber(MaxLevelDb) + " dB");
  if (!(f->value > 0)) Fail(t.name, line, "the frequency " + f->written + " Hz is not above 0");
  // A repeated frequency fails too, which keeps the table strictly ascending.
  if (!t.table.Freq.empty() && !(f->value > t.table.Freq.back()))
    Fail(t.name, line, "the frequency " + f->written + " Hz does not rise above the previous point's " + previous + " Hz");
  t.table.Freq.push_back(f->value);
  t.table.Spl.push_back(db->value);
  previous = f->written;
}

}  // namespace

Target ParseHouseCurve(std::string_view text, const std::string& name) {
  Target t = MakeTarget(Target::Kind::Table, name);
  // With the UTF-8 byte order mark left on, a point on the first line would not start with a digit
  // and would be skipped silently.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t line = 0;
  std::string previous;
  while (!text.empty()) {
    ++line;
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view s = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    // CR LF goes as one ending, so that the line numbers in messages are not doubled.
    if (text.starts_with("\r\n")) text.remove_prefix(2);
    else if (!text.empty()) text.remove_prefix(1);
    while (!s.empty() && IsBlank(s[0])) s.remove_prefix(1);
    if (StartsNumber(s)) ReadPoint(t, s, line, previous);
  }
  if (t.table.Freq.size() < 2)
    throw HouseCurveError(name + ": a house curve needs at least two lines of frequency and level, and this holds " +
                          std::to_string(t.table.Freq.size()));
  return t;
}

}  // namespace kelvaran
