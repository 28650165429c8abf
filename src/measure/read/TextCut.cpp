/*
 * Finds where a NUL byte ends the readable part of a file and words the warning and the save error
 * about it. FindReadTextCut picks the bytes to search by reader and encoding, FindTextCut does the
 * search, and both messages share one wording of the position.
 */
#include "measure/read/TextCut.h"

#include "measure/read/TextEncoding.h"

namespace kelvaran {

std::optional<TextCut> FindTextCut(std::string_view bytes) {
  const auto nul = bytes.find('\0');
  if (nul == std::string_view::npos) return std::nullopt;
  // NUL bytes that run to the end of the file lose no text, so they are no cut.
  if (bytes.find_first_not_of('\0', nul) == std::string_view::npos) return std::nullopt;
  TextCut cut{nul, bytes.size(), 1};
  // Line ends as the line reader counts them: CR LF is one.
  for (std::size_t k = 0; k < nul; ++k) {
    if (bytes[k] == '\n' || (bytes[k] == '\r' && (k + 1 >= nul || bytes[k + 1] != '\n'))) ++cut.Line;
  }
  return cut;
}

namespace {

std::string Where(const TextCut& cut) {
  return "a NUL byte on line " + std::to_string(cut.Line) + " (byte " + std::to_string(cut.Offset + 1) + " of " +
         std::to_string(cut.Size) + ")";
}

}  // namespace

std::string TextCutWarning(const TextCut& cut, bool figures) {
  const std::string rest = std::to_string(cut.Size - cut.Offset) + " bytes after it";
  if (!figures) return "The file was read only up to " + Where(cut) + "; the " + rest + " were not read";
  return "The file was read only up to " + Where(cut) + ", so the figures leave out the " + rest;
}

std::string TextCutMessage(const std::string& path, const TextCut& cut) {
  return "Cannot save \"" + path + "\". The measurement file was read only up to " + Where(cut) + ", so saving would drop the " + std::to_string(cut.Size - cut.Offset) +
         " bytes after it. Remove the NUL byte from the file, then open and save it again";
}

std::optional<TextCut> FindReadTextCut(std::string_view bytes, bool lenient) {
  const TextEncoding encoding = DetectEncoding(bytes);
  if (!lenient || (encoding != TextEncoding::Utf16LE && encoding != TextEncoding::Utf16BE)) {
    return FindTextCut(bytes);
  }
  const std::size_t mark = ByteOrderMarkLength(bytes, encoding);
  // Plain letters in UTF-16 contain a zero byte, so the search needs the converted text.
  auto cut = FindTextCut(Utf16ToWindows1252(bytes.substr(mark), encoding == TextEncoding::Utf16BE).bytes);
  if (cut) {
    // Each converted byte counts as two file bytes: offset 5 after a two-byte mark becomes 12.
    cut->Offset = mark + 2 * cut->Offset;
    cut->Size = bytes.size();
  }
  return cut;
}

}  // namespace kelvaran
