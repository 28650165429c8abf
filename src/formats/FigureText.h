#pragma once
// Numbers and fields in the formats: the shortest text that reads back as
// the same double, with '.' whatever the locale; a CSV field; a Markdown cell.

#include <optional>
#include <string_view>
#include <string>

namespace kelvaran {

std::string ShortestText(double value);

// Empty for no value.
std::string ShortestText(const std::optional<double>& value);

// Appends one RFC 4180 field to `row` (a comma first unless the row is
// empty): in double quotes, quotes doubled, when it holds a comma, a quote or
// a line end. Bytes that are not UTF-8 become U+FFFD, so the file stays UTF-8.
void AppendCsvField(std::string& row, std::string_view bytes);

// A cell keeps to its line and its column: line ends become spaces and a
// bar is escaped, as is a backslash that would otherwise escape it.
std::string MarkdownCell(std::string_view text);

}  // namespace kelvaran
