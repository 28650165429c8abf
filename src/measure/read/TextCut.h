#pragma once
// Where a NUL byte ended a file's text early. The line reader stops there,
// so anything written back from its lines would lose the rest of the file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaran {

struct TextCut {
  std::size_t Offset = 0;  // of the first NUL byte, from the start of the file
  std::size_t Size = 0;    // of the whole file
  std::size_t Line = 0;    // the line the NUL byte lies on, from 1
};

// Nothing when the text has no NUL byte, or only NUL bytes follow the first
// one (padding: no text is lost).
std::optional<TextCut> FindTextCut(std::string_view bytes);

// Where the text as read was cut short: in the bytes, or for UTF-16, which
// the lenient reader converts first, in the converted text (the offset then
// counted in the file's bytes).
std::optional<TextCut> FindReadTextCut(std::string_view bytes, bool lenient);

// What the figures of such a file leave out, naming where it was cut; no full
// stop. Without figures it says what was not read.
std::string TextCutWarning(const TextCut& cut, bool figures = true);

// Why Save refuses such a file, naming where it was cut; no full stop.
std::string TextCutMessage(const std::string& path, const TextCut& cut);

}  // namespace kelvaran
