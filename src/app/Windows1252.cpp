/*
 * Decodes bytes into QString, picking the encoding for each line from the line's whole content.
 * FromLineText takes the UTF-8 route when a line has a byte above 0x7F and is valid UTF-8;
 * otherwise FromWindows1252 makes one character from each byte.
 */
#include "app/Windows1252.h"

#include <algorithm>

#include "measure/read/TextEncoding.h"

namespace kelvaran {

namespace {

// 0x80..0x9F; the five bytes the code page leaves undefined keep their C1 code points.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString FromWindows1252(std::string_view bytes) {
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* dst = out.data();
  for (unsigned char b : bytes) {
    *dst++ = (b >= 0x80 && b <= 0x9F) ? QChar(HighControls[b - 0x80]) : QChar(b);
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
  // The full line is tested, not just its first limit bytes, so a shortened line is decoded the
  // same way as the whole one.
  if (IsAscii(line) || !IsValidUtf8(line)) return FromWindows1252(line.substr(0, limit));
  // Steps back off continuation bytes: for 61 C3 A9 and limit 2, line[2] is A9, so cut drops to 1
  // and the split character is left out.
  std::size_t cut = std::min(limit, line.size());
  while (cut < line.size() && cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return QString::fromUtf8(line.data(), static_cast<qsizetype>(cut));
}

}  // namespace kelvaran
