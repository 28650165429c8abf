/*
 * Formats rows of numbers as text with to_chars, which ignores the locale, then adjusts sign and
 * decimal point as the options ask; both public functions put header, column header and rows in
 * the same order.
 */
#include "samplegen/RewExportText.h"

#include <string_view>
#include <system_error>

namespace kelvaran {

namespace {

void Append(std::string& out, double value, const RewNumber& number, const RewTextOptions& options) {
  char buf[400];  // the largest double in fixed notation, with its decimals
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, number.Style, number.Digits);
  // A number too long for the buffer leaves its field empty; the separators are still written.
  std::string_view text(buf, ec == std::errc() ? static_cast<std::size_t>(end - buf) : 0);
  // At three decimals -0.0004 gives "-0.000", which has no digit but 0 and loses its sign;
  // "-0.001" keeps it.
  if (options.UnsignedZero && !text.empty() && text.front() == '-' &&
      text.find_first_not_of("-0.") == std::string_view::npos) {
    text.remove_prefix(1);
  }
  // Only the number just appended is searched, so a '.' in a separator stays as it is.
  const std::size_t start = out.size();
  out.append(text);
  if (options.DecimalPoint == '.') return;
  for (std::size_t i = start; i < out.size(); ++i) {
    if (out[i] == '.') out[i] = options.DecimalPoint;
  }
}

std::string Row(const RewRow& row, const RewTextOptions& options) {
  std::string line;
  Append(line, row.Freq, options.Freq, options);
  line += options.Separator;
  Append(line, row.Spl, options.Spl, options);
  if (options.Phase) {
    line += options.Separator;
    Append(line, row.Phase, *options.Phase, options);
  }
  return line;
}

}  // namespace

std::vector<std::string> RewExportLines(const std::vector<RewRow>& rows, const RewTextOptions& options) {
  std::vector<std::string> lines = options.Header;
  if (!options.ColumnHeader.empty()) lines.push_back(options.ColumnHeader);
  for (const RewRow& row : rows) lines.push_back(Row(row, options));
  return lines;
}

std::string RewExportText(const std::vector<RewRow>& rows, const RewTextOptions& options) {
  std::string text;
  text.reserve(rows.size() * 32 + 1024);
  for (const std::string& line : options.Header) text += line + options.LineEnd;
  if (!options.ColumnHeader.empty()) text += options.ColumnHeader + options.LineEnd;
  for (const RewRow& row : rows) text += Row(row, options) + options.LineEnd;
  return text;
}

}  // namespace kelvaran
