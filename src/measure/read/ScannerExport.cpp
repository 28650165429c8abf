/*
 * Turns a scanner's text export into one curve per named angle, or throws an error that says what
 * did not fit. ReadScannerExport takes the curve names from the second line, which fixes how many
 * frequency and level pairs a row may hold, and ReadRow then appends each later row to those
 * curves by position. Lines and cells are views into the caller's bytes, so those must outlive the
 * call; the returned curves hold numbers only.
 */
#include "measure/read/ScannerExport.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace kelvaran {

namespace {

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const auto end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // Without this break a last line with no line end would repeat for ever. A final '\n' adds no
    // empty line: "a\r\nb\n" gives "a" and "b".
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

// The non-empty tab-separated cells of a line, outer quotes and spaces off.
std::vector<std::string_view> Cells(std::string_view line) {
  std::vector<std::string_view> cells;
  for (std::size_t start = 0; start <= line.size();) {
    const auto tab = std::min(line.find('\t', start), line.size());
    std::string_view cell = line.substr(start, tab - start);
    while (!cell.empty() && (cell.front() == ' ' || cell.front() == '"')) cell.remove_prefix(1);
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '"')) cell.remove_suffix(1);
    // Empty cells vanish instead of holding a place, so the two tabs between names act as one. A
    // row with a single missing value therefore has an odd count, which ReadRow refuses.
    if (!cell.empty()) cells.push_back(cell);
    start = tab + 1;
  }
  return cells;
}

// "On-Axis" or a whole number followed by a degree sign in UTF-8 (C2 B0) or
// Windows-1252 (B0), or by nothing.
std::optional<int> AngleOfName(std::string_view name) {
  if (name == "On-Axis" || name == "On Axis" || name == "on-axis") return 0;
  int angle = 0;
  // Takes a leading minus but no plus, and stops at the first character that is no digit: "-10°"
  // gives -10 and leaves the degree sign, while "10.5°" leaves ".5°" and is refused.
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), angle);
  if (ec != std::errc() || end == name.data()) return std::nullopt;
  const std::string_view rest(end, name.data() + name.size() - end);
  if (rest.empty() || rest == "\xC2\xB0" || rest == "\xB0") return angle;
  return std::nullopt;
}

// A number with '.' for decimals and ',' between thousands.
std::optional<double> NumberOf(std::string_view cell) {
  std::string digits;
  for (char c : cell) {
    if (c != ',') digits += c;
  }
  double value = 0.0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole cell must be used up, so "12dB" fails. from_chars also accepts "inf" and "nan",
  // which the finite test turns away.
  if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

[[noreturn]] void Fail(std::size_t lineIndex, const std::string& what) {
  throw ScannerFormatError("Line " + std::to_string(lineIndex + 1) + " " + what);
}

void ReadRow(std::vector<ScannerCurve>& curves, std::string_view line, std::size_t lineIndex) {
  const auto cells = Cells(line);
  if (cells.empty()) return;
  // Fewer pairs than curves are allowed: with three curves, four cells feed the first two, so
  // curves may differ in length.
  if (cells.size() % 2 != 0 || cells.size() > 2 * curves.size())
    Fail(lineIndex, "holds " + std::to_string(cells.size()) + " numbers; a row holds a frequency and a level for each of " +
                        std::to_string(curves.size()) + " curves");
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    const auto f = NumberOf(cells[i]);
    const auto v = NumberOf(cells[i + 1]);
    // Both cells are checked before either is stored, which keeps Freq and Spl of a curve equally
    // long.
    if (!f || !v) Fail(lineIndex, "holds \"" + std::string(!f ? cells[i] : cells[i + 1]) + "\", which is not a number");
    curves[i / 2].curve.Freq.push_back(*f);
    curves[i / 2].curve.Spl.push_back(*v);
  }
}

}  // namespace

std::vector<ScannerCurve> ReadScannerExport(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const auto lines = SplitLines(bytes);
  if (lines.size() < 4) throw ScannerFormatError("The file holds " + std::to_string(lines.size()) +
                                                 " lines; a scanner export has a title, names and units line, then data");
  std::vector<ScannerCurve> curves;
  for (std::string_view name : Cells(lines[1])) {
    const auto angle = AngleOfName(name);
    if (!angle) Fail(1, "names a curve \"" + std::string(name) + "\", which is not \"On-Axis\" or an angle such as \"10°\"");
    curves.push_back({*angle, {}});
  }
  if (curves.empty()) Fail(1, "names no curve");
  // Starts at index 3, the fourth line; the title and units lines are not checked.
  for (std::size_t i = 3; i < lines.size(); ++i) ReadRow(curves, lines[i], i);
  // A row that is not blank fills the first curve at least, so an empty first curve means there
  // were no rows.
  if (curves.front().curve.Freq.empty()) throw ScannerFormatError("The file holds no data rows");
  return curves;
}

}  // namespace kelvaran
