/*
 * Turns the '*' lines at the top of an export into metadata, and the metadata into warnings.
 * ParseHeaderMetadata reads up to the first line without a star, splits each line at its first
 * colon and stores known keys through SetOnce. The smoothing, step and impedance flags are derived
 * after the loop because they read the stored fields. MetadataWarnings then works from those flags
 * and the texts behind them.
 */
#include "measure/read/HeaderMetadata.h"

#include <charconv>
#include <string_view>

namespace kelvaran {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Changes ASCII letters only, whatever the locale; other bytes must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  // Written as a sum because text.size() - part.size() would wrap around when `part` is the longer
  // one.
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (EqualNoCase(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualNoCase(text.substr(text.size() - end.size()), end);
}

// The first non-empty value wins. An empty one does not claim the field, so a later line with the
// same key can still fill it.
void SetOnce(std::optional<std::string>& field, std::string_view value) {
  if (!field && !value.empty()) field = std::string(value);
}

// Reads digits up to the first other character, so "48 octave" gives 48. Leading spaces, zero,
// negative and overflowing numbers give nothing.
std::optional<int> LeadingInt(std::string_view s) {
  int value = 0;
  auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (err != std::errc() || end == s.data() || value <= 0) return std::nullopt;
  return value;
}

// "1/48 octave" and "96 ppo" are log steps; "0.366 Hz" is linear.
void DeriveStep(HeaderMetadata& h) {
  if (!h.FrequencyStep) return;
  std::string_view step = *h.FrequencyStep;
  // Example: "1/48 octave" loses its first two characters and gives 48 points per octave, and "96
  // ppo" gives 96. Text of another form leaves both step fields as they were.
  if (EndsWithNoCase(step, "hz")) {
    h.HasLinearStep = true;
  } else if (step.substr(0, 2) == "1/" && ContainsNoCase(step, "octave")) {
    h.StepPointsPerOctave = LeadingInt(step.substr(2));
  } else if (EndsWithNoCase(step, "ppo")) {
    h.StepPointsPerOctave = LeadingInt(step);
  }
}

}  // namespace

HeaderMetadata ParseHeaderMetadata(const TextList& lines) {
  HeaderMetadata h;
  std::string_view lastHeader;
  for (const std::string& line : lines) {
    const auto star = line.find('*');
    if (star == std::string::npos) break;
    const std::string_view text = Trim(std::string_view(line).substr(star + 1));
    // Overwritten on every header line, so after the loop it holds the last one, which is taken as
    // the column titles.
    lastHeader = text;
    const auto by = text.find("by REW V");
    if (by != std::string_view::npos && !h.RewVersion) {
      // 8 is the length of "by REW V", so `rest` starts at the version. If no digit or dot
      // follows, the empty result is ignored by SetOnce.
      std::string_view rest = text.substr(by + 8);
      std::size_t n = 0;
      while (n < rest.size() && ((rest[n] >= '0' && rest[n] <= '9') || rest[n] == '.')) ++n;
      SetOnce(h.RewVersion, rest.substr(0, n));
    }
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = Trim(text.substr(0, colon));
    // Only the first colon splits the line, so a value such as a time of day keeps its own colons.
    std::string_view value = Trim(text.substr(colon + 1));
    if (EqualNoCase(key, "Measurement")) SetOnce(h.Name, value);
    else if (EqualNoCase(key, "Source")) SetOnce(h.Source, value);
    else if (EqualNoCase(key, "Format")) SetOnce(h.Format, value);
    else if (EqualNoCase(key, "Dated") || EqualNoCase(key, "Measured")) SetOnce(h.Dated, value);
    else if (EqualNoCase(key, "Smoothing")) SetOnce(h.Smoothing, value);
    else if (EqualNoCase(key, "Frequency Step")) SetOnce(h.FrequencyStep, value);
    else if (EqualNoCase(key, "Start Frequency")) SetOnce(h.StartFrequency, value);
    else if (EqualNoCase(key, "Note")) {
      // REW joins the user's note and its own with "; ", also when the first is empty.
      while (!value.empty() && (value.front() == ';' || IsSpace(value.front()))) value.remove_prefix(1);
      // A note made up of separators alone is empty by now and stays unset.
      SetOnce(h.Note, value);
    }
  }
  SetOnce(h.ColumnHeader, lastHeader);
  // A header without a smoothing line counts as unsmoothed.
  h.IsSmoothed = h.Smoothing && !EqualNoCase(*h.Smoothing, "None");
  DeriveStep(h);
  // The search text leaves the bracket open, so "Z(ohm)" and "Z(ohms)" both match.
  h.IsImpedance = h.ColumnHeader && ContainsNoCase(*h.ColumnHeader, "Z(ohm");
  return h;
}

// The texts are dereferenced without a check: ParseHeaderMetadata sets IsSmoothed and
// HasLinearStep only when Smoothing and FrequencyStep hold a value. Metadata filled in by other
// means must keep to that.
std::vector<std::string> MetadataWarnings(const HeaderMetadata& h) {
  std::vector<std::string> warnings;
  if (h.IsImpedance) {
    warnings.push_back("The export is an impedance curve (Z in ohms), not SPL, so the figures are in ohms rather than dB");
  }
  if (h.IsSmoothed) {
    warnings.push_back("REW smoothed this export (" + *h.Smoothing +
                       "), so the smoothness figures measure the ripple left after that smoothing");
  }
  if (h.HasLinearStep) {
    warnings.push_back("The frequency step is linear (" + *h.FrequencyStep +
                       "), so most points lie in the treble and the flatness figures over-weight it");
  }
  return warnings;
}

}  // namespace kelvaran
