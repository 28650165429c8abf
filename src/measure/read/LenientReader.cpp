/*
 * Rewrites a file's bytes into tab-separated lines that the strict parser can take, and notes what
 * was read differently. NormaliseForImport settles the encoding first, then cuts the text into
 * lines, strips stray marks and has the lines surveyed for their layout; each step works on what
 * the one before it left, so the order matters. A strict layout, or a text without a data line,
 * returns early. Otherwise CanonicalLine rebuilds the data lines one by one, while the raw lines
 * are kept apart for saving.
 */
#include "measure/read/LenientReader.h"

#include <algorithm>

#include "measure/read/DataLayout.h"
#include "measure/read/TextEncoding.h"
#include "measure/read/TextLines.h"

namespace kelvaran {

namespace {

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

const char* SplitName(FieldSplit split) {
  switch (split) {
    case FieldSplit::Semicolon: return "semicolons";
    case FieldSplit::Comma: return "commas";
    case FieldSplit::SpaceRuns: return "runs of spaces or tabs";
    case FieldSplit::TabOrSpace: break;
  }
  return "single tabs or spaces";
}

// "freq<TAB>spl<TAB>phase" with the user's decimal separator, or nothing
// when the line does not fit the layout.
std::optional<std::string> CanonicalLine(std::string_view line, const DataLayout& layout, char decimalSeparator) {
  const auto fields = SplitFields(line, layout.split);
  // A two-field line passes even in a three-column layout. The numbers are checked with the
  // separator the file uses, because the user's is put in only at the end.
  if ((fields.size() != 2 && fields.size() != 3) || !AllNumbers(fields, layout.decimalSeparator)) return std::nullopt;
  std::string out;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) out += '\t';
    out.append(fields[k]);
  }
  if (fields.size() == 2) out += "\t0";
  // With ',' in the file and '.' for the user, the fields 20,5 and 71,2 leave as 20.5, 71.2 and
  // the filled-in 0.
  if (layout.decimalSeparator != decimalSeparator) std::replace(out.begin(), out.end(), layout.decimalSeparator, decimalSeparator);
  return out;
}

// A mark that starts a data line inside the text is the file's own mark
// moved there: Save puts the report in front of a file that began with one.
// Read as the file's first line was, the saved file gives the same points.
std::size_t DropMarksBeforeData(TextList& lines) {
  std::size_t dropped = 0;
  for (auto& line : lines) {
    // A line with '*' is not data to the parser, so a mark in front of it spoils no number and
    // stays.
    if (line.starts_with(Utf8Bom) && line.find('*') == std::string::npos) {
      line.erase(0, Utf8Bom.size());
      ++dropped;
    }
  }
  return dropped;
}

}  // namespace

LenientText NormaliseForImport(std::string_view fileBytes, char decimalSeparator) {
  LenientText result;
  const TextEncoding encoding = DetectEncoding(fileBytes);
  const std::size_t mark = ByteOrderMarkLength(fileBytes, encoding);
  // Declared outside the block below because `text` views it after a UTF-16 conversion and is
  // still read when that block has ended.
  std::string converted;
  std::string_view text = fileBytes.substr(mark);
  if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
    SingleByteText single = Utf16ToWindows1252(text, encoding == TextEncoding::Utf16BE);
    std::string note = std::string("Read UTF-16 ") + (encoding == TextEncoding::Utf16BE ? "BE" : "LE") +
                       " text as Windows-1252";
    if (single.unmappable > 0)
      note += "; " + Count(single.unmappable, "character", "characters") + " without an equivalent became '?'";
    if (single.droppedOddByte) note += "; a lone last byte was left out";
    result.notes.push_back(std::move(note));
    converted = std::move(single.bytes);
    text = converted;
    result.raw = SplitTextLines(text);
  } else {
    // Save writes the lines as the strict reader has them, mark and all.
    result.raw = SplitTextLines(fileBytes);
  }

  TextList lines = SplitTextLines(text);
  if (const std::size_t marks = DropMarksBeforeData(lines)) {
    result.notes.push_back("Removed " + Count(marks, "UTF-8 byte-order mark", "UTF-8 byte-order marks") +
                           " at the start of a data line");
  }
  // Must follow the removal of marks, or a mark would be part of the first field the survey looks
  // at.
  const LayoutSurvey survey = SurveyDataLines(lines, decimalSeparator);
  const bool strictLayout = survey.best == StrictLayout(decimalSeparator);
  if (encoding == TextEncoding::Utf8WithBom && !lines.empty()) {
    // Before a header line the mark does no harm, and a strict file stays as read.
    if (strictLayout && survey.firstDataLine != 0) {
      // Also reached when firstDataLine is -1, as no number can then be touched by the mark. At 0
      // the mark would sit against the first frequency, so it stays off.
      lines.front().insert(0, Utf8Bom);
    } else {
      result.notes.push_back("Removed the UTF-8 byte-order mark at the start of the file");
    }
  }
  if (strictLayout || survey.firstDataLine < 0) {
    result.displayed = std::move(lines);
    return result;
  }

  const DataLayout& layout = survey.best;
  std::size_t undefined = 0, unfit = 0;
  TextList displayed;
  displayed.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    // The order of these tests decides: a line above the data or one with '*' is kept even if it
    // holds a '?'. Only a data line with '?' is dropped, so `displayed` can end up shorter than
    // `raw`.
    if (static_cast<std::int32_t>(i) < survey.firstDataLine || line.find('*') != std::string::npos || IsBlank(line)) {
      displayed.push_back(std::move(line));
    } else if (line.find('?') != std::string::npos) {
      ++undefined;
    } else if (auto canonical = CanonicalLine(line, layout, decimalSeparator)) {
      displayed.push_back(std::move(*canonical));
    } else {
      ++unfit;
      displayed.push_back(std::move(line));
    }
  }
  result.displayed = std::move(displayed);

  if (layout.split != FieldSplit::TabOrSpace) result.notes.push_back(std::string("Read fields separated by ") + SplitName(layout.split));
  // Follows the surveyed layout, not single lines: a lone two-field line in a three-column file
  // gets phase 0 without setting the flag.
  if (layout.columns == 2) {
    result.filledPhase = true;
    result.notes.push_back("Read two columns, frequency and SPL, with phase 0");
  }
  if (layout.decimalSeparator != decimalSeparator)
    result.notes.push_back(std::string("Read '") + layout.decimalSeparator + "' as the decimal separator");
  if (undefined > 0) result.notes.push_back("Skipped " + Count(undefined, "line", "lines") + " of '?' (undefined) values");
  if (unfit > 0) {
    result.notes.push_back(Count(unfit, "data line fits", "data lines fit") + " no layout and " +
                           (unfit == 1 ? "stays as it was" : "stay as they were"));
  }
  return result;
}


}  // namespace kelvaran
