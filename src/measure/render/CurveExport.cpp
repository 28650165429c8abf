/*
 * Writes a curve as tab-separated text under "*" comment lines. CurveExportText lays out the lines
 * and AppendFixed formats each number, independent of the locale.
 */
#include "measure/render/CurveExport.h"

#include <algorithm>
#include <charconv>

namespace kelvaran {

namespace {

void AppendFixed(std::string& out, double value, int decimals, char separator) {
  // Room for the largest double: 309 digits, a sign, a point and the decimals used here.
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string text = ec == std::errc() ? std::string(buf, end) : std::string("0");
  // A value that rounds to zero is written without a sign, as REW does.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  // Comes after the zero test, which looks for '.' and would miss "-0,000".
  std::replace(text.begin(), text.end(), '.', separator);
  out += text;
}

}  // namespace

std::string CurveExportText(const Curve& curve, const std::vector<std::string>& header, char separator) {
  std::string out;
  for (std::string line : header) {
    // A line break left in would start a line without the "*" that marks it as a comment.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    out += "* " + line + "\n";
  }
  out += "*\n* Freq(Hz)\tSPL(dB)\tPhase(degrees)\n";
  for (std::size_t i = 0; i < curve.Freq.size(); ++i) {
    AppendFixed(out, curve.Freq[i], 6, separator);
    out += '\t';
    AppendFixed(out, curve.Spl[i], 3, separator);
    out += '\t';
    AppendFixed(out, curve.Phase ? (*curve.Phase)[i] : 0.0, 4, separator);
    out += '\n';
  }
  return out;
}

}  // namespace kelvaran
