#include "formats/FigureText.h"

#include <charconv>

namespace kelvaran {

std::string ShortestText(double value) {
  // std::to_chars without a precision gives the shortest round-trip form.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::string ShortestText(const std::optional<double>& value) { return value ? ShortestText(*value) : std::string(); }

}  // namespace kelvaran
