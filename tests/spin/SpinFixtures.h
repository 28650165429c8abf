#pragma once
// Directivity sets built in memory: every angle of both planes, each a curve
// of one level (or one shape) on a common grid.

#include <functional>
#include <string>
#include <vector>

#include "measure/spin/SpinSet.h"

namespace kelvaran::test {

inline std::vector<double> Grid() { return {20.0, 100.0, 1000.0, 10000.0, 20000.0}; }

// level(plane, angle, frequency) for every angle -170..180 of both planes,
// minus those `skip` rejects.
inline std::vector<AngleCurve> SetOf(const std::function<double(Plane, int, double)>& level,
                                     const std::function<bool(Plane, int)>& skip = {},
                                     const std::vector<double>& grid = Grid()) {
  std::vector<AngleCurve> curves;
  for (Plane plane : {Plane::Horizontal, Plane::Vertical}) {
    for (int a = -170; a <= 180; a += 10) {
      if (skip && skip(plane, a)) continue;
      std::string source = plane == Plane::Horizontal ? "h" : "v";
      source += std::to_string(a);
      source += ".txt";
      AngleCurve c{plane, a, Curve{grid, {}, std::nullopt}, source};
      for (double f : grid) c.curve.Spl.push_back(level(plane, a, f));
      curves.push_back(std::move(c));
    }
  }
  return curves;
}

}  // namespace kelvaran::test
