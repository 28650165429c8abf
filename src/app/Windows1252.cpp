/*
 * Turns line bytes into QString, choosing the decoding line by line: pure ASCII and invalid UTF-8
 * go byte by byte, the rest through Qt's UTF-8 decoder.
 */
#include "app/Windows1252.h"

#include <algorithm>

#include "measure/read/TextEncoding.h"

namespace kelvaran {

QString FromWindows1252(std::string_view bytes) {
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* dst = out.data();
  for (unsigned char b : bytes) {
    *dst++ = QChar(Windows1252Char(b));
  }
  return out;
}

namespace {

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

QString FromLineText(std::string_view line) { return FromLineText(line, line.size()); }

QString FromLineText(std::string_view line, std::size_t limit) {
  // The whole line is judged, not just its first `limit` bytes, so a shortened line decodes as the
  // full one does.
  if (IsAscii(line) || !IsValidUtf8(line)) return FromWindows1252(line.substr(0, limit));
  // For 61 C3 A9 and limit 2, cut steps back to 1, keeping the two-byte character whole.
  std::size_t cut = std::min(limit, line.size());
  while (cut < line.size() && cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return QString::fromUtf8(line.data(), static_cast<qsizetype>(cut));
}

}  // namespace kelvaran
