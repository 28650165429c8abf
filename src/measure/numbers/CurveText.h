#pragma once
// Frequencies and levels in messages and headers: short, and the same on
// every machine whatever its locale.

#include <string>

namespace kelvaran {

// Up to `decimals` decimals, trailing zeros dropped: 1000, 31.5, 0.25.
std::string ShortNumber(double value, int decimals = 3);

// A frequency for a message: ShortNumber with up to 3 decimals.
inline std::string HzText(double hz) { return ShortNumber(hz, 3); }

}  // namespace kelvaran
