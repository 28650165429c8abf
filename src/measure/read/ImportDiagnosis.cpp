/*
 * Names in one sentence the likely cause of a failed import. DiagnoseImport tests the raw bytes
 * first (empty, scanner export, UTF-16, NUL bytes), then splits them into lines, surveys their
 * layout and goes on to header, layout, frequencies and unreadable lines. The first cause that
 * applies is returned, so the order of the tests is part of the result: later ones rely on earlier
 * ones having ruled out their case. HintWriter puts most of the hints together, and the helpers
 * word the longer ones.
 */
#include "measure/read/ImportDiagnosis.h"

#include <cmath>

#include "measure/read/DataLayout.h"
#include "measure/read/HeaderMetadata.h"
#include "measure/numbers/NumberText.h"
#include "measure/read/ScannerExport.h"
#include "measure/read/TextEncoding.h"
#include "measure/read/TextLines.h"

namespace kelvaran {

namespace {

std::string Quoted(char c) { return std::string("'") + c + "'"; }

// A field of the file, shown safely: printable ASCII only, and short.
std::string Shown(std::string_view field) {
  constexpr std::size_t Longest = 24;
  std::string out;
  for (std::size_t i = 0; i < field.size() && i < Longest; ++i) {
    const unsigned char c = static_cast<unsigned char>(field[i]);
    // Works byte by byte, so a letter that UTF-8 stores in two bytes shows as two dots.
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
  }
  if (field.size() > Longest) out += "...";
  return "'" + out + "'";
}

// 1-based number of the line that byte `at` lies on.
std::size_t LineNumberAt(std::string_view bytes, std::size_t at) {
  const std::string_view before = bytes.substr(0, at);
  const std::size_t complete = SplitTextLines(before).size();
  const bool atLineStart = before.empty() || before.back() == '\n' || before.back() == '\r';
  return atLineStart ? complete + 1 : complete;
}

bool OnlyPadding(std::string_view bytes) {
  // The length is given because the set starts with a NUL, at which a plain literal would end.
  return bytes.find_first_not_of(std::string_view("\0\r\n \t", 5)) == std::string_view::npos;
}

// Keeps only a view of the option's text, so that text must outlive the writer. The call operator
// gives a sentence as it is, for troubles where the lenient reader is not offered.
class HintWriter {
 public:
  explicit HintWriter(std::string_view lenientOption) : lenient_(lenientOption) {}

  ImportHint operator()(ImportTrouble trouble, std::string sentence) const { return {trouble, std::move(sentence)}; }

  // What to do, with the lenient reader as the other way when there is one.
  ImportHint WithLenient(ImportTrouble trouble, std::string found, const std::string& todo) const {
    std::string sentence = std::move(found) + "; " + todo;
    if (!lenient_.empty()) sentence += ", or use " + std::string(lenient_);
    return {trouble, std::move(sentence)};
  }

 private:
  std::string_view lenient_;
};

// Lists each way the layout differs from the strict one but gives a single remedy, the first that
// applies in the order split, columns, decimal separator. The caller must pass a survey whose best
// layout is not the strict one; otherwise nothing is found and the sentence is empty.
ImportHint LayoutHint(const HintWriter& hint, const LayoutSurvey& survey, char decimalSeparator) {
  const DataLayout& layout = survey.best;
  std::vector<std::string> found;
  std::string todo;
  switch (layout.split) {
    case FieldSplit::Comma:
      found.push_back("the fields are separated by commas");
      todo = "export again with tab or space delimiters";
      break;
    case FieldSplit::Semicolon:
      found.push_back("the fields are separated by semicolons");
      todo = "export again with tab or space delimiters";
      break;
    case FieldSplit::SpaceRuns:
      found.push_back("the fields are separated by more than one space or tab, or lines start or end with one");
      todo = "save the file with one tab between fields";
      break;
    case FieldSplit::TabOrSpace: break;
  }
  if (layout.columns == 2) {
    found.push_back(found.empty() ? "the file has two columns, frequency and SPL, with no phase"
                                  : "there is no phase column");
    if (todo.empty()) todo = "add a phase column (zeros will do)";
  }
  if (layout.decimalSeparator != decimalSeparator) {
    found.push_back("the numbers use " + Quoted(layout.decimalSeparator) +
                    " as decimal separator but the regional setting is " + Quoted(decimalSeparator));
    if (todo.empty()) todo = "change the regional setting to " + Quoted(layout.decimalSeparator);
  }
  // Read leniently it would still be too big: say so, and send the user
  // back to REW with both changes at once.
  const bool tooMany = survey.bestLines > static_cast<std::size_t>(MaxPoints);
  if (tooMany) {
    found.push_back("the file holds " + std::to_string(survey.bestLines) + " points, more than the " +
                    std::to_string(MaxPoints) + " Kelvaran can analyse");
  }
  std::string sentence;
  for (std::size_t k = 0; k < found.size(); ++k) {
    // Three findings join as "a, b and c": k = 1 adds the comma and k = 2, the last, adds "and".
    if (k > 0) sentence += k + 1 == found.size() ? " and " : ", ";
    sentence += found[k];
  }
  // The findings above all start with a lower-case ASCII letter, which this shift needs.
  sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
  if (tooMany) {
    return hint(ImportTrouble::Layout, sentence + "; export again with a log-spaced frequency step, such as 1/48 octave" +
                                           (layout.split == FieldSplit::TabOrSpace ? "" : ", and tab or space delimiters"));
  }
  return hint.WithLenient(ImportTrouble::Layout, std::move(sentence), todo);
}

ImportHint NotNumbersHint(const HintWriter& hint, std::string_view line, std::size_t index, char decimalSeparator) {
  const std::string where = "Line " + std::to_string(index + 1);
  // Cut at runs, so that a doubled or trailing space is not blamed in place of the field that is
  // no number.
  const auto fields = SplitFields(line, FieldSplit::SpaceRuns);
  const std::string expected = "; data lines hold frequency, SPL and phase as plain numbers";
  for (auto field : fields) {
    if (!TextToNumber(field, decimalSeparator)) {
      return hint(ImportTrouble::NotNumbers, where + " holds " + Shown(field) + " where a number should be" + expected);
    }
  }
  if (fields.size() > 3) {
    return hint(ImportTrouble::NotNumbers, where + " has " + std::to_string(fields.size()) + " fields" + expected);
  }
  // The survey found no layout for this line, so if its fields are numbers there are not two or
  // three of them; with more than three handled above, a single one remains.
  return hint(ImportTrouble::NotNumbers, where + " holds too few fields" + expected);
}

// The faults of the octave span: the strict reader names only the arithmetic.
std::optional<ImportHint> FrequencyHint(const HintWriter& hint, const LayoutSurvey& survey, char decimalSeparator) {
  const auto first = TextToNumber(survey.firstStrictFrequency, decimalSeparator);
  const auto last = TextToNumber(survey.lastStrictFrequency, decimalSeparator);
  if (!first || !last) return std::nullopt;
  const std::string range = "The frequencies run from " + std::string(survey.firstStrictFrequency) + " Hz to " +
                            std::string(survey.lastStrictFrequency) + " Hz";
  // Must come before the logarithm: it leaves a positive ratio other than 1, so the division below
  // is not by zero.
  if (*first <= 0 || *last <= 0 || *first == *last) {
    return hint(ImportTrouble::FrequencyRange, range + "; every frequency must be above 0 Hz and the first must differ from the last");
  }
  // Abs lets falling frequencies count like rising ones. Ten points from 10 Hz to 20480 Hz span 11
  // octaves, about 0.91 per octave; half of that rounds to 0 points, which BuildReferenceCurve
  // answers with an arithmetic fault.
  const Extended perOctave = Extended(survey.strictPoints) / Abs(Log2(*last / *first));
  if (perOctave <= 1) {
    return hint(ImportTrouble::FrequencyRange, range + " in only " + std::to_string(survey.strictPoints) +
                                                   " points, fewer than one per octave, too few to smooth; export a finer frequency step");
  }
  return std::nullopt;
}

// "SPL Horizontal.txt" read as one measurement fails at its quoted title.
std::optional<ImportHint> ScannerHint(std::string_view bytes, std::string_view setOption) {
  // Read whole only when it starts as one does: a failed import of any other
  // file pays nothing for this hint.
  std::string_view head = bytes;
  // The mark is dropped for this look only; the scanner reader gets the bytes whole.
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  if (!head.starts_with('"')) return std::nullopt;
  std::size_t curves = 0;
  try {
    curves = ReadScannerExport(bytes).size();
  } catch (const ScannerFormatError&) {
    // A format error only means that this is no scanner export, so the diagnosis goes on with the
    // other causes.
    return std::nullopt;
  }
  if (curves == 0) return std::nullopt;
  std::string sentence = "The file is one plane of a near-field scanner's directivity export (" +
                         std::to_string(curves) + (curves == 1 ? " curve" : " curves, one an angle") +
                         "), not one measurement";
  if (!setOption.empty()) sentence += "; read its folder as a directivity set with " + std::string(setOption);
  return ImportHint{ImportTrouble::ScannerExport, std::move(sentence)};
}

}  // namespace

// Returns nothing in one case: at least ten strict points were found and FrequencyHint sees no
// fault in their range.
std::optional<ImportHint> DiagnoseImport(std::string_view bytes, char decimalSeparator, std::string_view lenientOption,
                                         std::string_view setOption) {
  const HintWriter hint(lenientOption);
  if (bytes.empty()) return hint(ImportTrouble::EmptyFile, "The file is empty (0 bytes); export the measurement from REW again");
  if (auto scanner = ScannerHint(bytes, setOption)) return scanner;

  const TextEncoding encoding = DetectEncoding(bytes);
  // Tested before the search for NUL bytes, because plain Latin text in UTF-16 has one in each
  // character and would pass for a damaged file.
  if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
    return hint.WithLenient(ImportTrouble::Utf16, "The file is UTF-16 text", "save it as ANSI or UTF-8 text");
  }
  if (const auto nul = bytes.find('\0'); nul != std::string_view::npos) {
    if (nul == 0) {
      return hint(ImportTrouble::NulByte, "The file starts with a NUL byte, so it reads as empty; it is damaged or not a text file");
    }
    // NULs that only pad the end of the text do not matter.
    if (!OnlyPadding(bytes.substr(nul))) {
      return hint(ImportTrouble::NulByte, "The text ends at a NUL byte at line " + std::to_string(LineNumberAt(bytes, nul)) +
                                              ", so the rest of the file is not read; the file is damaged or not plain text");
    }
    // Only padding follows, and cutting it off keeps the NULs out of the last line's fields.
    bytes = bytes.substr(0, nul);
  }

  const std::size_t mark = ByteOrderMarkLength(bytes, encoding);
  const TextList lines = SplitTextLines(bytes.substr(mark));
  // Still possible for a file that is not empty, such as one holding just a byte-order mark.
  if (lines.empty()) return hint(ImportTrouble::EmptyFile, "The file holds no text; export the measurement from REW again");
  const LayoutSurvey survey = SurveyDataLines(lines, decimalSeparator);
  if (survey.firstDataLine < 0) {
    return hint(ImportTrouble::NoDataLine,
                "Every line contains '*', the mark of a header line, so there are no data lines; export the measurement itself from REW as text");
  }
  // Tested before the layout, since impedance columns can fit the strict layout perfectly well.
  if (ParseHeaderMetadata(lines).IsImpedance) {
    return hint(ImportTrouble::Impedance, "The file is an impedance export (Z(Ohms)), not SPL; export the SPL measurement instead");
  }
  // With a header above the data the mark sits on a '*' line and spoils no number, so it is blamed
  // only when the first line is data.
  if (mark > 0 && survey.firstDataLine == 0) {
    return hint.WithLenient(ImportTrouble::ByteOrderMark, "The file starts with a UTF-8 byte-order mark right before the first number",
                            "save it without the mark");
  }
  // The majority decides: with 15 semicolon lines and 12 strict ones the semicolons are named,
  // although 12 points would be enough to import.
  if (survey.bestLines > 0 && survey.best != StrictLayout(decimalSeparator)) {
    return LayoutHint(hint, survey, decimalSeparator);
  }
  // Ten is the limit ImportLoadedLines sets as well. With that many points the count is not the
  // trouble, which leaves their frequencies.
  if (survey.strictPoints >= 10) return FrequencyHint(hint, survey, decimalSeparator);
  // The more frequent trouble is named: 40 lines with '?' against 3 unfit ones give this hint,
  // while 2 against 3 lead to the first unfit line below.
  if (survey.undefinedLines > 0 && survey.undefinedLines >= survey.unfitLines) {
    return hint(ImportTrouble::UndefinedValues,
                std::to_string(survey.undefinedLines) + " data lines hold '?', REW's mark of an undefined value, and only " +
                    std::to_string(survey.strictPoints) + " hold numbers; export a frequency range where the measurement has data");
  }
  if (survey.firstUnfitLine) {
    return NotNumbersHint(hint, lines[*survey.firstUnfitLine], *survey.firstUnfitLine, decimalSeparator);
  }
  // Reached when there are neither undefined nor unfit lines: what is there reads well, but there
  // is too little of it.
  return hint(ImportTrouble::TooFewPoints, "The file holds only " + std::to_string(survey.strictPoints) +
                                               " data points; at least 10 are needed");
}

}  // namespace kelvaran
