#include "plot/PlotTitle.h"

namespace kelvaran {

// UTF-8 decoded (file names are, on every system the tool runs on), each character below 256 as its Latin-1 byte and '?' for
// the rest, as the window converts a file name for plot text.
std::string PlotTitleText(const std::string& systemText) {
  // The least code point each length may carry: a longer form is no UTF-8.
  static constexpr unsigned Least[] = {0, 0, 0x80, 0x800, 0x10000};
  std::string text;
  for (std::size_t i = 0; i < systemText.size();) {
    const auto c = static_cast<unsigned char>(systemText[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    unsigned code = length == 1 ? c : c & (0x7F >> length);
    bool valid = length == 1 ? c < 0x80 : i + length <= systemText.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(systemText[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (valid && length > 1) valid = code >= Least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    text += valid && code < 256 ? static_cast<char>(code) : '?';
    i += valid ? length : 1;
  }
  return text;
}

}  // namespace kelvaran
