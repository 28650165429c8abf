#include "measure/read/AngleFileName.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>
#include <vector>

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

namespace {

// A user's pattern, matched without a regular expression: backtracking over
// several '*' took exponential time. The match found is the one a greedy
// backtracking matcher finds first ('*' and the angle's digits as long as
// they can be, the plane's words in the order below), so the fields read are
// the same; it is found in O(pattern x name^2) steps.
class PatternMatcher {
 public:
  explicit PatternMatcher(std::string_view lower) {
    for (std::size_t i = 0; i < lower.size();) {
      if (lower.compare(i, 7, "{plane}") == 0) {
        tokens_.push_back({Kind::Plane, {}});
        i += 7;
      } else if (lower.compare(i, 7, "{angle}") == 0) {
        tokens_.push_back({Kind::Angle, {}});
        i += 7;
      } else if (lower[i] == '*') {
        // "**" matches what "*" matches, and finds the same fields
        if (tokens_.empty() || tokens_.back().kind != Kind::Star) tokens_.push_back({Kind::Star, {}});
        ++i;
      } else {
        if (tokens_.empty() || tokens_.back().kind != Kind::Literal) tokens_.push_back({Kind::Literal, {}});
        tokens_.back().text += lower[i++];
      }
    }
  }

  // The text of the last {plane} and {angle} of a whole-name match.
  std::optional<std::pair<std::string, std::string>> Match(std::string_view name) const {
    const std::size_t n = name.size();
    // can[t][k]: tokens t.. match name[k..] to its end.
    std::vector<std::vector<char>> can(tokens_.size() + 1, std::vector<char>(n + 1, 0));
    can[tokens_.size()][n] = 1;
    for (std::size_t t = tokens_.size(); t-- > 0;) {
      const auto& next = can[t + 1];
      auto& here = can[t];
      if (tokens_[t].kind == Kind::Star) {
        // Any end from k to the line's end (a '*' stops at a line break, as '.' does).
        bool any = false;
        for (std::size_t k = n + 1; k-- > 0;) {
          if (k < n && LineBreak(name[k])) any = false;
          any = any || next[k];
          here[k] = any;
        }
        continue;
      }
      for (std::size_t k = 0; k <= n; ++k) here[k] = !Ends(tokens_[t], name, k, next).empty();
    }
    if (!can[0][0]) return std::nullopt;
    std::string plane, angle;
    std::size_t k = 0;
    for (std::size_t t = 0; t < tokens_.size(); ++t) {
      const auto& next = can[t + 1];
      std::size_t end = k;
      if (tokens_[t].kind == Kind::Star) {
        std::size_t last = k;
        while (last < n && !LineBreak(name[last])) ++last;
        for (end = last; !next[end]; --end) {
        }
      } else {
        end = Ends(tokens_[t], name, k, next).front();
      }
      if (tokens_[t].kind == Kind::Plane) plane = std::string(name.substr(k, end - k));
      if (tokens_[t].kind == Kind::Angle) angle = std::string(name.substr(k, end - k));
      k = end;
    }
    return std::pair{plane, angle};
  }

 private:
  enum class Kind { Literal, Star, Plane, Angle };
  struct Token {
    Kind kind;
    std::string text;  // a literal's
  };

  static bool LineBreak(char c) { return c == '\n' || c == '\r'; }
  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // Where a literal, plane or angle that starts at k can end with the rest
  // matching, in the order a greedy matcher tries them.
  static std::vector<std::size_t> Ends(const Token& token, std::string_view name, std::size_t k,
                                       const std::vector<char>& next) {
    std::vector<std::size_t> ends;
    switch (token.kind) {
      case Kind::Literal:
        if (name.compare(k, token.text.size(), token.text) == 0 && next[k + token.text.size()])
          ends.push_back(k + token.text.size());
        break;
      case Kind::Plane:
        for (std::string_view word : {"horizontal", "vertical", "hor", "ver", "h", "v"}) {
          if (name.compare(k, word.size(), word) == 0 && next[k + word.size()]) ends.push_back(k + word.size());
        }
        break;
      case Kind::Angle: {
        std::size_t digits = k < name.size() && (name[k] == '-' || name[k] == '+') ? k + 1 : k;
        std::size_t last = digits;
        while (last < name.size() && Digit(name[last])) ++last;
        for (std::size_t end = last; end > digits; --end) {
          if (next[end]) ends.push_back(end);
        }
        break;
      }
      case Kind::Star: break;
    }
    return ends;
  }

  std::vector<Token> tokens_;
};

}  // namespace

std::optional<PlaneAngle> AngleNamePattern::Parse(std::string_view fileName) const {
  if (Problem(pattern_)) return std::nullopt;
  const auto hit = PatternMatcher(Lower(pattern_)).Match(Lower(fileName));
  if (!hit) return std::nullopt;
  const auto angle = AngleOf(hit->second);
  if (!angle) return std::nullopt;
  return PlaneAngle{PlaneOf(hit->first), *angle};
}

std::optional<Plane> ScannerFilePlane(std::string_view fileName) {
  const std::string name = Lower(fileName);
  if (name == "spl horizontal.txt") return Plane::Horizontal;
  if (name == "spl vertical.txt") return Plane::Vertical;
  return std::nullopt;
}

}  // namespace kelvaran
