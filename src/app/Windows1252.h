#pragma once
// Lines are bytes. The lists, the clipboard and the file dialogs' paths meet
// Qt's Unicode strings here: as Windows-1252, byte for byte, or as UTF-8
// where a line is valid UTF-8.

#include <QString>
#include <string>
#include <string_view>

namespace kelvaran {

QString FromWindows1252(std::string_view bytes);

// A line of the file as text: UTF-8 when it is valid UTF-8 (REW writes
// header text so today), else Windows-1252 (older versions, and how the
// original shows every byte).
QString FromLineText(std::string_view line);
// The same for the first `limit` bytes, cut where a character begins.
QString FromLineText(std::string_view line, std::size_t limit);

}  // namespace kelvaran
