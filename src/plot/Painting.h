#pragma once
// A whole picture drawn onto a canvas of a given size: what the exports and
// the report tool take, whichever plot it is.

#include <functional>

#include "plot/Canvas.h"

namespace kelvaran {

using Painting = std::function<void(Canvas& canvas, int width, int height)>;

}  // namespace kelvaran
