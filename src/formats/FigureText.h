#pragma once
// Numbers in the machine-read formats: the shortest text that reads back as
// the same double, with '.' whatever the locale.

#include <optional>
#include <string>

namespace kelvaran {

std::string ShortestText(double value);

// Empty for no value.
std::string ShortestText(const std::optional<double>& value);

}  // namespace kelvaran
