/*
 * Decides what encoding a file's bytes are in and converts between UTF-16, UTF-8 and Windows-1252.
 * DetectEncoding picks the encoding, ByteOrderMarkLength then tells how many leading bytes to
 * skip, and the converters take the text after that mark. The functions that read UTF-8 share
 * Utf8Sequence, so they agree on what is valid. Windows1252High serves both directions: searched
 * by character on the way to a byte, indexed by byte on the way back.
 */
#include "measure/read/TextEncoding.h"

#include <algorithm>
#include <cstdint>

namespace kelvaran {

namespace {

// The cast matters where char is signed: there 0xFF would read as -1 and match none of the
// comparisons below.
std::uint8_t Byte(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// Gives 0..255, or -1 for no place. A code point in 0x80..0x9F passes only if the table holds it:
// 0x81 maps to itself, 0x85 gives -1, and 0x20AC at index 0 gives 0x80.
int ToWindows1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int k = 0; k < 32; ++k) {
    if (Windows1252High[k] == c) return 0x80 + k;
  }
  return -1;
}

// The length of the UTF-8 sequence at `i`, its character in `c`; 0 when the
// bytes there are not one.
std::size_t Utf8Sequence(std::string_view utf8, std::size_t i, char32_t& c) {
  const std::uint8_t lead = Byte(utf8, i);
  std::size_t length = 0;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a sequence cut off by
  // the end of the text.
  if (i + length > utf8.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const std::uint8_t next = Byte(utf8, i + k);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are not UTF-8.
  static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is
  // refused. `c` has been overwritten by then and means nothing when 0 is returned.
  if (c < Smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

TextEncoding DetectEncoding(std::string_view bytes) {
  if (bytes.substr(0, 3) == Utf8Bom) return TextEncoding::Utf8WithBom;
  if (bytes.size() >= 2) {
    if (Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xFE) return TextEncoding::Utf16LE;
    if (Byte(bytes, 0) == 0xFE && Byte(bytes, 1) == 0xFF) return TextEncoding::Utf16BE;
  }
  // Without a mark: most of the first pairs are an ASCII byte and a zero.
  const std::size_t pairs = std::min<std::size_t>(bytes.size() / 2, 256);
  // Fewer than four bytes are too little evidence without a mark.
  if (pairs < 2) return TextEncoding::SingleByte;
  std::size_t little = 0, big = 0;
  for (std::size_t p = 0; p < pairs; ++p) {
    const std::uint8_t a = Byte(bytes, 2 * p), b = Byte(bytes, 2 * p + 1);
    if (a != 0 && a < 0x80 && b == 0) ++little;
    if (a == 0 && b != 0 && b < 0x80) ++big;
  }
  // Three quarters in whole numbers: 192 of 256 pairs are enough, and of 2 pairs both are needed.
  // A pair counts for at most one order, so the two tests cannot both hold.
  if (4 * little >= 3 * pairs) return TextEncoding::Utf16LE;
  if (4 * big >= 3 * pairs) return TextEncoding::Utf16BE;
  return TextEncoding::SingleByte;
}

std::size_t ByteOrderMarkLength(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8WithBom: return 3;
    // UTF-16 recognised without a mark gives 0 here, as its first two bytes are already text.
    case TextEncoding::Utf16LE: return bytes.size() >= 2 && Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xFE ? 2 : 0;
    case TextEncoding::Utf16BE: return bytes.size() >= 2 && Byte(bytes, 0) == 0xFE && Byte(bytes, 1) == 0xFF ? 2 : 0;
    case TextEncoding::SingleByte: break;
  }
  return 0;
}

SingleByteText Utf16ToWindows1252(std::string_view units, bool bigEndian) {
  SingleByteText out;
  out.bytes.reserve(units.size() / 2);
  const std::size_t count = units.size() / 2;
  out.droppedOddByte = units.size() % 2 != 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t a = Byte(units, 2 * i), b = Byte(units, 2 * i + 1);
    const char16_t c = static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
      // A surrogate pair is one character beyond the code page.
      const std::uint8_t x = Byte(units, 2 * i + 2), y = Byte(units, 2 * i + 3);
      const char16_t low = static_cast<char16_t>(bigEndian ? (x << 8 | y) : (y << 8 | x));
      // Skips the low half. `c` still holds the high surrogate, which has no mapping, so the pair
      // yields one '?' and one count; an unpaired high surrogate leaves the next unit to be read
      // by itself.
      if (low >= 0xDC00 && low <= 0xDFFF) ++i;
    }
    const int mapped = ToWindows1252(c);
    if (mapped < 0) {
      out.bytes += '?';
      ++out.unmappable;
    } else {
      out.bytes += static_cast<char>(mapped);
    }
  }
  return out;
}

std::optional<SingleByteText> Utf8ToWindows1252(std::string_view utf8) {
  SingleByteText out;
  out.bytes.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    const std::size_t length = Utf8Sequence(utf8, i, c);
    if (length == 0) return std::nullopt;
    // The range is tested before narrowing: U+10041 cut to 16 bits would become 0x41, an "A".
    const int mapped = c <= 0xFFFF ? ToWindows1252(static_cast<char16_t>(c)) : -1;
    if (mapped < 0) {
      out.bytes += '?';
      ++out.unmappable;
    } else {
      out.bytes += static_cast<char>(mapped);
    }
    i += length;
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  char32_t c = 0;
  for (std::size_t i = 0, length = 0; i < bytes.size(); i += length) {
    length = Utf8Sequence(bytes, i, c);
    if (length == 0) return false;
  }
  return true;
}

std::string ReplaceInvalidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  char32_t c = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8Sequence(bytes, i, c);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Moves on by one byte only, so a good character after a broken start is kept: E2 82 41
      // becomes two U+FFFD and then "A".
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string HeaderTextToUtf8(std::string_view bytes) {
  // The choice is made for the whole text: one invalid byte has all of it read as Windows-1252.
  return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<std::uint8_t>(ch);
    const char32_t c = Windows1252Char(b);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // 0xE9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // 0x20AC becomes E2 82 AC. Three bytes are the longest form needed, as the characters are
      // 16-bit.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace kelvaran
