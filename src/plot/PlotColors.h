/*
 * Names the RGB colours, 0 to 255 a channel, that plot painters hand to a canvas; the legend takes
 * its white fill, black text and mid-grey frame from here.
 */
#pragma once
// The plot's palette.

#include "plot/Canvas.h"

namespace kelvaran::plotcolor {

inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb LightYellow{255, 255, 224};
inline constexpr Rgb DarkGrey{144, 144, 144};
inline constexpr Rgb LightGrey{208, 208, 208};
inline constexpr Rgb MidGrey{160, 160, 160};
inline constexpr Rgb Pink{255, 176, 176};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb LightBlue{176, 176, 255};
inline constexpr Rgb Blue{0, 0, 255};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb LightGreen{160, 224, 160};  // the target's margin
inline constexpr Rgb Green{0, 128, 0};

}  // namespace kelvaran::plotcolor
