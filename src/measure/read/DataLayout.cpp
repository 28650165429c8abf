/*
 * Finds the layout that most data lines of an export fit. SurveyDataLines cuts each line in
 * several ways with SplitFields, has AllNumbers test the fields under both decimal separators and
 * counts the fits in a table, whose highest count names the layout. An empty field list is the
 * shared sign of a cut that failed, so AllNumbers refuses it.
 */
#include "measure/read/DataLayout.h"

#include <array>

#include "measure/numbers/NumberText.h"

namespace kelvaran {

namespace {

// The order matters: it ranks the layouts on a tie, and SpaceRuns must follow TabOrSpace, whose
// result decides whether runs are tried at all.
constexpr FieldSplit Splits[] = {FieldSplit::TabOrSpace, FieldSplit::Semicolon, FieldSplit::Comma,
                                 FieldSplit::SpaceRuns};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A delimiter at the end leaves an empty last field: "20;77;" gives "20", "77" and "", which
// SplitFields then turns into a failed cut.
std::vector<std::string_view> SplitAt(std::string_view line, char delimiter) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto at = line.find(delimiter);
    fields.push_back(Trim(line.substr(0, at)));
    if (at == std::string_view::npos) break;
    line.remove_prefix(at + 1);
  }
  return fields;
}

}  // namespace

bool IsBlank(std::string_view line) { return Trim(line).empty(); }

std::vector<std::string_view> SplitFields(std::string_view line, FieldSplit split) {
  std::vector<std::string_view> fields;
  switch (split) {
    case FieldSplit::TabOrSpace: {
      std::size_t start = 0;
      // The loop runs one step past the last character so that the end of the line closes the last
      // field. Two spaces in a row give an empty field, which fails the cut below.
      for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || IsSpace(line[i])) {
          fields.push_back(line.substr(start, i - start));
          start = i + 1;
        }
      }
      break;
    }
    case FieldSplit::Semicolon: fields = SplitAt(line, ';'); break;
    case FieldSplit::Comma: fields = SplitAt(line, ','); break;
    case FieldSplit::SpaceRuns: {
      std::size_t i = 0;
      while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
      }
      // Runs cannot produce empty fields, so the check below is not needed; a blank line gives no
      // fields.
      return fields;
    }
  }
  for (auto f : fields) {
    if (f.empty()) return {};
  }
  return fields;
}

bool AllNumbers(const std::vector<std::string_view>& fields, char decimalSeparator) {
  for (auto f : fields) {
    if (!TextToNumber(f, decimalSeparator)) return false;
  }
  return !fields.empty();
}

LayoutSurvey SurveyDataLines(const TextList& lines, char decimalSeparator) {
  LayoutSurvey survey;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find('*') == std::string::npos) {
      survey.firstDataLine = static_cast<std::int32_t>(i);
      break;
    }
  }
  // Set before the early return, so a text without data lines reports the strict layout with
  // bestLines 0.
  survey.best = StrictLayout(decimalSeparator);
  if (survey.firstDataLine < 0) return survey;

  const char other = decimalSeparator == ',' ? '.' : ',';
  const char separators[2] = {decimalSeparator, other};
  // Lines fitting each split x separator x columns, in order of preference:
  // on a tie the earlier layout wins, so the strict one wins every tie.
  std::array<std::size_t, 4 * 2 * 2> fits{};
  // Gives 16 slots, three columns before two: split 2, separator 1 and three columns land in (2 *
  // 2 + 1) * 2 + 0 = 10.
  auto index = [](int split, int sep, int columns) { return (split * 2 + sep) * 2 + (columns == 3 ? 0 : 1); };

  for (std::size_t i = static_cast<std::size_t>(survey.firstDataLine); i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.find('*') != std::string_view::npos || IsBlank(line)) continue;
    // Lines with an undefined value are counted apart and are neither fits nor unfit lines.
    if (line.find('?') != std::string_view::npos) {
      ++survey.undefinedLines;
      continue;
    }
    bool fitsAny = false;
    bool fitsSingleSeparators = false;
    for (int s = 0; s < 4; ++s) {
      // Runs of spaces only count where single separators do not read the
      // line, so a stray trailing space cannot outvote a strict file.
      if (Splits[s] == FieldSplit::SpaceRuns && fitsSingleSeparators) continue;
      const auto fields = SplitFields(line, Splits[s]);
      if (fields.size() != 2 && fields.size() != 3) continue;
      const int columns = static_cast<int>(fields.size());
      for (int d = 0; d < 2; ++d) {
        // A comma between fields cannot also be the decimal separator.
        if (Splits[s] == FieldSplit::Comma && separators[d] == ',') continue;
        if (!AllNumbers(fields, separators[d])) continue;
        // One line may count for several layouts, such as whole numbers that read alike with
        // either decimal separator; the tie then goes to the user's separator.
        ++fits[index(s, d, columns)];
        fitsAny = true;
        if (Splits[s] != FieldSplit::TabOrSpace) continue;
        fitsSingleSeparators = true;
        // Separator 0 is the user's own, so this is exactly the strict layout. The last frequency
        // is overwritten at each such line and ends as that of the final one.
        if (d == 0 && columns == 3) {
          if (survey.strictPoints++ == 0) survey.firstStrictFrequency = fields[0];
          survey.lastStrictFrequency = fields[0];
        }
      }
    }
    if (!fitsAny && survey.unfitLines++ == 0) survey.firstUnfitLine = i;
  }

  for (int s = 0; s < 4; ++s) {
    for (int d = 0; d < 2; ++d) {
      for (int columns : {3, 2}) {
        const std::size_t n = fits[index(s, d, columns)];
        if (n > survey.bestLines) {
          survey.bestLines = n;
          survey.best = {Splits[s], separators[d], columns};
        }
      }
    }
  }
  return survey;
}

}  // namespace kelvaran
