/*
 * Turns numbers and raw text into pieces that the output formats can join without breaking their
 * own syntax.
 */
#include "formats/FigureText.h"

#include <charconv>

#include "measure/read/TextEncoding.h"

namespace kelvaran {

std::string ShortestText(double value) {
  // std::to_chars without a precision gives the shortest round-trip form.
  char buffer[32];
  // 32 characters are enough: the longest shortest form of a double, such as
  // -2.2250738585072014e-308, takes 24.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::string ShortestText(const std::optional<double>& value) { return value ? ShortestText(*value) : std::string(); }

void AppendCsvField(std::string& row, std::string_view bytes) {
  // Holds a repaired copy only for invalid bytes. The view below may point into it, so it has to
  // live until the field is appended.
  const std::string text = IsValidUtf8(bytes) ? std::string() : ReplaceInvalidUtf8(bytes);
  const std::string_view field = text.empty() ? bytes : std::string_view(text);
  if (!row.empty()) row += ',';
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    row += field;
    return;
  }
  row += '"';
  for (char c : field) {
    // The field a"b comes out as "a""b".
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

std::string MarkdownCell(std::string_view text) {
  std::string cell;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      cell += ' ';
      continue;
    }
    if (c == '|' || c == '\\') cell += '\\';
    cell += c;
  }
  return cell;
}

}  // namespace kelvaran
