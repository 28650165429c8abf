#pragma once
// Lines are single-byte text. The lists, the clipboard and the file dialogs'
// paths meet Qt's Unicode strings here, byte for byte in both directions.

#include <QString>
#include <string>
#include <string_view>

namespace kelvaran {

QString FromWindows1252(std::string_view bytes);

}  // namespace kelvaran
