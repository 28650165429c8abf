#pragma once
// Lines are single-byte text. The lists, the clipboard and the file dialogs'
// paths meet Qt's Unicode strings here, byte for byte in both directions.

#include <QString>
#include <string>
#include <string_view>

namespace kelvaran {

QString FromWindows1252(std::string_view bytes);

// A line of the file as text: UTF-8 when it is valid UTF-8 (REW writes
// UTF-8 today), else Windows-1252 (older versions, and the original's
// reading), so no byte is ever lost from view.
QString FromLineText(std::string_view line);
// The same for the first `limit` bytes, cut where a character begins.
QString FromLineText(std::string_view line, std::size_t limit);

}  // namespace kelvaran
