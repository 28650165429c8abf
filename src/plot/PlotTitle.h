#pragma once
// The text of a plot title: plot text is Latin-1, file names are UTF-8. One
// rule for the window's export, the report tool and the web page.

#include <string>

namespace kelvaran {

// Each character below 256 as its Latin-1 byte, '?' for the rest and for
// bytes that are no UTF-8.
std::string PlotTitleText(const std::string& systemText);

}  // namespace kelvaran
