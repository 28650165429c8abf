#pragma once
// Which plane and angle a directivity file holds, read from its name.

#include <optional>
#include <string>
#include <string_view>

namespace kelvaran {

enum class Plane { Horizontal, Vertical };

struct PlaneAngle {
  Plane plane;
  int angle;  // degrees as written (not checked against the 10-degree grid)
};

// The schemes REW users name their exports by, case-insensitive:
// "<name> _H 30.txt", "<name>_V-20.txt", "30_H.txt", "<name> hor 30.txt",
// "ver-20.txt". Nothing when the name follows none of them.
std::optional<PlaneAngle> ParseAngleFileName(std::string_view fileName);

// A pattern of the user's for other schemes: "{plane}" stands for H, V, hor,
// ver, horizontal or vertical, "{angle}" for a whole number with an optional
// sign, "*" for any text; the rest is literal, case-insensitive. It must name
// both fields: otherwise the message says why.
class AngleNamePattern {
 public:
  static std::optional<std::string> Problem(std::string_view pattern);
  explicit AngleNamePattern(std::string pattern) : pattern_(std::move(pattern)) {}
  std::optional<PlaneAngle> Parse(std::string_view fileName) const;

 private:
  std::string pattern_;
};

// The plane of a scanner export pair's file, "SPL Horizontal.txt" or "SPL
// Vertical.txt" (any case); nothing for another name. Its title line can be
// wrong, so the name decides.
std::optional<Plane> ScannerFilePlane(std::string_view fileName);

}  // namespace kelvaran
