/*
 * Reads a plane and a signed angle out of a file name with regular expressions. The built-in
 * schemes and the user's pattern both end in Matched, which gets the expression and the numbers of
 * its plane and angle groups. Names and patterns are lower-cased first, because the expressions
 * are written in lower case. ScannerFilePlane compares whole names instead and yields a plane
 * without an angle.
 */
#include "measure/read/AngleFileName.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>

namespace kelvaran {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes outside ASCII can have.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// std::from_chars takes a minus but no plus, so a leading plus is skipped: "+30" gives 30, "-20"
// gives -20. A number too large for int gives nothing.
std::optional<int> AngleOf(const std::string& digits) {
  int value = 0;
  const char* first = digits.data() + (digits.starts_with('+') ? 1 : 0);
  const auto [end, ec] = std::from_chars(first, digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

Plane PlaneOf(const std::string& word) { return word.front() == 'h' ? Plane::Horizontal : Plane::Vertical; }

std::optional<PlaneAngle> Matched(const std::regex& re, const std::string& name, int planeGroup, int angleGroup) {
  std::smatch m;
  if (!std::regex_match(name, m, re)) return std::nullopt;
  const auto angle = AngleOf(m[angleGroup].str());
  if (!angle) return std::nullopt;
  return PlaneAngle{PlaneOf(m[planeGroup].str()), *angle};
}

}  // namespace

std::optional<PlaneAngle> ParseAngleFileName(std::string_view fileName) {
  // Matched on the lower-case name, so the letters need one case only.
  static const std::regex underscorePlane(R"(^(.*?)\s*_([hv])\s*([-+]?\d+)\.txt$)");
  // Text before the angle must end in a space or underscore, so "box 30_h.txt" gives 30 but
  // "box30_h.txt" does not match.
  static const std::regex angleFirst(R"(^(?:.*[\s_])?([-+]?\d+)_([hv])\.txt$)");
  static const std::regex planeWord(R"(^(?:.*[\s_])?(hor|ver)\s*([-+]?\d+)\.txt$)");
  const std::string name = Lower(fileName);
  if (auto hit = Matched(underscorePlane, name, 2, 3)) return hit;
  if (auto hit = Matched(angleFirst, name, 2, 1)) return hit;
  return Matched(planeWord, name, 1, 2);
}

std::optional<std::string> AngleNamePattern::Problem(std::string_view pattern) {
  // Counts on the text as typed, so a field written "{Plane}" is not found.
  const auto count = [&](std::string_view field) {
    std::size_t n = 0;
    for (auto at = pattern.find(field); at != std::string_view::npos; at = pattern.find(field, at + 1)) ++n;
    return n;
  };
  if (count("{plane}") != 1 || count("{angle}") != 1)
    return "--angle-pattern needs {plane} and {angle} once each, such as \"* {plane}{angle}deg.txt\", not \"" +
           std::string(pattern) + "\"";
  return std::nullopt;
}

std::optional<PlaneAngle> AngleNamePattern::Parse(std::string_view fileName) const {
  // Past this check both fields are present, so both group numbers get set below; a group number
  // of 0 would mean the whole name.
  if (Problem(pattern_)) return std::nullopt;
  // The pattern as a regular expression: its fields as groups, '*' as any
  // text, every other character literal.
  std::string re = "^";
  const std::string lower = Lower(pattern_);
  // Groups are numbered in the order the fields appear: "{angle}_{plane}.txt" makes the angle 1
  // and the plane 2. '*' adds no group and so shifts nothing.
  int planeGroup = 0, angleGroup = 0, groups = 0;
  for (std::size_t i = 0; i < lower.size();) {
    if (lower.compare(i, 7, "{plane}") == 0) {
      re += "(horizontal|vertical|hor|ver|h|v)";
      planeGroup = ++groups;
      i += 7;
    } else if (lower.compare(i, 7, "{angle}") == 0) {
      re += R"(([-+]?\d+))";
      angleGroup = ++groups;
      i += 7;
    } else if (lower[i] == '*') {
      re += ".*";
      ++i;
    } else {
      // Escapes characters with a special meaning, so the dot in ".txt" matches only a dot.
      if (std::string_view(R"(\^$.|?+()[]{})").find(lower[i]) != std::string_view::npos) re += '\\';
      re += lower[i++];
    }
  }
  return Matched(std::regex(re + "$"), Lower(fileName), planeGroup, angleGroup);
}

std::optional<Plane> ScannerFilePlane(std::string_view fileName) {
  const std::string name = Lower(fileName);
  if (name == "spl horizontal.txt") return Plane::Horizontal;
  if (name == "spl vertical.txt") return Plane::Vertical;
  return std::nullopt;
}

}  // namespace kelvaran
