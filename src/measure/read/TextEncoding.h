#pragma once
// What the bytes of a text file are, before they become lines: plain
// single-byte text (ANSI or UTF-8), with or without a UTF-8 byte-order mark,
// or UTF-16, which the line reader cannot take.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaran {

enum class TextEncoding { SingleByte, Utf8WithBom, Utf16LE, Utf16BE };

inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// UTF-16 is recognised by its byte-order mark, or without one by ASCII
// characters whose other byte is zero.
TextEncoding DetectEncoding(std::string_view bytes);

// Length of the byte-order mark that the bytes start with (0, 2 or 3).
std::size_t ByteOrderMarkLength(std::string_view bytes, TextEncoding encoding);

struct SingleByteText {
  std::string bytes;
  std::size_t unmappable = 0;   // characters with no Windows-1252 byte, written as '?'
  bool droppedOddByte = false;  // a last byte without its partner
};

// UTF-16 code units (no byte-order mark) to Windows-1252 bytes.
SingleByteText Utf16ToWindows1252(std::string_view units, bool bigEndian);

// UTF-8 text to Windows-1252 bytes, characters without a place there as
// '?'. Nothing when the bytes are not valid UTF-8.
std::optional<SingleByteText> Utf8ToWindows1252(std::string_view utf8);

// The characters of Windows-1252's bytes 0x80..0x9F; the five bytes the code
// page leaves undefined keep their C1 code points (Windows passes the C1
// control of the same number through them).
inline constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The character a Windows-1252 byte stands for.
constexpr char16_t Windows1252Char(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? Windows1252High[byte - 0x80] : char16_t{byte};
}

// Windows-1252 bytes to UTF-8, each as Windows1252Char gives it.
std::string Windows1252ToUtf8(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);
// The bytes with each one that is not part of valid UTF-8 as U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view bytes);
// Header text as the output's UTF-8: REW writes UTF-8 today and Windows-1252
// in older versions, and a text that is valid UTF-8 is hardly ever meant as
// Windows-1252.
std::string HeaderTextToUtf8(std::string_view bytes);

}  // namespace kelvaran
