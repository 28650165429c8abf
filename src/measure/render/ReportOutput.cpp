/*
 * Builds the outgoing text from lists of lines, reserving the full size first so that nothing is
 * regrown while appending.
 */
#include "measure/render/ReportOutput.h"

namespace kelvaran {

std::string JoinCrLf(const TextList& lines) {
  std::size_t size = 0;
  // The 2 is the CR LF that follows each line.
  for (const auto& line : lines) size += line.size() + 2;
  std::string out;
  out.reserve(size);
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

TextList SavedFileLines(const TextList& report, const TextList& rawLines) {
  TextList out;
  out.reserve(report.size() + 1 + rawLines.size());
  for (const auto& line : report) out.push_back("* " + line);
  out.emplace_back("* ");
  out.insert(out.end(), rawLines.begin(), rawLines.end());
  return out;
}

}  // namespace kelvaran
